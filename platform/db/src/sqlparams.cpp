#include "sqlparams.h"

#include "db/sqlscan.h"

namespace db::detail {

ParsedSql ParseNamedParams(const QString &sql)
{
    ParsedSql out;
    out.sql.reserve(sql.size());
    qsizetype copied = 0;
    for (const SqlToken &t : ScanSql(sql)) {
        if (t.kind != SqlTokenKind::Parameter)
            continue;
        out.sql += QStringView(sql).mid(copied, t.begin - copied);
        out.sql += u'?';
        out.names << sql.mid(t.begin + 1, t.end - t.begin - 1).toUpper();
        copied = t.end;
    }
    out.sql += QStringView(sql).mid(copied);
    return out;
}

} // namespace db::detail
