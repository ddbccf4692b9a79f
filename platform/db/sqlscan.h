#pragma once
// One reading of Firebird SQL text for every tool that looks into a statement: the named-parameter
// rewrite and the search helpers that place a condition. Quoted texts, q'...' strings, quoted names
// and comments are told apart from words, so that nothing inside them is taken for a keyword or a
// parameter.

#include <vector>

#include <QString>
#include <QStringView>

namespace db {

enum class SqlTokenKind {
    Word,           // a keyword, name or number: letters, digits, "_" and "$"
    Parameter,      // ":name"; the token spans the colon too
    String,         // '...' with doubled quotes, or q'{...}' with any of () [] {} <> or one repeated character
    QuotedName,     // "..." with doubled quotes (a string in dialect 1; either way nothing inside counts)
    LineComment,    // "--" up to, not including, the line break
    BlockComment,   // "/* ... */"
    Symbol          // any other character but blanks: one token each
};

struct SqlToken
{
    SqlTokenKind kind;
    qsizetype begin;     // first character
    qsizetype end;       // one past the last; an unclosed string or comment runs to the end of the text
    int depth;           // parentheses open around the token; 0 is the statement's own level
};

// Every token of the text in order; blanks between tokens are not tokens. A closing parenthesis
// has the depth of the text around it, as its opening one has.
std::vector<SqlToken> ScanSql(QStringView sql);

// Where the first top-level `word` (whole word, any case) starts, or -1.
qsizetype FindTopLevelWord(QStringView sql, QStringView word);

// Whether the text ends inside a "--" comment, so that anything appended on the same line is lost.
bool EndsInLineComment(QStringView sql);

} // namespace db
