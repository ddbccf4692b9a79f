#pragma once
// The ledger accounts of the expenses (CONTA_CUENTAS): the list, which never holds the tenants'
// accounts 430..., what a save refuses and when an account cannot be deleted.

#include <functional>
#include <optional>

#include <QString>

#include "core/comun/rechazo.h"

inline constexpr char SqlCuentasContables[] =
    "SELECT CODIGO, CUENTA, DESCRIPCION FROM CONTA_CUENTAS WHERE CUENTA NOT STARTING WITH '430' ORDER BY CUENTA";
// The description search, added to the list: the typed text, upper-cased, as a parameter.
inline constexpr char CondicionDescripcionCuenta[] = "AND UPPER(DESCRIPCION) CONTAINING :TEXTO";

inline constexpr char TextoFaltaCuenta[] = "Debe indicar el número y descripción de la cuenta";
inline constexpr char TextoCuentaRepetida[] = "La cuenta ya existe";
inline constexpr char TextoCuentaConGastos[] = "Esta cuenta no se puede eliminar porque existen facturas o \r\nconceptos asociados";

struct TDatosCuenta
{
    int codigo = 0;
    QString cuenta;
    QString descripcion;
};

// Whether another account (a CODIGO other than `codigo`) has that number.
using TExisteCuenta = std::function<bool(const QString &cuenta, int codigo)>;

// Number and description given, then a number no other account has.
std::optional<TRechazo> CompruebaCuentaContable(const TDatosCuenta &datos, const TExisteCuenta &existe);
bool ExisteOtraCuenta(const QString &cuenta, int codigo);
// Whether the ledger account exists.
bool ExisteCuentaContable(const QString &cuenta);
// Whether a live or a settled expense names the account.
bool CuentaConGastos(const QString &cuenta);
// The key of a new account, from GEN_CONTA_CUENTAS_ID.
int NuevoCodigoCuenta();
