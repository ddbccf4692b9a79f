#pragma once
// One send run of the composer or of the batch mailer: the account chosen (and only that one),
// its password, a private work folder for the body's export and the receipts' PDFs, the log
// window, and each message through the program's own sender or the desktop's mail program.

#include <functional>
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

// What a send run mails: one message to each address of `destinatarios` (cut as TroceaDestinatarios
// cuts them) from the account shown as `cuenta`, whose key is `codigoCuenta` when known.
struct TCorreoSaliente
{
    QString cuenta;
    int codigoCuenta = 0;
    QString destinatarios;
    QString asunto;
    QStringList adjuntos;
};
// The run's body, exported into the run's folder.
using TExportaCuerpo = std::function<TCuerpoExportado(const QString &carpeta)>;

// A whole run: started (TEnvioCorreo::Inicia), the body exported once, each message sent and the
// run ended, with "Sesión finalizada" over SMTP or when `conFin`. False when a message was not sent
// (or handed to the desktop's program) or the run could not start.
bool EnviaMensajes(const TCorreoSaliente &correo, bool escritorio, const TExportaCuerpo &cuerpo, bool conFin);

// A message with a plain-text body sent at once, with no window but the run's log: from the account
// `codigoCuenta`, else the first one (none is taken in place of one that is not there), after the
// checks before a send (the refusal told); blank attachments are left out. Nothing is sent, and it is
// no failure, when `destinatarios` is blank.
bool EnviaCorreoTexto(const QString &destinatarios, const QString &asunto, const QString &texto, const QStringList &adjuntos,
                      bool escritorio, int codigoCuenta = 0);
