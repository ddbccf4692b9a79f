#include "documents/cartas/uMailing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/base/moduloDatos.h"
#include "core/comun/errores.h"
#include "core/ventanas/ficha.h"
#include "core/ventanas/rejilla.h"
#include "core/ventanas/uBuscaFinca.h"
#include "documents/cartas/cartas.h"
#include "documents/sms/envios.h"
#include "ui/errors.h"

void AbreEnvioCartas()
{
    const int finca = PideFinca(false);
    if (finca == 0)
        return;
    TfrmMailing frm(finca);
    frm.exec();
}

TfrmMailing::TfrmMailing(int codFinca, QWidget *parent) : ui::Form(parent), codFinca_(codFinca)
{
    InstalaAvisoErrores();
    setObjectName(QStringLiteral("frmMailing"));
    setWindowTitle(QStringLiteral("Envío masivo de cartas"));
    resize(900, 560);
    qryInquilinos = new db::Dataset(dm->datos, dm->transacion, this);
    cxGrid1 = new ui::DBGrid(this);
    cxGrid1->SetDataset(qryInquilinos);
    cxGrid1->SetEditable(true);
    new TEditoresRejilla(cxGrid1, {CampoCasilla("MARCA", "Seleccionado"),
                                   {"APEYNOM", "Inquilino", Editor::Texto, SoloLectura},
                                   {"BANCO", "Banco", Editor::Texto, SoloLectura},
                                   {"SUCURSAL", "Sucursal", Editor::Texto, SoloLectura},
                                   {"DC", "Dc", Editor::Texto, SoloLectura},
                                   {"CUENTA", "Cuenta", Editor::Texto, SoloLectura}});

    auto *filtros = new QGroupBox(QStringLiteral("Condiciones de filtrado"), this);
    auto *columna = new QVBoxLayout(filtros);
    cbTodos = new QCheckBox(QStringLiteral("A todos los Inquilinos"), filtros);
    cbDomiciliados = new QCheckBox(QStringLiteral("Solo a los domiciliados"), filtros);
    cbDeudas = new QCheckBox(QStringLiteral("Solo a los que tienen deudas"), filtros);
    cbSinMail = new QCheckBox(QStringLiteral("Solo los que no tiene mail"), filtros);
    cbDevueltos = new QCheckBox(QStringLiteral("A los que tienen recibos devueltos"), filtros);
    for (QCheckBox *c : {cbTodos, cbDomiciliados, cbDeudas, cbSinMail, cbDevueltos}) {
        columna->addWidget(c);
        ui::Enlaza(c, &QCheckBox::toggled, this, [this, c] { casillaCambiada(c); });
    }
    auto *modelo = new QGroupBox(QStringLiteral("Modelo de plantilla"), this);
    auto *filaModelo = new QVBoxLayout(modelo);
    cbPlantilla = new QComboBox(modelo);
    db::Dataset plantillas(dm->dbInformes, dm->transacion);
    plantillas.SetSQL(QStringLiteral("select  NOMBRECORTO from LIST_INFORME where codusuario = 1 order by NOMBRECORTO"));
    for (plantillas.Open(); !plantillas.Eof(); plantillas.Next())
        cbPlantilla->addItem(plantillas.FieldByName(QStringLiteral("NOMBRECORTO")).AsString().trimmed());
    bImprimir = new QPushButton(QStringLiteral("Imprimir la carta"), modelo);
    filaModelo->addWidget(cbPlantilla);
    filaModelo->addWidget(bImprimir);
    filaModelo->addStretch();

    bAnterior = new QPushButton(QStringLiteral("Anterior"), this);
    bSiguiente = new QPushButton(QStringLiteral("Siguiente"), this);
    bCambiarFinca = new QPushButton(QStringLiteral("Cambiar de finca"), this);
    bCerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    auto *barra = new QHBoxLayout;
    for (QPushButton *b : {bAnterior, bSiguiente, bCambiarFinca, bCerrar})
        barra->addWidget(b);
    barra->addStretch();
    auto *lado = new QVBoxLayout;
    lado->addWidget(filtros);
    lado->addWidget(modelo);
    lado->addStretch();
    auto *cuerpo = new QHBoxLayout;
    cuerpo->addWidget(cxGrid1, 1);
    cuerpo->addLayout(lado);
    auto *todo = new QVBoxLayout(this);
    todo->addLayout(barra);
    todo->addLayout(cuerpo, 1);

    ui::Enlaza(bImprimir, [this] { bImprimirClick(); });
    ui::Enlaza(bAnterior, [this] { qryInquilinos->Prior(); });
    ui::Enlaza(bSiguiente, [this] { qryInquilinos->Next(); });
    ui::Enlaza(bCambiarFinca, [this] {
        const int finca = PideFinca(false);
        if (finca != 0)
            SeleccionaFinca(finca);
    });
    connect(bCerrar, &QPushButton::clicked, this, &QDialog::close);

    // Every tenant of the building marked at the start.
    cbTodos->setChecked(true);
}

void TfrmMailing::SeleccionaFinca(int codFinca)
{
    // The building's stored marks are shown as they are.
    codFinca_ = codFinca;
    AbreInquilinosFinca(*qryInquilinos, codFinca,
                        SqlFiltroCartas({cbDomiciliados->isChecked(), cbDeudas->isChecked(), cbSinMail->isChecked(),
                                         cbDevueltos->isChecked()}));
}

void TfrmMailing::casillaCambiada(QCheckBox *casilla)
{
    if (cambiando_)
        return;
    cambiando_ = true;
    if (casilla->isChecked()) {
        if (casilla == cbTodos) {
            for (QCheckBox *c : {cbDomiciliados, cbDeudas, cbSinMail, cbDevueltos})
                c->setChecked(false);
        } else {
            cbTodos->setChecked(false);
        }
    }
    cambiando_ = false;
    creafiltro();
}

void TfrmMailing::creafiltro()
{
    CreaFiltroCartas(*qryInquilinos, codFinca_,
                     {cbDomiciliados->isChecked(), cbDeudas->isChecked(), cbSinMail->isChecked(), cbDevueltos->isChecked()});
}

void TfrmMailing::bImprimirClick() { ImprimeCarta(*qryInquilinos, cbPlantilla->currentText(), codFinca_); }
