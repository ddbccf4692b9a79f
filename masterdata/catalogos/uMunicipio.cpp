#include "masterdata/catalogos/uMunicipio.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/base/moduloDatos.h"
#include "core/comun/errores.h"
#include "core/comun/formularios.h"
#include "core/ventanas/edicion.h"
#include "core/ventanas/paginaLista.h"
#include "db/dataset.h"
#include "masterdata/catalogos/uAltaMunicipio.h"
#include "ui/connect.h"
#include "ui/dbgrid.h"
#include "ui/errors.h"
#include "ui/icons.h"

void SeleccionaMunicipio(QString &provincia, QString &municipio, QString &pais)
{
    TfrmMunicipio frm;
    if (!frm.Abre())
        return;
    frm.exec();
    const TMunicipio elegido = frm.Seleccion();
    provincia = elegido.provincia;
    municipio = elegido.municipio;
    pais = elegido.pais;
}

void AbreMunicipios()
{
    TfrmMunicipio frm;
    if (frm.Abre())
        frm.exec();
}

TfrmMunicipio::TfrmMunicipio(QWidget *parent) : ui::Form(parent)
{
    InstalaAvisoErrores();
    setObjectName(QStringLiteral("frmMunicipio"));
    setWindowTitle(QStringLiteral("Fichero de municipios"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setSizeGripEnabled(true);
    resize(560, 520);

    qryDatos = new db::Dataset(dm->datos, dm->transacion, this);
    qryDatos->setObjectName(QStringLiteral("qryDatos"));
    PreparaListaMunicipios(*qryDatos);

    edBuscar = new QLineEdit(this);
    edBuscar->setMaxLength(70);
    btnAlta = new QPushButton(ui::ThemeIcon(QStringLiteral("list-add")), QString(), this);
    btnAlta->setToolTip(QStringLiteral("Alta de un municipio"));
    btnModifica = new QPushButton(ui::ThemeIcon(QStringLiteral("document-edit")), QString(), this);
    btnModifica->setToolTip(QStringLiteral("Modificación del municipio"));
    bAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    for (QPushButton *b : {btnAlta, btnModifica, bAceptar})
        b->setAutoDefault(false);
    cxGrid1 = new ui::DBGrid(this);
    cxGrid1->SetColumns({{QStringLiteral("DESPROVINCIA"), QStringLiteral("Provincia")},
                         {QStringLiteral("DESMUNIINE"), QStringLiteral("Municipio")}});

    auto *busqueda = new QHBoxLayout;
    busqueda->addWidget(new QLabel(QStringLiteral("Municipio"), this));
    busqueda->addWidget(edBuscar, 1);
    busqueda->addWidget(btnAlta);
    busqueda->addWidget(btnModifica);
    auto *pie = new QHBoxLayout;
    pie->addStretch();
    pie->addWidget(bAceptar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(busqueda);
    layout->addWidget(cxGrid1, 1);
    layout->addLayout(pie);

    BuscaEnMayusculas(edBuscar, [this](const QString &texto) { edBuscarChange(texto); });
    connect(edBuscar, &QLineEdit::returnPressed, bAceptar, &QPushButton::click);
    connect(cxGrid1, &ui::DBGrid::doubleClicked, this, &QWidget::close);
    connect(bAceptar, &QPushButton::clicked, this, &QWidget::close);
    ui::Enlaza(btnAlta, &QPushButton::clicked, this, [this] { AltaMunicipio(); });
    ui::Enlaza(btnModifica, &QPushButton::clicked, this, [this] { ModificaMunicipio(); });
    OnShow = [this] { edBuscar->setFocus(); };
}

bool TfrmMunicipio::Abre()
{
    return ui::Guarded([this] {
        qryDatos->Open();
        cxGrid1->SetDataset(qryDatos);
    });
}

TMunicipio TfrmMunicipio::Seleccion() const
{
    TMunicipio actual;
    ui::Guarded([&] { actual = MunicipioActual(*qryDatos); });
    return actual;
}

void TfrmMunicipio::edBuscarChange(const QString &texto)
{
    if (qryDatos->Active() && !CambiosSinGrabar(*qryDatos))
        BuscaMunicipio(*qryDatos, texto);
}

void TfrmMunicipio::editaMunicipio(bool alta)
{
    ui::Guarded([&] {
        bool grabado = false;
        // Written and committed even when the dialog failed: nothing is left pending in the list.
        EditaEnDialogo(*qryDatos, TConfirmacion::Confirmar, alta ? fmAlta : fmModificacion, [&](TFormManten tipo) {
            if (!Editando(*qryDatos))
                tipo == fmAlta ? qryDatos->Insert() : qryDatos->Edit();
            TfrmAltaMunicipio frm(qryDatos, tipo, this);
            frm.exec();
            grabado = frm.Grabado;
            return grabado;
        });
        if (grabado && !CambiosSinGrabar(*qryDatos))
            ReabrirYLocalizar(*qryDatos, QStringLiteral("DESMUNIINE"));
    });
}

void TfrmMunicipio::AltaMunicipio()
{
    if (qryDatos->Active())
        editaMunicipio(true);
}

void TfrmMunicipio::ModificaMunicipio()
{
    if (qryDatos->HasCurrentRow())
        editaMunicipio(false);
}
