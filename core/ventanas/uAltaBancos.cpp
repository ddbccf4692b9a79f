/*
 * Edits one bank through a form whose fields and code completion are handed to the TFichaCodigo
 * base. The constructor installs valida() as the Valida callback, which checks the row and then
 * normalises two of its fields.
 */
#include "core/ventanas/uAltaBancos.h"

#include "core/base/textos.h"
#include "core/ventanas/bancos.h"
#include "db/dataset.h"

TfrmAltaBancos::TfrmAltaBancos(db::Dataset *bancos, TFormManten tipo, QWidget *parent)
    : TFichaCodigo(bancos, tipo, QStringLiteral("COMUN_BANCOS"), CamposBanco(),
                   {{QStringLiteral("Datos de la entidad bancaria"), {{"CODBANCO"}, {"DESBANCO"}, {"SWIFT"}, {"SUFIJO"}}}},
                   QStringLiteral("CODBANCO"), CompletaCodigoBanco, parent)
{
    setObjectName(QStringLiteral("frmAltaBancos"));
    setWindowTitle(QStringLiteral("Alta y Modificación de Bancos"));
    Valida = [this] { return valida(); };
}

bool TfrmAltaBancos::valida()
{
    const auto campo = [this](const char *columna) { return Tabla->FieldByName(QLatin1String(columna)).AsString(); };
    const TDatosBanco datos{Tipo == fmAlta, campo("CODBANCO"), campo("DESBANCO"), campo("SWIFT"), campo("SUFIJO")};
    // A rejection returns before either write below, so the row keeps its suffix and BIC as they
    // were typed.
    if (!MuestraRechazo(CompruebaBanco(datos, ExisteBanco), *Ficha))
        return false;
    Tabla->FieldByName(QStringLiteral("SUFIJO")) = CompletaSufijo(datos.sufijo);
    Tabla->FieldByName(QStringLiteral("SWIFT")) = Recorta(datos.swift).toUpper();
    return true;
}
