#include "db/statements.h"

#include "db/dataset.h"

namespace db {

namespace {

template <typename Statement> void Bind(Statement &statement, ParamValues params)
{
    for (const auto &[name, value] : params)
        statement.ParamByName(name) = value;
}

} // namespace

int ExecSql(Database &database, Transaction &transaction, const QString &sql, ParamValues params)
{
    Dataset q(database, transaction);
    q.SetSQL(sql);
    Bind(q, params);
    q.ExecSQL();
    return q.RowsAffected();
}

QVariant ReadValue(Database &database, Transaction &transaction, const QString &sql, ParamValues params)
{
    Dataset q(database, transaction);
    q.SetSQL(sql);
    Bind(q, params);
    q.Open();
    return q.IsEmpty() ? QVariant() : q.Fields(0).Value();
}

QVariant ExecProcedure(Database &database, Transaction &transaction, const QString &name, ParamValues inputs,
                       const QString &output)
{
    StoredProc sp(database, transaction);
    sp.SetStoredProcName(name);
    Bind(sp, inputs);
    sp.ExecProc();
    return output.isEmpty() ? QVariant() : sp.ParamByName(output).Value();
}

} // namespace db
