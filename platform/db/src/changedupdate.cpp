#include "changedupdate.h"

#include <QStringList>

#include "db/sqlscan.h"

namespace db::detail {

namespace {

bool IsWord(QStringView sql, const SqlToken &t, QStringView word)
{
    return t.kind == SqlTokenKind::Word && sql.mid(t.begin, t.end - t.begin).compare(word, Qt::CaseInsensitive) == 0;
}

bool IsSymbol(QStringView sql, const SqlToken &t, QChar symbol)
{
    return t.kind == SqlTokenKind::Symbol && sql[t.begin] == symbol;
}

} // namespace

std::optional<PlainUpdate> ParsePlainUpdate(const QString &sql)
{
    std::vector<SqlToken> tokens;
    for (const SqlToken &t : ScanSql(sql))
        if (t.kind != SqlTokenKind::LineComment && t.kind != SqlTokenKind::BlockComment)
            tokens.push_back(t);
    const auto text = [&](const SqlToken &t) { return sql.mid(t.begin, t.end - t.begin); };
    const auto isName = [](const SqlToken &t) {
        return t.depth == 0 && (t.kind == SqlTokenKind::Word || t.kind == SqlTokenKind::QuotedName);
    };
    if (tokens.size() < 8 || !IsWord(sql, tokens[0], u"UPDATE") || !isName(tokens[1]) || !IsWord(sql, tokens[2], u"SET"))
        return std::nullopt;
    PlainUpdate update;
    update.table = text(tokens[1]);
    size_t i = 3;
    for (;;) {
        if (i + 3 >= tokens.size() || !isName(tokens[i]) || !IsSymbol(sql, tokens[i + 1], u'=')
            || tokens[i + 2].kind != SqlTokenKind::Parameter || tokens[i + 2].depth != 0)
            return std::nullopt;
        update.sets.push_back({text(tokens[i]), text(tokens[i + 2]).mid(1).toUpper()});
        const SqlToken &after = tokens[i + 3];
        i += 4;
        if (IsSymbol(sql, after, u','))
            continue;
        if (!IsWord(sql, after, u"WHERE") || after.depth != 0)
            return std::nullopt;
        if (i >= tokens.size())
            return std::nullopt;
        for (size_t k = i; k < tokens.size(); ++k)
            if (tokens[k].depth == 0 && tokens[k].kind == SqlTokenKind::Word
                && (IsWord(sql, tokens[k], u"RETURNING") || IsWord(sql, tokens[k], u"PLAN")
                    || IsWord(sql, tokens[k], u"ORDER") || IsWord(sql, tokens[k], u"ROWS")))
                return std::nullopt;
        update.condition = sql.mid(after.end).trimmed();
        while (update.condition.endsWith(u';'))
            update.condition = update.condition.chopped(1).trimmed();
        return update;
    }
}

QString ChangedUpdate(const PlainUpdate &update, const std::vector<Assigned> &assigned)
{
    QStringList sets;
    // The row's own condition first, in parentheses of its own: it may hold an OR, or end in a
    // "--" comment, which the line break closes.
    QStringList where{u'(' + update.condition + QStringLiteral("\n)")};
    for (size_t i = 0; i < update.sets.size(); ++i) {
        if (assigned[i] == Assigned::Left)
            continue;
        const PlainUpdate::Assignment &a = update.sets[i];
        sets << QStringLiteral("%1 = :%2").arg(a.column, a.param);
        // IS NOT DISTINCT FROM: NULL-safe, and the parameter takes the column's type (a bare
        // "? IS NULL" has none). Text compares blank-padded, so a CHAR read back padded still matches.
        if (assigned[i] == Assigned::SetAndCompared)
            where << QStringLiteral("(%1 IS NOT DISTINCT FROM :OLD_%2 OR %1 IS NOT DISTINCT FROM :%2)").arg(a.column, a.param);
    }
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3")
        .arg(update.table, sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND ")));
}

} // namespace db::detail
