#include "core/comun/datosComunes.h"

#include "core/base/moduloDatos.h"
#include "core/comun/fechas.h"
#include "core/base/textos.h"

QDateTime DameFechaMandato(int codinmueble)
{
    const QDateTime fecha = db::VariantToDateTime(db::ReadValue(
        dm->datos, dm->transacion, QStringLiteral(" select fecha_mandato -1 from alq_inmuebles where codigo =:codigo"),
        {{QStringLiteral("codigo"), codinmueble}}));
    return FechaVacia(fecha) ? QDateTime(QDate::currentDate(), QTime(0, 0)) : fecha;
}

QString DameCifEmpresa()
{
    return Recorta(
        db::VariantToString(db::ReadValue(dm->datos, dm->transacion, QStringLiteral("SELECT CIF FROM EMPRESA"))));
}

QString DameRecibosPorCodigo() { return dm->LeeConfiguracion(QStringLiteral("RECIBOS_POR_CODIGO")); }

bool Imprimir20Digitos() { return dm->LeeConfiguracion(QStringLiteral("IMPRIMIR_20DIGITOS")) == u"S"; }

QString DameSwift(const QString &banco)
{
    db::Dataset &consulta = dm->qryDatos_Swift;
    consulta.Close();
    consulta.ParamByName(QStringLiteral("banco")) = banco;
    consulta.Open();
    // Closed again at once: the shared query is never left holding a stale bank's row.
    const QString swift = consulta.IsEmpty() ? QString() : consulta.FieldByName(QStringLiteral("SWIFT")).AsString();
    consulta.Close();
    return swift;
}

QString DameNombreFinca(int codfinca)
{
    return Recorta(db::VariantToString(db::ReadValue(
        dm->datos, dm->transacion, QStringLiteral("SELECT NOMBRE_FINCA FROM ALQ_FINCAS WHERE CODIGO = :CODIGO"),
        {{QStringLiteral("CODIGO"), codfinca}})));
}
