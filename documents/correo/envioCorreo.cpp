#include "documents/correo/envioCorreo.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QWindow>

#include <unistd.h>

#include "core/base/textos.h"
#include "core/comun/umensajes.h"
#include "documents/correo/uEnviarMail.h"

namespace {

const QString kPrefijoCarpeta = QStringLiteral("quorvante-correo-");

// The folders that runs of earlier days left for the desktop's mail program to read.
void BorraCarpetasAntiguas()
{
    const QDateTime ayer = QDateTime::currentDateTime().addDays(-1);
    for (const QFileInfo &f : QDir(QDir::tempPath()).entryInfoList({kPrefijoCarpeta + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot))
        if (!f.isSymLink() && f.ownerId() == getuid() && f.lastModified() < ayer)
            QDir(f.absoluteFilePath()).removeRecursively();
}

} // namespace

TEnvioCorreo::TEnvioCorreo() = default;

TEnvioCorreo::~TEnvioCorreo()
{
    contrasena_.fill(u'\0');
    // A run cut short still leaves its log a way to be closed.
    Termina(false);
}

bool TEnvioCorreo::Inicia(const QString &cuenta, bool escritorio, int codigo)
{
    escritorio_ = escritorio;
    const std::optional<TCuentaCorreo> encontrada = BuscaCuentaCorreo(cuenta, codigo);
    if (!encontrada) {
        // Never from another account than the one chosen.
        MostrarMensaje(QStringLiteral("No existe la cuenta de correo ") + cuenta.trimmed(), kAtencion, kBotonOk);
        return false;
    }
    cuenta_ = *encontrada;
    if (!escritorio && !cuenta_.usuario.isEmpty()) {
        const std::optional<QString> clave = ContrasenaParaEnviar(cuenta_);
        if (!clave) {
            MostrarMensaje(QStringLiteral("No se envía nada sin la contraseña de la cuenta ") + cuenta_.mail, kAtencion, kBotonOk);
            return false;
        }
        contrasena_ = *clave;
    }
    // The PDFs handed to the desktop's mail program are read by it later: that folder stays a day.
    if (escritorio)
        BorraCarpetasAntiguas();
    carpeta_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + u'/' + kPrefijoCarpeta + QStringLiteral("XXXXXX"));
    carpeta_->setAutoRemove(!escritorio);
    if (!carpeta_->isValid()) {
        MuestraError(QStringLiteral("No se puede crear la carpeta de trabajo del correo: ") + carpeta_->errorString());
        return false;
    }
    log_ = new TfrmEnviarMail;
    // In front of the window that sends (the composer, itself modal), and outliving it so that the
    // user reads the run to its end: modal and transient for it, not its child.
    log_->setWindowModality(Qt::ApplicationModal);
    if (QWidget *emisor = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow()) {
        log_->winId();
        log_->windowHandle()->setTransientParent(emisor->window()->windowHandle());
    }
    log_->Anade(QString::fromUtf8(TextoInicioEnvio));
    log_->show();
    log_->raise();
    return true;
}

TfrmEnviarMail *TEnvioCorreo::Log() const { return log_; }

QString TEnvioCorreo::Carpeta() const { return carpeta_ ? carpeta_->path() : QString(); }

void TEnvioCorreo::Anota(const QString &linea)
{
    if (log_)
        log_->Anade(linea);
}

bool TEnvioCorreo::Envia(const QString &destinatario, const QString &asunto, const TCuerpoExportado &cuerpo,
                         const QStringList &adjuntos, TResultadoEnvio *resultado)
{
    TResultadoEnvio r;
    bool sinPrograma = false;
    if (escritorio_)
        r = EntregaAlEscritorio(destinatario, asunto, cuerpo, adjuntos, sinPrograma);
    else
        r = EnviaCorreoSmtp(cuenta_, contrasena_, destinatario, asunto, cuerpo, adjuntos);
    if (r.falloConexion && !avisado_) {
        // Once a run: the same server refuses every message of it alike.
        avisado_ = true;
        MuestraError(QString::fromUtf8(TextoErrorConexion) + r.linea.section(QStringLiteral("=> "), 1));
    }
    Anota(r.linea);
    if (resultado)
        *resultado = r;
    if (sinPrograma) {
        Termina(false);
        MuestraError(QStringLiteral("Error: No hay ningún programa de correo configurado en el escritorio"));
        return false;
    }
    return true;
}

bool TEnvioCorreo::EnviaATodos(const QString &destinatarios, const QString &asunto, const TCuerpoExportado &cuerpo,
                               const QStringList &adjuntos, int *enviados)
{
    for (const QString &d : TroceaDestinatarios(destinatarios)) {
        TResultadoEnvio r;
        const bool sigue = Envia(d, asunto, cuerpo, adjuntos, &r);
        if (enviados)
            *enviados += r.enviado;
        if (!sigue)
            return false;
        QApplication::processEvents();
    }
    return true;
}

void TEnvioCorreo::Termina(bool conFin)
{
    if (!log_ || terminado_)
        return;
    terminado_ = true;
    if (conFin)
        Anota(QString::fromUtf8(TextoFinEnvio));
    log_->Termina();
}

bool EnviaMensajes(const TCorreoSaliente &correo, bool escritorio, const TExportaCuerpo &cuerpo, bool conFin)
{
    TEnvioCorreo envio;
    if (!envio.Inicia(correo.cuenta, escritorio, correo.codigoCuenta))
        return false;
    QApplication::processEvents();
    // One export serves every message of the run.
    const TCuerpoExportado exportado = cuerpo(envio.Carpeta());
    int enviados = 0;
    if (!envio.EnviaATodos(correo.destinatarios, correo.asunto, exportado, correo.adjuntos, &enviados))
        return false;
    envio.Termina(!escritorio || conFin);
    return enviados == TroceaDestinatarios(correo.destinatarios).size();
}

bool EnviaCorreoTexto(const QString &destinatarios, const QString &asunto, const QString &texto, const QStringList &adjuntos,
                      bool escritorio, int codigoCuenta)
{
    if (Recorta(destinatarios).isEmpty())
        return true;
    TCorreoSaliente correo{{}, 0, Recorta(destinatarios), asunto, {}};
    for (const TCuentaCorreo &c : LeeCuentasCorreo())
        if (codigoCuenta == 0 || c.codigo == codigoCuenta) {
            correo.cuenta = c.mail;
            correo.codigoCuenta = c.codigo;
            break;
        }
    for (const QString &adjunto : adjuntos)
        if (!Recorta(adjunto).isEmpty())
            correo.adjuntos << adjunto.trimmed();
    if (const auto rechazo = CompruebaEnvioCorreo(correo.cuenta, correo.destinatarios, asunto)) {
        MostrarMensaje(rechazo->texto, kAtencion, kBotonOk);
        return false;
    }
    return EnviaMensajes(correo, escritorio, [&texto](const QString &carpeta) { return ExportaTextoCorreo(texto, carpeta); }, false);
}
