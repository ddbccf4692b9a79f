#include "core/comun/sql.h"

namespace {

bool EsDeIdentificador(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

struct Busqueda
{
    qsizetype posicion = -1;          // of the keyword, -1 when absent
    bool acabaEnComentario = false;   // the text ends inside a "--" comment
};

// The first `palabra` of the statement's own clauses: whole words in any case, outside quoted text,
// comments and parentheses (a sub-select's WHERE or ORDER is not the statement's).
Busqueda BuscaPalabraClave(const QString &sql, QLatin1StringView palabra)
{
    Busqueda resultado;
    int profundidad = 0;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"') {
            // A doubled quote inside is the quote itself; scanning on from it gives the same result.
            const qsizetype cierre = sql.indexOf(c, i + 1);
            if (cierre < 0)
                return resultado;
            i = cierre + 1;
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            const qsizetype salto = sql.indexOf(u'\n', i + 2);
            if (salto < 0) {
                resultado.acabaEnComentario = true;
                return resultado;
            }
            i = salto + 1;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const qsizetype cierre = sql.indexOf(QLatin1StringView("*/"), i + 2);
            if (cierre < 0)
                return resultado;
            i = cierre + 2;
        } else if (c == u'(') {
            ++profundidad;
            ++i;
        } else if (c == u')') {
            if (profundidad > 0)
                --profundidad;
            ++i;
        } else if (EsDeIdentificador(c)) {
            qsizetype fin = i + 1;
            while (fin < n && EsDeIdentificador(sql.at(fin)))
                ++fin;
            if (profundidad == 0 && fin - i == palabra.size()
                && QStringView(sql).mid(i, fin - i).compare(palabra, Qt::CaseInsensitive) == 0) {
                resultado.posicion = i;
                return resultado;
            }
            i = fin;
        } else {
            ++i;
        }
    }
    return resultado;
}

} // namespace

QString InsertaCondicionSQL(const QString &sql, const QString &condicion)
{
    const Busqueda order = BuscaPalabraClave(sql, QLatin1StringView("ORDER"));
    if (order.posicion >= 0)
        return sql.left(order.posicion) + u' ' + condicion + u' ' + sql.mid(order.posicion);
    // After a closing "--" comment a blank would leave the condition commented out: the list
    // would show every row unfiltered.
    return sql + (order.acabaEnComentario ? u'\n' : u' ') + condicion;
}

bool TieneWhere(const QString &sql)
{
    return BuscaPalabraClave(sql, QLatin1StringView("WHERE")).posicion >= 0;
}
