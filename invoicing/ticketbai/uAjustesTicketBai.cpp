#include "invoicing/ticketbai/uAjustesTicketBai.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "certs/certs.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/ficha.h"
#include "invoicing/ticketbai/ajustesTicketBai.h"
#include "ui/dateedit.h"
#include "ui/dbcontrols.h"
#include "ui/filedialog.h"

TfrmAjustesTicketBai::TfrmAjustesTicketBai(int codpropietario, QWidget *parent) : ui::Form(parent), propietario_(codpropietario)
{
    setWindowTitle(QStringLiteral("TicketBai del propietario"));
    auto *columna = new QVBoxLayout(this);
    auto *campos = new QFormLayout;
    chActivado = new QCheckBox(QStringLiteral("Activar TicketBai"), this);
    edFechaInicio = ui::NewDateEdit(this, QStringLiteral("edFechaInicio"));
    cbDiputacion = new QComboBox(this);
    for (TDiputacion d : {TDiputacion::Araba, TDiputacion::Bizkaia, TDiputacion::Gipuzkoa})
        cbDiputacion->addItem(TextoDiputacion(d));
    cbDiputacion->setCurrentIndex(-1);
    edNif = new QLineEdit(this);
    edNif->setMaxLength(15);
    edNombre = new QLineEdit(this);
    edNombre->setMaxLength(100);
    edNombre->setMinimumWidth(420);
    edEpigrafe = new QLineEdit(this);
    edEpigrafe->setMaxLength(10);
    edRuta = new QLineEdit(this);
    bRuta = new QPushButton(QStringLiteral("..."), this);
    bRuta->setAutoDefault(false);
    auto *filaRuta = new QHBoxLayout;
    filaRuta->addWidget(edRuta, 1);
    filaRuta->addWidget(bRuta);
    cbCertificado = new QComboBox(this);
    cbCertificado->addItems(certs::Store().DisplayNames());
    campos->addRow(QString(), chActivado);
    campos->addRow(QStringLiteral("Fecha inicio comunicacion"), edFechaInicio);
    campos->addRow(QStringLiteral("Realizar envio a:"), cbDiputacion);
    campos->addRow(QStringLiteral("CIF/NIF del interesado"), edNif);
    campos->addRow(QStringLiteral("Nombre fiscal del interesado"), edNombre);
    campos->addRow(QStringLiteral("Epigrafe"), edEpigrafe);
    campos->addRow(QStringLiteral("Ruta donde guardar las facturas"), filaRuta);
    campos->addRow(QStringLiteral("Certificado para firmar XML"), cbCertificado);
    columna->addLayout(campos);
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    bAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    bCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    botones->addWidget(bAceptar);
    botones->addWidget(bCancelar);
    columna->addLayout(botones);

    const auto ajustes = AjustesTicketBai(codpropietario);
    chActivado->setChecked(ajustes && ajustes->activado);
    edFechaInicio->setDate(ajustes && ajustes->fechaInicio.isValid() ? ajustes->fechaInicio : QDate::currentDate());
    if (ajustes) {
        cbDiputacion->setCurrentIndex(cbDiputacion->findText(ajustes->diputacion));
        edNif->setText(ajustes->nifInteresado.trimmed());
        edNombre->setText(ajustes->nombreFiscal.trimmed());
        edEpigrafe->setText(ajustes->epigrafe);
    }
    const TFicheroTicketBai fichero = LeeFicheroTicketBai(codpropietario);
    edRuta->setText(fichero.ruta);
    cbCertificado->setCurrentIndex(cbCertificado->findText(fichero.certificado));

    ui::Enlaza(bRuta, &QPushButton::clicked, this, [this] {
        const QString carpeta = ui::AskFileName({.kind = ui::FileQuestion::Kind::Folder,
                                                 .parent = this,
                                                 .caption = QStringLiteral("Ruta donde guardar las facturas"),
                                                 .directory = edRuta->text()});
        if (!carpeta.isEmpty())
            edRuta->setText(carpeta);
    });
    ui::Enlaza(bAceptar, [this] {
        if (Guarda())
            accept();
    });
    connect(bCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmAjustesTicketBai::Guarda()
{
    if (!ui::CommitDateEdits(*this))
        return false;
    if (chActivado->isChecked()) {
        const auto falta = [](const QString &texto) {
            MostrarMensaje(texto, kInformacion, kBotonOk);
            return false;
        };
        if (cbDiputacion->currentIndex() < 0)
            return falta(QStringLiteral("Debe indicar la diputación a la que se envían las facturas"));
        if (edNif->text().trimmed().isEmpty() || edNombre->text().trimmed().isEmpty())
            return falta(QStringLiteral("Debe indicar el CIF/NIF y el nombre fiscal del interesado"));
        if (cbCertificado->currentIndex() < 0)
            return falta(QString::fromUtf8(TextoSinCertificadoTicketBai));
        if (edRuta->text().trimmed().isEmpty() || !QDir(edRuta->text().trimmed()).exists())
            return falta(QString::fromUtf8(TextoSinRutaTicketBai));
    }
    TAjustesTicketBai ajustes;
    ajustes.activado = chActivado->isChecked();
    ajustes.fechaInicio = edFechaInicio->date();
    ajustes.diputacion = cbDiputacion->currentText();
    ajustes.nifInteresado = edNif->text();
    ajustes.nombreFiscal = edNombre->text();
    ajustes.epigrafe = edEpigrafe->text();
    GrabaAjustesTicketBai(propietario_, ajustes);
    if (!GuardaFicheroTicketBai(propietario_, {edRuta->text().trimmed(), cbCertificado->currentText()})) {
        MostrarMensaje(QStringLiteral("No se puede escribir el fichero %1").arg(FicheroTicketBai(propietario_)), kError, kBotonOk);
        return false;
    }
    return true;
}

void EditaAjustesTicketBai(int codpropietario, QWidget *padre)
{
    TfrmAjustesTicketBai frm(codpropietario, padre);
    frm.exec();
}
