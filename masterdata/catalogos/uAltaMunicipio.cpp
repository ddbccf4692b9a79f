#include "masterdata/catalogos/uAltaMunicipio.h"

#include "db/dataset.h"
#include "masterdata/catalogos/municipios.h"

TfrmAltaMunicipio::TfrmAltaMunicipio(db::Dataset *lista, TFormManten tipo, QWidget *parent)
    : TFichaCodigo(lista, tipo, QStringLiteral("MUNICIPIOS"), CamposMunicipio(),
                   {{QStringLiteral("Datos del municipio"), {{"DESPAIS"}, {"DESPROVINCIA"}, {"DESMUNIINE"}}}}, {}, nullptr,
                   parent)
{
    setObjectName(QStringLiteral("frmAltaMunicipio"));
    setWindowTitle(QStringLiteral("Alta y modificación de Municipios"));
    Valida = [this] { return valida(); };
}

bool TfrmAltaMunicipio::valida()
{
    const auto campo = [this](const char *columna) { return Tabla->FieldByName(QLatin1String(columna)).AsString(); };
    const TDatosMunicipio datos{Tipo == fmAlta, campo("DESPAIS"), campo("DESPROVINCIA"), campo("DESMUNIINE")};
    return MuestraRechazo(CompruebaMunicipio(datos, ExisteMunicipio), *Ficha);
}
