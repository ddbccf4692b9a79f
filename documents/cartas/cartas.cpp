#include "documents/cartas/cartas.h"

#include "core/base/textos.h"
#include "core/comun/umensajes.h"
#include "documents/informes/informePersonalizado.h"
#include "documents/sms/envios.h"

namespace {

const char Adeudado[] = "CAST((EUROIMPORTE * 100) AS iNTEGER) > CAST((AEUROIMPORTE * 100) AS iNTEGER )";

// A text as an SQL string literal, its quotes doubled: for a statement that takes no parameters.
QString Literal(const QString &texto) { return u'\'' + QString(texto).replace(u'\'', QStringLiteral("''")) + u'\''; }

} // namespace

QString SqlFiltroCartas(const TFiltroCartas &filtro)
{
    QString sql = QStringLiteral("SELECT * FROM ALQ_INQUILINOS C WHERE CODFINCA =:CODFINCA");
    if (filtro.domiciliados)
        sql += QStringLiteral(" AND C.BANCO <> ''");
    QStringList recibo;
    if (filtro.deudas)
        recibo << QString::fromLatin1(Adeudado);
    if (filtro.devueltos)
        recibo << QStringLiteral("DEVUELTO ='S'");
    if (!recibo.isEmpty())
        sql += QStringLiteral(" AND C.CODIGO IN (SELECT CODINQUILINO FROM ALQ_VOLUNTA WHERE ") + recibo.join(QStringLiteral(" AND ")) +
               u')';
    if (filtro.sinMail)
        sql += QStringLiteral(" and ((c.mail is null) or (c.mail ='' )) ");
    return sql;
}

void CreaFiltroCartas(db::Dataset &lista, int codFinca, const TFiltroCartas &filtro)
{
    MarcaInquilinosFinca(lista, codFinca, SqlFiltroCartas(filtro));
}

void ImprimeCarta(db::Dataset &lista, const QString &nombreCorto, int codFinca)
{
    if (nombreCorto.trimmed().isEmpty()) {
        MostrarMensaje(QStringLiteral("No existen modelos de cartas predefinidos"), kAtencion, kBotonOk);
        return;
    }
    lista.CheckBrowseMode();
    lista.ApplyUpdates();
    EjecutaInforme(nombreCorto, QStringLiteral(" AND I.MARCA ='S' AND F.CODIGO = :CODFINCA"), false,
                   {{QStringLiteral("CODFINCA"), codFinca}});
}

void ImprimeCircular(const QString &desde, const QString &hasta)
{
    const TRangoNombres rango = RangoNombres(desde, hasta, 50);
    // The master query takes no parameters: its bounds go in as literals; the condition binds them.
    const QString maestra =
        QStringLiteral("SELECT DISTINCT CODPAGADOR FROM ALQ_VOLUNTA V, ALQ_FINCAS F  WHERE V.CODFINCA = F.CODIGO AND "
                       "(CAST((EUROIMPORTE * 100) AS INTEGER) > CAST((AEUROIMPORTE * 100) AS INTEGER)) AND (FECHABAJA IS NULL)   "
                       "AND (F.NOMBRE_FINCA >= ") +
        Literal(rango.desde) + QStringLiteral(") AND ( F.NOMBRE_FINCA <= ") + Literal(rango.hasta) +
        QStringLiteral(") AND (FECHABAJA IS NULL)");
    EjecutaInformeMaestro(QStringLiteral("REC_PEND"), maestra,
                          QStringLiteral("AND (CODPAGADOR =:CODPAGADOR) AND (F.NOMBRE_FINCA >= :DESDE) AND ( F.NOMBRE_FINCA <= :HASTA)"),
                          false, {{QStringLiteral("DESDE"), rango.desde}, {QStringLiteral("HASTA"), rango.hasta}});
}
