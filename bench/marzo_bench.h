#pragma once
// March 2025 over the large administration open in `dm` (AbreAdministracion): the month's batch of
// every building it added, nine receipts in ten paid and every tenth half paid, and 1,000 paid
// expenses, two a building, committed (commit retaining). Made off the clock by the settlement
// benchmarks.

#include <utility>
#include <vector>

#include <QDate>

#include "core/base/moduloDatos.h"
#include "db/db.h"
#include "receipts/remesas/remesas.h"

// The buildings the administration added (the template's own are left out), by code, with their owner.
inline std::vector<std::pair<int, int>> FincasDeLaAdministracion()
{
    std::vector<std::pair<int, int>> fincas;
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(QStringLiteral("SELECT CODIGO, CODPROPIETARIO FROM ALQ_FINCAS WHERE CODIGO > 1234 ORDER BY CODIGO"));
    q.Open();
    for (; !q.Eof(); q.Next())
        fincas.emplace_back(q.Fields(0).AsInteger(), q.Fields(1).AsInteger());
    return fincas;
}

// The month's batch, its payments and the expenses; how many paid expenses there are.
inline int PreparaMarzo(const std::vector<std::pair<int, int>> &fincas)
{
    std::vector<int> codigos;
    for (const auto &f : fincas)
        codigos.push_back(f.first);
    const int remesa = db::ReadValue(dm->datos, dm->transacion, QStringLiteral("SELECT CODIGO FROM ALQ_CODREMESAS")).toInt();
    GeneraRemesa(dm->datos, dm->transacion, {remesa, QStringLiteral("RECIBOS DE MARZO"), QDate(2025, 3, 1), QDate(2025, 3, 5)},
                 {codigos, 0});
    db::ExecSql(dm->datos, dm->transacion, QStringLiteral(
        "UPDATE ALQ_VOLUNTA SET AEUROIMPORTE = IIF(MOD(CODRECAUDACION, 10) = 0, REDONDEA_UNIDADES(EUROIMPORTE * 50) / 100, "
        "EUROIMPORTE), AEUROIVA = IIF(MOD(CODRECAUDACION, 10) = 0, 0, EUROIVA), AEUROIRPF = IIF(MOD(CODRECAUDACION, 10) = 0, "
        "0, EUROIRPF) WHERE CODREMESAS = :R"), {{QStringLiteral("R"), remesa}});
    // A block's own variables are not parameters: it goes to the engine as it stands.
    dm->datos.ExecuteImmediate(dm->transacion, QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE F INTEGER; BEGIN"
        " FOR SELECT CODIGO FROM ALQ_FINCAS WHERE CODIGO > 1234 INTO :F DO BEGIN"
        "  INSERT INTO ALQ_GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, FECHAALTA, CODFINCA, CUENTACONTABLE, EUROPRINCIPAL,"
        "   PORCENTAJEIVA, EUROIVA, EUROIMPORTE, AEUROIMPORTE, AEUROPRINCIPAL, AEUROIVA, FECHACOBRO)"
        "   VALUES (GEN_ID(GEN_ALQ_GASTOSINGRESOS, 1) + 900000, 'GASTO', 'MANTENIMIENTO', '2025-03-15', :F, '6220000', 100,"
        "   21, 21, 121, 121, 100, 21, '2025-03-20');"
        "  INSERT INTO ALQ_GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, FECHAALTA, CODFINCA, CUENTACONTABLE, EUROPRINCIPAL,"
        "   EUROIMPORTE, AEUROIMPORTE, AEUROPRINCIPAL, FECHACOBRO)"
        "   VALUES (GEN_ID(GEN_ALQ_GASTOSINGRESOS, 1) + 900000, 'GASTO', 'LIMPIEZA', '2025-03-25', :F, '6220000', 45.5,"
        "   45.5, 45.5, 45.5, '2025-03-26');"
        "  I = I + 2; IF (I >= 1000) THEN LEAVE; END END"));
    dm->transacion.CommitRetaining();
    return db::ReadValue(dm->datos, dm->transacion,
                         QStringLiteral("SELECT COUNT(*) FROM ALQ_GASTOSINGRESOS WHERE AEUROIMPORTE <> 0")).toInt();
}
