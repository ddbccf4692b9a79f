#include "core/comun/datosComunes.h"

#include "core/arranque/moduloDatos.h"
#include "core/comun/fechas.h"
#include "core/comun/textos.h"

// The dataset is freed on every path, a failing statement included.
QVariant PrimerValor(const QString &sql, const QString &parametro, const QVariant &valor)
{
    db::Dataset consulta(dm->datos, dm->transacion);
    consulta.SetSQL(sql);
    if (!parametro.isEmpty())
        consulta.ParamByName(parametro) = valor;
    consulta.Open();
    return consulta.IsEmpty() ? QVariant() : consulta.Fields(0).Value();
}

QDateTime DameFechaMandato(int codinmueble)
{
    const QDateTime fecha = db::VariantToDateTime(PrimerValor(
        QStringLiteral(" select fecha_mandato -1 from alq_inmuebles where codigo =:codigo"), QStringLiteral("codigo"),
        codinmueble));
    return FechaVacia(fecha) ? QDateTime(QDate::currentDate(), QTime(0, 0)) : fecha;
}

QString DameCifEmpresa()
{
    return Recorta(db::VariantToString(PrimerValor(QStringLiteral("SELECT CIF FROM EMPRESA"))));
}

QString DameRecibosPorCodigo()
{
    return db::VariantToString(PrimerValor(QStringLiteral("select recibos_por_codigo from configuracion")));
}

bool Imprimir20Digitos()
{
    return db::VariantToString(PrimerValor(QStringLiteral("select c.imprimir_20digitos from configuracion c")))
        == u"S";
}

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
