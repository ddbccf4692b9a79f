/*
 * Decides whether a receipt may be printed. The check registered by invoicing has the last word;
 * without one, the owner is looked up and the VeriFactu setting decides.
 */
#include "receipts/comun/serviciosFacturacion.h"

#include <optional>

#include "core/base/moduloDatos.h"
#include "core/comun/umensajes.h"
#include "db/dataset.h"
#include "masterdata/propietarios/verifactuPropietario.h"

namespace {

// The receipt's owner, from its current row or, once settled, from its settled copy.
std::optional<int> PropietarioDelRecibo(int codrecaudacion)
{
    db::Dataset q(dm->datos, dm->transacion);
    // The first table with a row for the code wins, so a current receipt is preferred to its
    // settled copy.
    for (const char *tabla : {"ALQ_VOLUNTA", "LIQUIDACION_ALQ_VOLUNTA"}) {
        // The dataset is reused, so it is closed before it gets the second SQL.
        q.Close();
        q.SetSQL(QStringLiteral("SELECT CODPROPIETARIO FROM %1 WHERE CODRECAUDACION = :codigo").arg(QLatin1String(tabla)));
        q.ParamByName(QStringLiteral("codigo")) = codrecaudacion;
        q.Open();
        if (!q.IsEmpty())
            return q.FieldByName(QStringLiteral("CODPROPIETARIO")).AsInteger();
    }
    return std::nullopt;
}

} // namespace

bool PermiteImprimirRecibo(int codrecaudacion)
{
    if (const auto comprueba = Servicio(ServicioComprobarEnvioVerifactu))
        return comprueba(codrecaudacion);
    const std::optional<int> propietario = PropietarioDelRecibo(codrecaudacion);
    // No owner means the code is in neither table.
    if (!propietario)
        return false;
    if (!LeeVerifactuPropietario(*propietario).activo)
        return true;
    MostrarMensaje(QString::fromUtf8(TextoVerifactuNoDisponible), kInformacion, kBotonOk);
    return false;
}
