#include "receipts/caja/uCambiaFactura.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/base/moduloDatos.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/ficha.h"
#include "db/dataset.h"
#include "masterdata/comun/paginas.h"
#include "receipts/caja/cobros.h"
#include "receipts/comun/filaBotones.h"
#include "ui/errors.h"

void CambiaNumeroFactura(int codrecaudacion, int codpropietario)
{
    TfrmCambiaFactura dialogo;
    if (!ui::Guarded([&] { dialogo.Carga(codrecaudacion, codpropietario); }))
        return;
    dialogo.exec();
}

TfrmCambiaFactura::TfrmCambiaFactura(QWidget *parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmCambiaFactura"));
    setWindowTitle(QStringLiteral("Cambia el número de factura"));
    edPropietario = new QLineEdit(this);
    edPropietario->setReadOnly(true);
    edFactura = new QLineEdit(this);
    edFactura->setObjectName(QStringLiteral("edFactura"));
    edFactura->setMaxLength(10);
    edFactura->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,10}")), edFactura));
    btnGrabar = BotonPagina(QStringLiteral("&Grabar"), this);
    btnCerrar = BotonPagina(QStringLiteral("&Cerrar"), this);
    auto *filas = new QFormLayout;
    filas->addRow(new QLabel(QStringLiteral("Cambiar el número de la factura"), this));
    filas->addRow(QStringLiteral("Propietario"), edPropietario);
    filas->addRow(QStringLiteral("Factura:"), edFactura);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filas);
    layout->addLayout(FilaBotones(btnGrabar, btnCerrar));
    ui::Enlaza(btnGrabar, [this] { btnGrabarClick(); });
    connect(btnCerrar, &QPushButton::clicked, this, &QWidget::close);
}

void TfrmCambiaFactura::Carga(int codrecaudacion, int codpropietario)
{
    CodRecaudacion = codrecaudacion;
    CodPropietario = codpropietario;
    edPropietario->setText(db::VariantToString(db::ReadValue(
        dm->datos, dm->transacion, QStringLiteral("SELECT APEYNOM FROM ALQ_PROPIETARIOS WHERE CODIGO = :COD"),
        {{QStringLiteral("COD"), codpropietario}})));
    edFactura->setText(
        db::VariantToString(
            db::ReadValue(dm->datos, dm->transacion,
                          QStringLiteral("SELECT ULTFACTURA FROM ALQ_VOLUNTA WHERE CODRECAUDACION = :COD"),
                          {{QStringLiteral("COD"), codrecaudacion}}))
            .trimmed());
}

void TfrmCambiaFactura::btnGrabarClick()
{
    if (const auto rechazo = CompruebaNumeroFactura(CodRecaudacion, CodPropietario, edFactura->text())) {
        MostrarMensaje(*rechazo, kError, kBotonOk);
        return;
    }
    GrabaNumeroFactura(CodRecaudacion, edFactura->text());
    Grabado = true;
    MostrarMensaje(QStringLiteral("El número de factura se ha cambiado correctamente"), kInformacion, kBotonOk);
    close();
}
