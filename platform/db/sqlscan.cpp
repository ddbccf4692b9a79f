#include "db/sqlscan.h"

namespace db {

namespace {

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }
bool IsNameStart(QChar c) { return c.isLetter() || c == u'_'; }

QChar ClosingOf(QChar open)
{
    switch (open.unicode()) {
    case u'(': return u')';
    case u'[': return u']';
    case u'{': return u'}';
    case u'<': return u'>';
    default: return open;
    }
}

// One past a quoted run that starts at `i` with `quote`; a doubled quote stays inside.
qsizetype EndOfQuoted(QStringView sql, qsizetype i, QChar quote)
{
    const qsizetype n = sql.size();
    qsizetype j = i + 1;
    while (j < n) {
        if (sql[j] == quote) {
            if (j + 1 < n && sql[j + 1] == quote) {
                j += 2;
                continue;
            }
            return j + 1;
        }
        ++j;
    }
    return n;
}

// One past q'<open>...<close>' that starts at `i` (the q).
qsizetype EndOfAlternative(QStringView sql, qsizetype i)
{
    const qsizetype n = sql.size();
    const QChar close = ClosingOf(sql[i + 2]);
    for (qsizetype j = i + 3; j + 1 < n; ++j)
        if (sql[j] == close && sql[j + 1] == u'\'')
            return j + 2;
    return n;
}

} // namespace

std::vector<SqlToken> ScanSql(QStringView sql)
{
    std::vector<SqlToken> tokens;
    const qsizetype n = sql.size();
    int depth = 0;
    qsizetype i = 0;
    const auto add = [&](SqlTokenKind kind, qsizetype end, int at) {
        tokens.push_back({kind, i, end, at});
        i = end;
    };
    while (i < n) {
        const QChar c = sql[i];
        const QChar next = i + 1 < n ? sql[i + 1] : QChar();
        if (c.isSpace()) {
            ++i;
        } else if ((c == u'q' || c == u'Q') && next == u'\'' && i + 2 < n) {
            add(SqlTokenKind::String, EndOfAlternative(sql, i), depth);
        } else if (c == u'\'') {
            add(SqlTokenKind::String, EndOfQuoted(sql, i, c), depth);
        } else if (c == u'"') {
            add(SqlTokenKind::QuotedName, EndOfQuoted(sql, i, c), depth);
        } else if (c == u'-' && next == u'-') {
            const qsizetype lineBreak = sql.indexOf(u'\n', i + 2);
            add(SqlTokenKind::LineComment, lineBreak < 0 ? n : lineBreak, depth);
        } else if (c == u'/' && next == u'*') {
            const qsizetype close = sql.indexOf(u"*/", i + 2);
            add(SqlTokenKind::BlockComment, close < 0 ? n : close + 2, depth);
        } else if (c == u':' && IsNameStart(next)) {
            qsizetype j = i + 2;
            while (j < n && IsWordChar(sql[j]))
                ++j;
            add(SqlTokenKind::Parameter, j, depth);
        } else if (IsWordChar(c)) {
            qsizetype j = i + 1;
            while (j < n && IsWordChar(sql[j]))
                ++j;
            add(SqlTokenKind::Word, j, depth);
        } else if (c == u'(') {
            add(SqlTokenKind::Symbol, i + 1, depth++);
        } else if (c == u')') {
            if (depth > 0)
                --depth;
            add(SqlTokenKind::Symbol, i + 1, depth);
        } else {
            add(SqlTokenKind::Symbol, i + 1, depth);
        }
    }
    return tokens;
}

qsizetype FindTopLevelWord(QStringView sql, QStringView word)
{
    for (const SqlToken &t : ScanSql(sql))
        if (t.kind == SqlTokenKind::Word && t.depth == 0 && t.end - t.begin == word.size()
            && sql.mid(t.begin, t.end - t.begin).compare(word, Qt::CaseInsensitive) == 0)
            return t.begin;
    return -1;
}

bool EndsInLineComment(QStringView sql)
{
    const std::vector<SqlToken> tokens = ScanSql(sql);
    return !tokens.empty() && tokens.back().kind == SqlTokenKind::LineComment && tokens.back().end == sql.size();
}

} // namespace db
