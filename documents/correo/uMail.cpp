#include "documents/correo/uMail.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

#include "core/base/defines.h"
#include "core/base/textos.h"
#include "core/comun/umensajes.h"
#include "documents/correo/editorCorreo.h"
#include "documents/correo/envioCorreo.h"
#include "documents/correo/uSeleccionaMail.h"
#include "ui/connect.h"
#include "ui/errors.h"
#include "ui/filedialog.h"
#include "ui/ribbon.h"

namespace {

struct TSelectores
{
    TSelectorCorreos inquilinos;
    TSelectorCorreos propietarios;
};

TSelectores &Selectores()
{
    static TSelectores selectores;
    return selectores;
}

} // namespace

void EstableceSelectoresCorreo(TSelectorCorreos inquilinos, TSelectorCorreos propietarios)
{
    Selectores() = {std::move(inquilinos), std::move(propietarios)};
}

TfrmMail::TfrmMail(QWidget *parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmMail"));
    setWindowTitle(QStringLiteral("Envío de correo electronico"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1000, 700);
    setWindowState(Qt::WindowMaximized);

    cinta = new ui::Ribbon(this);
    edCuerpo = new TEditorCorreo(this);
    edCuenta = new QComboBox(this);
    btnEnviar = MontaCintaCorreo(*this, *cinta, *edCuerpo, *edCuenta, [this] { btnEnviarClick(); }, [this](ui::RibbonTab &enviar) {
        ui::RibbonGroup *direcciones = enviar.Group(QStringLiteral("Destinatarios"));
        // On once their pickers are set (EstableceSelectoresCorreo).
        btnInquilinos = AccionCorreo(this, QStringLiteral("Añadir inquilinos"), "contact-new", [this] {
            if (Selectores().inquilinos)
                edDestinatario->setText(Selectores().inquilinos().join(u';'));
        });
        btnPropietarios = AccionCorreo(this, QStringLiteral("Añadir Propietarios"), "contact-new", [this] {
            if (Selectores().propietarios)
                edDestinatario->setText(Selectores().propietarios().join(u';'));
        });
        btnInquilinos->setEnabled(static_cast<bool>(Selectores().inquilinos));
        btnPropietarios->setEnabled(static_cast<bool>(Selectores().propietarios));
        direcciones->AddButton(btnInquilinos);
        direcciones->AddButton(btnPropietarios);
        btnAdjuntos = AccionCorreo(this, QStringLiteral("Adjuntos"), "mail-attachment", [this] {
            const QString f = ui::AskFileName({.kind = ui::FileQuestion::Kind::Open,
                                                  .parent = this,
                                                  .caption = QStringLiteral("Adjuntar fichero"),
                                                  .filter = QStringLiteral("*.*")});
            if (!f.isEmpty())
                AnadeAdjunto(f);
        });
        enviar.Group(QStringLiteral("Adjuntos"))->AddButton(btnAdjuntos);
    });

    edCuenta->setObjectName(QStringLiteral("edCuenta"));
    edDestinatario = new QLineEdit(this);
    edDestinatario->setObjectName(QStringLiteral("edDestinatario"));
    edAsunto = new QLineEdit(this);
    edAsunto->setObjectName(QStringLiteral("edAsunto"));
    edAdjunto = new QListWidget(this);
    edAdjunto->setObjectName(QStringLiteral("edAdjunto"));
    edAdjunto->setMaximumHeight(60);
    btnQuitaAdjunto = new QToolButton(this);
    btnQuitaAdjunto->setIcon(QIcon::fromTheme(QStringLiteral("list-remove")));
    btnQuitaAdjunto->setToolTip(QStringLiteral("Quitar el adjunto"));
    ui::Enlaza(btnQuitaAdjunto, &QToolButton::clicked, this, [this] { QuitaAdjunto(); });

    auto *campos = new QFormLayout;
    campos->addRow(QStringLiteral("De"), edCuenta);
    campos->addRow(QStringLiteral("Para"), edDestinatario);
    campos->addRow(QStringLiteral("Asunto"), edAsunto);
    auto *adjuntos = new QHBoxLayout;
    adjuntos->addWidget(edAdjunto, 1);
    adjuntos->addWidget(btnQuitaAdjunto, 0, Qt::AlignTop);
    campos->addRow(QStringLiteral("Adjuntos"), adjuntos);
    ColocaVentanaCorreo(*this, *cinta, campos, *edCuerpo);
}

void TfrmMail::AbreCuentas() { LlenaCuentas(*edCuenta); }

void TfrmMail::AnadeAdjunto(const QString &fichero) { edAdjunto->addItem(fichero); }

QStringList TfrmMail::Adjuntos() const
{
    QStringList ficheros;
    for (int i = 0; i < edAdjunto->count(); ++i)
        ficheros << edAdjunto->item(i)->text();
    return ficheros;
}

void TfrmMail::QuitaAdjunto()
{
    if (edAdjunto->count() == 0)
        return;
    const int fila = edAdjunto->currentRow() >= 0 && edAdjunto->currentItem()->isSelected() ? edAdjunto->currentRow() : 0;
    delete edAdjunto->takeItem(fila);
}

bool TfrmMail::compruebaEnvio()
{
    const auto rechazo = CompruebaEnvioCorreo(edCuenta->currentText(), edDestinatario->text(), edAsunto->text());
    if (!rechazo)
        return true;
    MostrarMensaje(rechazo->texto, kAtencion, kBotonOk);
    (rechazo->campo == u"CUENTA" ? static_cast<QWidget *>(edCuenta)
                                   : rechazo->campo == u"DESTINATARIO" ? static_cast<QWidget *>(edDestinatario) : edAsunto)
        ->setFocus();
    return false;
}

bool TfrmMail::ejecutaEnvio(bool outlook, bool conFinEscritorio)
{
    return EnviaMensajes({edCuenta->currentText(), CodigoCuentaElegida(*edCuenta), edDestinatario->text(), edAsunto->text(), Adjuntos()},
                         outlook, [this](const QString &carpeta) { return edCuerpo->Exporta(carpeta); }, conFinEscritorio);
}

void TfrmMail::btnEnviarClick()
{
    if (!compruebaEnvio())
        return;
    bool outlook = false, aceptado = false;
    SeleccionaProgramaCorreo(outlook, aceptado);
    if (aceptado)
        fallido = !ejecutaEnvio(outlook, true);
    if (cerrado)
        close();
}

bool EnviaCorreo(const QString &destinatario, const QString &adjunto1, const QString &adjunto2, const QString &adjunto3,
                 const QString &asunto, const QString &texto, bool preguntar, bool outlook, int codigoCuenta)
{
    if (!preguntar)
        return EnviaCorreoTexto(destinatario, asunto, texto, {adjunto1, adjunto2, adjunto3}, outlook, codigoCuenta);
    if (Recorta(destinatario).isEmpty())
        return true;
    TfrmMail frm;
    frm.cerrado = true;
    frm.AbreCuentas();
    // The account asked for, or none: the checks then stop the send.
    if (codigoCuenta != 0)
        frm.edCuenta->setCurrentIndex(frm.edCuenta->findData(codigoCuenta));
    frm.edDestinatario->setText(Recorta(destinatario));
    frm.edAsunto->setText(asunto);
    frm.edCuerpo->setPlainText(texto);
    for (const QString &adjunto : {adjunto1, adjunto2, adjunto3})
        if (!Recorta(adjunto).isEmpty())
            frm.AnadeAdjunto(adjunto.trimmed());
    frm.exec();
    return !frm.fallido;
}

namespace {

void AbreComposer(const QString &destinatario, const QString &adjunto)
{
    TfrmMail frm;
    frm.AbreCuentas();
    frm.edDestinatario->setText(destinatario);
    if (!adjunto.isEmpty())
        frm.AnadeAdjunto(adjunto);
    CargaFirma(*frm.edCuerpo);
    frm.exec();
}

} // namespace

void CorreoConAdjunto(const QString &fichero) { AbreComposer({}, Recorta(fichero)); }

void CorreoADestinatario(const QString &destinatario)
{
    if (!Recorta(destinatario).isEmpty())
        AbreComposer(Recorta(destinatario), {});
}

void NuevoCorreo() { AbreComposer({}, {}); }
