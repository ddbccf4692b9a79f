#include "masterdata/catalogos/cuentasContables.h"

#include "core/base/moduloDatos.h"
#include "core/base/textos.h"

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
    // The number is unique: at most one account has it.
    const QVariant otra = db::ReadValue(dm->datos, dm->transacion,
                                        QStringLiteral("SELECT CODIGO FROM CONTA_CUENTAS WHERE CUENTA = :CUENTA"),
                                        {{QStringLiteral("CUENTA"), cuenta}});
    return !otra.isNull() && otra.toInt() != codigo;
}

bool ExisteCuentaContable(const QString &cuenta)
{
    return !db::ReadValue(dm->datos, dm->transacion,
                          QStringLiteral("SELECT 1 FROM CONTA_CUENTAS WHERE CUENTA = :CUENTA"),
                          {{QStringLiteral("CUENTA"), cuenta.trimmed()}})
                .isNull();
}

bool CuentaConGastos(const QString &cuenta)
{
    return !db::ReadValue(
                dm->datos, dm->transacion,
                QStringLiteral(
                    "SELECT 1 FROM RDB$DATABASE"
                    " WHERE EXISTS (SELECT 1 FROM ALQ_GASTOSINGRESOS WHERE CUENTACONTABLE = :CUENTA)"
                    " OR EXISTS (SELECT 1 FROM LIQUIDACION_ALQ_GASTOSINGRESOS WHERE CUENTACONTABLE = :CUENTA)"),
                {{QStringLiteral("CUENTA"), Recorta(cuenta)}})
                .isNull();
}

int NuevoCodigoCuenta()
{
    return db::ReadValue(dm->datos, dm->transacion,
                         QStringLiteral("SELECT GEN_ID(GEN_CONTA_CUENTAS_ID, 1) FROM RDB$DATABASE"))
        .toInt();
}
