#include "masterdata/cuentasContables.h"

#include "core/arranque/moduloDatos.h"
#include "core/comun/textos.h"
#include "db/dataset.h"

std::optional<TRechazo> CompruebaCuentaContable(const TDatosCuenta &datos, const TExisteCuenta &existe)
{
    const QString cuenta = Recorta(datos.cuenta);
    if (cuenta.isEmpty() || Recorta(datos.descripcion).isEmpty())
        return TRechazo{cuenta.isEmpty() ? QStringLiteral("CUENTA") : QStringLiteral("DESCRIPCION"),
                        QString::fromUtf8(TextoFaltaCuenta)};
    if (existe && existe(cuenta, datos.codigo))
        return TRechazo{QStringLiteral("CUENTA"), QString::fromUtf8(TextoCuentaRepetida)};
    return std::nullopt;
}

bool ExisteOtraCuenta(const QString &cuenta, int codigo)
{
    db::Dataset consulta(dm->datos, dm->transacion);
    consulta.SetSQL(QStringLiteral("SELECT CODIGO FROM CONTA_CUENTAS WHERE CUENTA = :CUENTA AND CODIGO <> :CODIGO"));
    consulta.ParamByName(QStringLiteral("CUENTA")) = cuenta;
    consulta.ParamByName(QStringLiteral("CODIGO")) = codigo;
    consulta.Open();
    return !consulta.IsEmpty();
}

bool CuentaConGastos(const QString &cuenta)
{
    db::Dataset consulta(dm->datos, dm->transacion);
    consulta.SetSQL(QStringLiteral(
        "SELECT 1 FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM ALQ_GASTOSINGRESOS WHERE CUENTACONTABLE = :CUENTA)"
        " OR EXISTS (SELECT 1 FROM LIQUIDACION_ALQ_GASTOSINGRESOS WHERE CUENTACONTABLE = :CUENTA)"));
    consulta.ParamByName(QStringLiteral("CUENTA")) = Recorta(cuenta);
    consulta.Open();
    return !consulta.IsEmpty();
}

int NuevoCodigoCuenta()
{
    db::Dataset consulta(dm->datos, dm->transacion);
    consulta.SetSQL(QStringLiteral("SELECT GEN_ID(GEN_CONTA_CUENTAS_ID, 1) FROM RDB$DATABASE"));
    consulta.Open();
    return consulta.Fields(0).AsInteger();
}
