#include "masterdata/propietarios/verifactuPropietario.h"

#include "core/base/moduloDatos.h"
#include "db/dataset.h"

QDate FechaVerifactu(const db::Field &campo)
{
    const QDateTime fecha = campo.AsDateTime();
    return campo.IsNull() || !fecha.isValid() ? FechaVerifactuMinima : fecha.date();
}

TVerifactuPropietario LeeVerifactuPropietario(int codigoPropietario)
{
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(QStringLiteral("SELECT VERIFACTU_ENTORNO, VERIFACTU_FECHAINICIO FROM ALQ_PROPIETARIOS WHERE CODIGO = :codigo"));
    q.ParamByName(QStringLiteral("codigo")) = codigoPropietario;
    q.Open();
    TVerifactuPropietario v;
    if (q.IsEmpty())
        return v;
    v.inicio = FechaVerifactu(q.FieldByName(QStringLiteral("VERIFACTU_FECHAINICIO")));
    const QString entorno = q.FieldByName(QStringLiteral("VERIFACTU_ENTORNO")).AsString().trimmed().toLower();
    v.activo = !entorno.isEmpty() && entorno != QStringLiteral("no activado");
    return v;
}
