#pragma once
// Named parameters: the client library only knows "?" placeholders.

#include <QString>
#include <QStringList>

namespace db::detail {

struct ParsedSql
{
    QString sql;          // with every :name replaced by ?
    QStringList names;    // one per placeholder, upper case, in order (a name may repeat)
};

// Parameters as db::ScanSql finds them: never inside quoted text, q'...' strings or comments.
ParsedSql ParseNamedParams(const QString &sql);

} // namespace db::detail
