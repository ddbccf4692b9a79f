#pragma once
// Private: a plain modify statement rewritten for one row under UpdateMode::WhereChanged, so that it
// sets only the fields the row changed and finds the row only while each of their columns still
// holds the value read (or already holds the value written: then nothing is overwritten).

#include <optional>
#include <vector>

#include <QString>

namespace db::detail {

// "UPDATE <table> SET <column> = :<param>, ... WHERE <condition>" and nothing else at its level.
struct PlainUpdate
{
    struct Assignment
    {
        QString column;       // as written; a quoted name keeps its quotes
        QString param;        // upper case, without the colon
    };
    QString table;
    std::vector<Assignment> sets;
    QString condition;        // the text after WHERE
};

// The statement's parts, or nothing when it has another form: a procedure, an expression or a
// qualified column assigned, no WHERE, a PLAN, ORDER, ROWS or RETURNING clause.
std::optional<PlainUpdate> ParsePlainUpdate(const QString &sql);

enum class Assigned { Left, Set, SetAndCompared };

// The statement for one row: the assignments marked Set or SetAndCompared, and for each one marked
// SetAndCompared the condition that its column holds :OLD_<param> or :<param>, NULL-safe. At least
// one assignment must be kept.
QString ChangedUpdate(const PlainUpdate &update, const std::vector<Assigned> &assigned);

} // namespace db::detail
