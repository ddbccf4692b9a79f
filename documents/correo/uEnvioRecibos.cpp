#include "documents/correo/uEnvioRecibos.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/base/textos.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/ficha.h"
#include "documents/correo/editorCorreo.h"
#include "documents/correo/envioCorreo.h"
#include "documents/correo/envioRecibos.h"
#include "documents/correo/uSeleccionaMail.h"
#include "receipts/caja/caja.h"
#include "ui/errors.h"
#include "ui/ribbon.h"

TfrmEnvioRecibos::TfrmEnvioRecibos(QWidget *parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmEnvioRecibos"));
    setWindowTitle(QStringLiteral("Envío de recibos/facturas por mail"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1000, 700);

    cinta = new ui::Ribbon(this);
    edCuerpo = new TEditorCorreo(this);
    edCuenta = new QComboBox(this);
    btnEnviar = MontaCintaCorreo(*this, *cinta, *edCuerpo, *edCuenta, [this] { btnEnviarClick(); });

    edCuenta->setObjectName(QStringLiteral("edCuenta"));
    edAsunto = new QLineEdit(this);
    edAsunto->setObjectName(QStringLiteral("edAsunto"));
    cbFormato = new QComboBox(this);
    cbFormato->setObjectName(QStringLiteral("cbFormato"));
    // The formats of the batch's receipt printing.
    for (const TFormatoCaja &f : FormatosCaja)
        cbFormato->addItem(QString::fromUtf8(f.texto), QString::fromUtf8(f.informe));
    chkNoDomiciliados = new QCheckBox(QStringLiteral("Enviar por mail solo los recibos no domiciliados"), this);
    ui::Enlaza(chkNoDomiciliados, [this] { totalrecibos(); });
    lblTotal = new QLabel(this);
    lblEnviados = new QLabel(QStringLiteral("Correos enviados: 0"), this);

    auto *campos = new QFormLayout;
    campos->addRow(QStringLiteral("De"), edCuenta);
    campos->addRow(QStringLiteral("Asunto"), edAsunto);
    campos->addRow(QStringLiteral("Formato Recibos"), cbFormato);
    campos->addRow(QString(), chkNoDomiciliados);
    auto *contadores = new QHBoxLayout;
    contadores->addWidget(lblTotal);
    contadores->addSpacing(24);
    contadores->addWidget(lblEnviados);
    contadores->addStretch();
    auto *cabecera = new QVBoxLayout;
    cabecera->setContentsMargins(0, 0, 0, 0);
    cabecera->addLayout(campos);
    cabecera->addLayout(contadores);
    ColocaVentanaCorreo(*this, *cinta, cabecera, *edCuerpo);
}

void TfrmEnvioRecibos::AbreCuentas() { LlenaCuentas(*edCuenta); }

void TfrmEnvioRecibos::totalrecibos()
{
    total_recibos = TotalRecibosMail(ccodremesas, chkNoDomiciliados->isChecked());
    lblTotal->setText(QStringLiteral("Total de correos a enviar: %1").arg(total_recibos));
}

QString TfrmEnvioRecibos::FormatoRecibo() const { return cbFormato->currentData().toString(); }

void TfrmEnvioRecibos::btnEnviarClick()
{
    // The composer's checks, but for the recipients, which are the payers.
    const auto rechazo = CompruebaEnvioCorreo(edCuenta->currentText(), QStringLiteral("-"), edAsunto->text());
    if (rechazo) {
        MostrarMensaje(rechazo->texto, kAtencion, kBotonOk);
        (rechazo->campo == u"CUENTA" ? static_cast<QWidget *>(edCuenta) : edAsunto)->setFocus();
        return;
    }
    bool outlook = false, aceptado = false;
    SeleccionaProgramaCorreo(outlook, aceptado);
    if (!aceptado)
        return;
    TEnvioCorreo envio;
    if (!envio.Inicia(edCuenta->currentText(), outlook, CodigoCuentaElegida(*edCuenta)))
        return;
    const std::vector<TReciboMail> recibos = LeeRecibosMail(ccodremesas, chkNoDomiciliados->isChecked());
    const TCuerpoExportado cuerpo = edCuerpo->Exporta(envio.Carpeta());
    const bool terminado = EnviaRecibosRemesaMail(envio, recibos, FormatoRecibo(), edAsunto->text(), cuerpo,
                                                  [this](int, int enviados) {
                                                      lblEnviados->setText(QStringLiteral("Correos enviados: %1").arg(enviados));
                                                      QApplication::processEvents();
                                                  });
    if (terminado)
        envio.Termina();
}

void EnviaRecibosMail(int codremesas)
{
    TfrmEnvioRecibos frm;
    frm.ccodremesas = codremesas;
    if (!ui::Guarded([&] {
            frm.AbreCuentas();
            frm.totalrecibos();
        }))
        return;
    CargaFirma(*frm.edCuerpo);
    frm.exec();
}
