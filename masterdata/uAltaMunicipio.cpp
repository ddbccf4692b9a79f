#include "masterdata/uAltaMunicipio.h"

#include <QVBoxLayout>

#include "core/comun/errores.h"
#include "core/ventanas/edicion.h"
#include "db/dataset.h"
#include "masterdata/municipios.h"
#include "ui/errors.h"

TfrmAltaMunicipio::TfrmAltaMunicipio(db::Dataset *lista, bool esAlta, QWidget *parent)
    : TfrmHijo2A(parent), Tabla(lista), EsAlta(esAlta)
{
    InstalaAvisoErrores();
    setObjectName(QStringLiteral("frmAltaMunicipio"));
    setWindowTitle(QStringLiteral("Alta y modificación de Municipios"));
    Ficha = new TFicha(*lista, QStringLiteral("MUNICIPIOS"), CamposMunicipio(), this);
    auto *layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Ficha->Monta(Panel1, {{QStringLiteral("Datos del municipio"), {{"DESPAIS"}, {"DESPROVINCIA"}, {"DESMUNIINE"}}}}));

    // Aceptar checks before it closes.
    disconnect(FlatButton2, &QPushButton::clicked, this, nullptr);
    connect(FlatButton2, &QPushButton::clicked, this, [this] { bAceptarClick(); });
    OnShow = [this] { Ficha->Enfoca(QStringLiteral("DESPAIS")); };
    OnClose = [this] {
        // Left without Aceptar: the row is given up, so that the list never writes an unchecked one.
        ui::Guarded([this] {
            if (!lAceptar && Editando(*Tabla))
                Tabla->Cancel();
        });
    };
}

bool TfrmAltaMunicipio::bAceptarClick()
{
    bool grabado = false;
    ui::Guarded([&] {
        if (!Editando(*Tabla))
            return;
        const auto campo = [this](const char *columna) { return Tabla->FieldByName(QLatin1String(columna)).AsString(); };
        const TDatosMunicipio datos{EsAlta, campo("DESPAIS"), campo("DESPROVINCIA"), campo("DESMUNIINE")};
        if (!MuestraRechazo(CompruebaMunicipio(datos, ExisteMunicipio), *Ficha))
            return;
        Tabla->Post();
        grabado = true;
    });
    if (grabado) {
        lAceptar = true;
        close();
    }
    return grabado;
}
