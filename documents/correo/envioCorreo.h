#pragma once
// One send run of the composer or of the batch mailer: the account chosen (and only that one),
// its password, a private work folder for the body's export and the receipts' PDFs, the log
// window, and each message through the program's own sender or the desktop's mail program.

#include <memory>
#include <optional>

#include <QPointer>
#include <QString>
#include <QTemporaryDir>

#include "documents/correo/correo.h"

class TfrmEnviarMail;

class TEnvioCorreo
{
public:
    TEnvioCorreo();
    ~TEnvioCorreo();

    // Finds the account by its address (and its key when the window knows it) and, for the own
    // sender, its password; shows why not and returns false when the run cannot start. Then opens
    // the log with its first line.
    bool Inicia(const QString &cuenta, bool escritorio, int codigo = 0);
    // A folder of this run only, readable by the user alone.
    QString Carpeta() const;
    // Sends one message and logs it. A connection failure is also told in a box, once a run. False
    // when the run must stop: the desktop has no mail program (told in an error box).
    bool Envia(const QString &destinatario, const QString &asunto, const TCuerpoExportado &cuerpo,
               const QStringList &adjuntos, TResultadoEnvio *resultado = nullptr);
    // One message to each address of `destinatarios`, cut as TroceaDestinatarios cuts them, each
    // logged by Envia; `enviados` counts the messages sent. False when the run must stop.
    bool EnviaATodos(const QString &destinatarios, const QString &asunto, const TCuerpoExportado &cuerpo,
                     const QStringList &adjuntos, int *enviados = nullptr);
    // A line of the run's own in the log.
    void Anota(const QString &linea);
    // "Sesión finalizada" when `conFin`, and the log's close button.
    void Termina(bool conFin = true);

    bool Escritorio() const { return escritorio_; }
    TfrmEnviarMail *Log() const;

private:
    bool escritorio_ = false;
    bool avisado_ = false;
    bool terminado_ = false;
    TCuentaCorreo cuenta_;
    QString contrasena_;
    std::unique_ptr<QTemporaryDir> carpeta_;
    QPointer<TfrmEnviarMail> log_;
};
