#pragma once
// A savepoint held for a scope: what is written while it lives is undone when it goes without
// Release(), so an error thrown half way leaves nothing of that work, while the transaction and
// whatever else it holds go on.

#include <QString>

namespace db {

class Database;
class Transaction;

class Savepoint
{
public:
    // Starts the transaction when it is not active. Throws db::Error when the engine refuses.
    Savepoint(Database &database, Transaction &transaction, const QString &name);
    ~Savepoint();                // rolls back to it unless released; never throws
    Savepoint(const Savepoint &) = delete;
    Savepoint &operator=(const Savepoint &) = delete;
    // Keeps the work: the savepoint is released. Throws db::Error when the engine refuses.
    void Release();

private:
    Database &database_;
    Transaction &transaction_;
    QString name_;
    bool released_ = false;
};

} // namespace db
