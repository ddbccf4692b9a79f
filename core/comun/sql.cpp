#include "core/comun/sql.h"

#include "db/sqlscan.h"

QString InsertaCondicionSQL(const QString &sql, const QString &condicion)
{
    // Only the statement's own ORDER: not a sub-select's, nor one inside texts, comments or a parameter's name.
    const qsizetype order = db::FindTopLevelWord(sql, u"ORDER");
    if (order >= 0)
        return sql.left(order) + u' ' + condicion + u' ' + sql.mid(order);
    // After a closing "--" comment a blank would leave the condition commented out: the list
    // would show every row unfiltered.
    return sql + (db::EndsInLineComment(sql) ? u'\n' : u' ') + condicion;
}

bool TieneWhere(const QString &sql)
{
    return db::FindTopLevelWord(sql, u"WHERE") >= 0;
}
