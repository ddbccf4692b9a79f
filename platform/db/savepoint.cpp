#include "db/savepoint.h"

#include <QDebug>

#include "db/database.h"
#include "db/error.h"
#include "db/transaction.h"

namespace db {

Savepoint::Savepoint(Database &database, Transaction &transaction, const QString &name)
    : database_(database), transaction_(transaction), name_(name)
{
    transaction_.EnsureActive();
    database_.ExecuteImmediate(transaction_, QStringLiteral("SAVEPOINT ") + name_);
}

Savepoint::~Savepoint()
{
    if (released_)
        return;
    try {
        database_.ExecuteImmediate(transaction_, QStringLiteral("ROLLBACK TO SAVEPOINT ") + name_);
        database_.ExecuteImmediate(transaction_, QStringLiteral("RELEASE SAVEPOINT ") + name_);
    } catch (const Error &e) {
        // A lost connection takes the savepoint and the uncommitted work with it.
        qWarning() << "savepoint" << name_ << e.Message();
    }
}

void Savepoint::Release()
{
    database_.ExecuteImmediate(transaction_, QStringLiteral("RELEASE SAVEPOINT ") + name_);
    released_ = true;
}

} // namespace db
