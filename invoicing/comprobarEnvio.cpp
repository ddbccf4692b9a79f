#include "invoicing/comprobarEnvio.h"

#include "core/arranque/moduloDatos.h"
#include "core/comun/umensajes.h"
#include "db/dataset.h"
#include "invoicing/ajustesVerifactu.h"

bool ComprobarEnvioVerifactu(int codrecaudacion)
{
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(QStringLiteral("SELECT CODPROPIETARIO, VERIFACTU_ESTADO FROM ALQ_VOLUNTA WHERE CODRECAUDACION = :codigo"));
    q.ParamByName(QStringLiteral("codigo")) = codrecaudacion;
    q.Open();
    if (q.IsEmpty())
        return false;
    if (!VerifactuActivoPropietario(q.FieldByName(QStringLiteral("CODPROPIETARIO")).AsInteger()))
        return true;
    const QString estado = q.FieldByName(QStringLiteral("VERIFACTU_ESTADO")).AsString().trimmed();
    if (estado == QStringLiteral("correcto") || estado == QStringLiteral("No obligado"))
        return true;
    // Registering records is not built yet: an unregistered receipt of a VeriFactu owner never prints.
    MostrarMensaje(QStringLiteral("El recibo no se puede imprimir porque su propietario usa VeriFactu y "
                                  "el recibo no está registrado en la Agencia Tributaria"),
                   2, 4);
    return false;
}
