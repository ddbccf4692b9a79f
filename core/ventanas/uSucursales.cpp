/*
 * Sets up the shared code-and-description dialog for branches, and hooks in a check that reads the
 * row being edited and also needs the owning bank, kept in CodBanco.
 */
#include "core/ventanas/uSucursales.h"

#include "core/ventanas/bancos.h"
#include "db/dataset.h"

TfrmSucursal::TfrmSucursal(db::Dataset *sucursales, TFormManten tipo, const QString &codbanco, QWidget *parent)
    : TFichaCodigo(sucursales, tipo, QStringLiteral("COMUN_SUCURSALES"), CamposSucursal(), {},
                   QStringLiteral("CODSUCUR"), CompletaCodigoSucursal, parent),
      CodBanco(codbanco)
{
    setObjectName(QStringLiteral("frmSucursal"));
    setWindowTitle(QStringLiteral("Alta y Modificación de Sucursales"));
    Valida = [this] { return valida(); };
}

bool TfrmSucursal::valida()
{
    const auto campo = [this](const char *columna) { return Tabla->FieldByName(QLatin1String(columna)).AsString(); };
    // The first member is true for an addition and false for any other mode.
    const TDatosSucursal datos{Tipo == fmAlta, CodBanco, campo("CODSUCUR"), campo("DESSUCUR")};
    return MuestraRechazo(CompruebaSucursal(datos, ExisteSucursal), *Ficha);
}
