#pragma once
// TfrmMail: the mail composer. An account, the recipients (each gets a message of its own), the
// subject, the attachments and a rich-text body with pictures and the signature; sent through the
// program's own SMTP sender or opened in the desktop's mail program, with a log of the run.

#include <functional>

#include <QStringList>

#include "ui/form.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class TEditorCorreo;
namespace ui { class Ribbon; }

// The entry points. EnviaCorreo with preguntar false is EnviaCorreoTexto (no composer); else the
// composer opens filled in, from the account `codigoCuenta` when given (none is taken in its place),
// else the first one. False when a message was not sent (or handed to the desktop's program) or the
// run could not start; closing the composer unsent is no failure.
bool EnviaCorreo(const QString &destinatario, const QString &adjunto1, const QString &adjunto2, const QString &adjunto3,
                 const QString &asunto, const QString &texto, bool preguntar, bool outlook, int codigoCuenta = 0);
void CorreoConAdjunto(const QString &fichero);
void CorreoADestinatario(const QString &destinatario);
void NuevoCorreo();

// The address pickers of tenants and of owners: each returns the addresses picked (empty when the
// user picked none). "Añadir inquilinos" and "Añadir Propietarios" are on while theirs is set.
using TSelectorCorreos = std::function<QStringList()>;
void EstableceSelectoresCorreo(TSelectorCorreos inquilinos, TSelectorCorreos propietarios);

class TfrmMail : public ui::Form
{
    Q_OBJECT
public:
    explicit TfrmMail(QWidget *parent = nullptr);

    ui::Ribbon *cinta;
    QComboBox *edCuenta;
    QLineEdit *edDestinatario;
    QLineEdit *edAsunto;
    QListWidget *edAdjunto;
    QToolButton *btnQuitaAdjunto;
    TEditorCorreo *edCuerpo;
    QAction *btnEnviar, *btnInquilinos, *btnPropietarios, *btnAdjuntos;
    bool cerrado = false;
    bool fallido = false;            // the latest send run left a message unsent

    void AbreCuentas();
    void AnadeAdjunto(const QString &fichero);
    QStringList Adjuntos() const;
    void QuitaAdjunto();

    // The "Enviar" command: the checks (the cursor put into the field refused), the choice of
    // program, the run.
    void btnEnviarClick();

private:
    bool compruebaEnvio();
    bool ejecutaEnvio(bool outlook, bool conFinEscritorio);
};
