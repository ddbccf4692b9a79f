#pragma once
// One statement run and done, for the many places that need a single write, a single value or a
// procedure's output and no dataset of their own.

#include <initializer_list>
#include <utility>

#include <QString>
#include <QVariant>

namespace db {

class Database;
class Transaction;

// Parameters by name, bound before the statement runs.
using ParamValues = std::initializer_list<std::pair<QString, QVariant>>;

// Runs a statement that returns no rows; the number of rows it touched.
int ExecSql(Database &database, Transaction &transaction, const QString &sql, ParamValues params = {});

// The first column of the first row; a null value when there is no row.
QVariant ReadValue(Database &database, Transaction &transaction, const QString &sql, ParamValues params = {});

// Runs the stored procedure with the given inputs; the value of its output `output` (a null value
// when no output is named).
QVariant ExecProcedure(Database &database, Transaction &transaction, const QString &name, ParamValues inputs = {},
                       const QString &output = {});

} // namespace db
