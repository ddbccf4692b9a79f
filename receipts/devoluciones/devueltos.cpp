#include "receipts/devoluciones/devueltos.h"

#include "core/base/moduloDatos.h"
#include "core/comun/puntoSalvado.h"
#include "db/dataset.h"

namespace {

// Returned, domiciled, and with something pending in whole cents, as every amount is compared.
constexpr char CondicionDevuelto[] =
    "COALESCE(V.BANCO, '') <> '' AND V.DEVUELTO = 'S'"
    " AND CAST(COALESCE(V.EUROIMPORTE, 0) * 100 AS INTEGER) > CAST(COALESCE(V.AEUROIMPORTE, 0) * 100 AS INTEGER)";

} // namespace

QString SqlRemesasDevueltas()
{
    return QStringLiteral("SELECT R.* FROM ALQ_REMESAS R WHERE EXISTS (SELECT 1 FROM ALQ_VOLUNTA V"
                          " WHERE V.CODREMESAS = R.CODREMESAS AND ") +
           QString::fromLatin1(CondicionDevuelto) + QStringLiteral(") ORDER BY R.CODREMESAS DESC");
}

QList<TReciboDevuelto> RecibosDevueltos(int codremesas)
{
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(QStringLiteral("SELECT V.CODRECAUDACION, V.CODPROPIETARIO, V.APEYNOM, F.NOMBRE_FINCA, V.REFRECIBO,"
                            " V.EUROIMPORTE, V.AEUROIMPORTE, V.MARCA FROM ALQ_VOLUNTA V"
                            " LEFT JOIN ALQ_FINCAS F ON F.CODIGO = V.CODFINCA"
                            " WHERE V.CODREMESAS = :CODREMESAS AND ") +
             QString::fromLatin1(CondicionDevuelto) + QStringLiteral(" ORDER BY V.APEYNOM, V.CODRECAUDACION"));
    q.ParamByName(QStringLiteral("CODREMESAS")) = codremesas;
    q.Open();
    QList<TReciboDevuelto> recibos;
    for (; !q.Eof(); q.Next()) {
        TReciboDevuelto r;
        r.codrecaudacion = q.Fields(0).AsInteger();
        r.codpropietario = q.Fields(1).AsInteger();
        r.apeynom = q.Fields(2).AsString().trimmed();
        r.nombreFinca = q.Fields(3).AsString().trimmed();
        r.refrecibo = q.Fields(4).AsString().trimmed();
        r.euroimporte = q.Fields(5).AsFloat();
        r.aeuroimporte = q.Fields(6).AsFloat();
        r.marcado = q.Fields(7).AsString().trimmed() == QLatin1String("S");
        recibos.append(r);
    }
    return recibos;
}

void MarcaDevueltos(QList<TReciboDevuelto> &recibos)
{
    for (TReciboDevuelto &r : recibos)
        r.marcado = true;
}

QList<int> RecibosMarcados(const QList<TReciboDevuelto> &recibos)
{
    QList<int> marcados;
    for (const TReciboDevuelto &r : recibos)
        if (r.marcado)
            marcados.append(r.codrecaudacion);
    return marcados;
}

void GrabaMarcas(const QList<TReciboDevuelto> &recibos)
{
    PuntoSalvado punto("MARCAS_DEVUELTOS");
    for (const TReciboDevuelto &r : recibos)
        db::ExecSql(dm->datos, dm->transacion,
                    QStringLiteral("UPDATE ALQ_VOLUNTA SET MARCA = :MARCA WHERE CODRECAUDACION = :COD"),
                    {{"MARCA", r.marcado ? QStringLiteral("S") : QStringLiteral("N")}, {"COD", r.codrecaudacion}});
    punto.Confirma();
}

QString SqlListadoDevueltos()
{
    return QStringLiteral("SELECT V.*, F.NOMBRE_FINCA FROM ALQ_VOLUNTA V LEFT JOIN ALQ_FINCAS F ON F.CODIGO = V.CODFINCA"
                          " WHERE V.CODREMESAS = :CODREMESAS AND V.MARCA = 'S' AND ") +
           QString::fromLatin1(CondicionDevuelto) + QStringLiteral(" ORDER BY V.APEYNOM, V.CODRECAUDACION");
}
