#include "receipts/domiciliados/cuentaEmpresa.h"

#include <QStringList>

#include "core/base/moduloDatos.h"
#include "core/comun/puntoSalvado.h"
#include "core/comun/cuentas.h"
#include "core/base/textos.h"
#include "db/dataset.h"

namespace {

struct TColumna
{
    const char *nombre;
    QString TCuentaEmpresa::*valor;
};
constexpr TColumna kColumnas[] = {{"IBAN", &TCuentaEmpresa::iban},       {"BANCO", &TCuentaEmpresa::banco},
                                  {"SUCURSAL", &TCuentaEmpresa::sucursal}, {"CUENTA1", &TCuentaEmpresa::cuenta1},
                                  {"CUENTA2", &TCuentaEmpresa::cuenta2},   {"CUENTA3", &TCuentaEmpresa::cuenta3},
                                  {"SUFIJO", &TCuentaEmpresa::sufijo}};

TRechazo RechazoCuenta(const char *campo, const char *texto)
{
    return {QString::fromLatin1(campo), QString::fromUtf8(texto)};
}

} // namespace

TCuentaEmpresa LeeCuentaEmpresa()
{
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(QStringLiteral("SELECT IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, CUENTA3, SUFIJO FROM EMPRESA"));
    q.Open();
    TCuentaEmpresa c;
    if (q.IsEmpty())
        return c;
    for (const TColumna &columna : kColumnas)
        c.*columna.valor = q.FieldByName(QString::fromLatin1(columna.nombre)).AsString().trimmed();
    return c;
}

QString TextoCccEmpresa(const TCuentaEmpresa &c)
{
    return QStringList{Recorta(c.banco), Recorta(c.sucursal), Recorta(c.cuenta1), Recorta(c.cuenta2), Recorta(c.cuenta3)}
        .join(QLatin1Char(' '));
}

std::optional<TRechazo> CompruebaCuentaEmpresa(TCuentaEmpresa &c)
{
    if (Recorta(c.iban).isEmpty())
        return RechazoCuenta("IBAN", "Debe rellenar el código iban");
    if (Recorta(c.banco).isEmpty())
        return RechazoCuenta("BANCO", "Debe rellenar el banco");
    if (Recorta(c.sucursal).isEmpty())
        return RechazoCuenta("SUCURSAL", "Debe rellenar la sucursal bancria");
    if (Recorta(c.sufijo).isEmpty())
        return RechazoCuenta("SUFIJO", "Debe rellenar el sufijo, por defecto es 001");
    for (QString *grupo : {&c.iban, &c.banco, &c.sucursal, &c.cuenta1, &c.cuenta2, &c.cuenta3})
        *grupo = RellenaIzquierda(*grupo, 4, QLatin1Char('0'));
    if (!ValidaIBAN(c.iban, c.banco, c.sucursal, c.cuenta1 + c.cuenta2, c.cuenta3))
        return RechazoCuenta("IBAN", "El número de cuenta IBAN no es correcto");
    return std::nullopt;
}

void GrabaCuentaEmpresa(const TCuentaEmpresa &c)
{
    const QString resto = c.cuenta1 + c.cuenta2 + c.cuenta3;
    PuntoSalvado punto("CUENTA_EMPRESA");
    punto.Writes(QStringLiteral("EMPRESA"));
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(QStringLiteral("UPDATE EMPRESA SET BANCO = :BANCO, SUCURSAL = :SUCURSAL, DC = :DC, CUENTA = :CUENTA,"
                            " SUFIJO = :SUFIJO, IBAN = :IBAN, CUENTA1 = :CUENTA1, CUENTA2 = :CUENTA2, CUENTA3 = :CUENTA3"));
    for (const TColumna &columna : kColumnas)
        q.ParamByName(QString::fromLatin1(columna.nombre)) = c.*columna.valor;
    q.ParamByName(QStringLiteral("DC")) = resto.left(2);
    q.ParamByName(QStringLiteral("CUENTA")) = resto.mid(2, 10);
    q.ParamByName(QStringLiteral("SUFIJO")) = RellenaIzquierda(c.sufijo, 3, QLatin1Char('0'));
    q.ExecSQL();
    punto.Confirma();
}
