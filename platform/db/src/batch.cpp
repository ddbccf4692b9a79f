#include "batch.h"

#include <algorithm>

#include <QStringList>

#include "db/sqlscan.h"
#include "statement.h"

namespace db::detail {

namespace {

// A request holds 256 table references at most: 32 rows leave each statement eight. More rows
// per block save nothing measurable.
constexpr int kMostRows = 32;
constexpr int kMessageBytes = 32000;   // well inside the engine's 64 KiB input message

QString WithoutEnd(const QString &sql)
{
    QString text = sql.trimmed();
    while (text.endsWith(u';'))
        text = text.chopped(1).trimmed();
    return text;
}

} // namespace

int RowsPerBlock(const Statement &single)
{
    int bytes = 0;
    for (int i = 0; i < single.InputCount(); ++i)
        bytes += single.InputBytes(i);
    return std::clamp(kMessageBytes / std::max(bytes, 1), 1, kMostRows);
}

QString BlockOf(const QString &sql, const Statement &single, int rows, bool countRows)
{
    const QString text = WithoutEnd(sql);
    const std::vector<SqlToken> tokens = ScanSql(text);
    const auto placeholders = std::count_if(tokens.begin(), tokens.end(), [](const SqlToken &t) {
        return t.kind == SqlTokenKind::Parameter;
    });
    const int inputs = single.InputCount();
    if (placeholders != inputs)
        return {};
    QStringList types;
    for (int j = 0; j < inputs; ++j) {
        types << single.InputTypeName(j);
        if (types.back().isEmpty())
            return {};
    }
    QStringList declared;
    QString body;
    for (int r = 0; r < rows; ++r) {
        qsizetype copied = 0;
        int j = 0;
        for (const SqlToken &t : tokens) {
            if (t.kind != SqlTokenKind::Parameter)
                continue;
            const QString name = QStringLiteral("P%1_%2").arg(r).arg(j);
            declared << name + u' ' + types[j++] + QStringLiteral(" = ?");
            body += QStringView(text).mid(copied, t.begin - copied);
            body += u':' + name;
            copied = t.end;
        }
        body += QStringView(text).mid(copied);
        // A line break first: the statement may end in a "--" comment.
        body += QStringLiteral("\n;\n");
        if (countRows)
            body += QStringLiteral("if (row_count = 0) then begin REFUSED = %1; suspend; exit; end\n").arg(r);
    }
    const QString parameters = declared.isEmpty() ? QString() : u'(' + declared.join(QStringLiteral(", ")) + u')';
    // A block with outputs is a select: its one row comes from SUSPEND.
    return QStringLiteral("execute block %1 returns (REFUSED integer) as begin\nREFUSED = -1;\n%2suspend;\nend").arg(parameters, body);
}

} // namespace db::detail
