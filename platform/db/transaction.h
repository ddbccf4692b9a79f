#pragma once
// One transaction over any number of databases: read committed, record version, no wait.

#include <memory>
#include <vector>

namespace db {

class Database;

class Transaction
{
public:
    Transaction();
    ~Transaction();              // commits when still active; never throws
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void AddDatabase(Database &database);
    void RemoveDatabase(Database &database);
    Database *DefaultDatabase() const { return databases_.empty() ? nullptr : databases_.front(); }
    void SetDefaultDatabase(Database &database);

    void StartTransaction();     // over every connected database of the list
    bool Active() const;
    // Deactivating commits: nothing in this program is ever rolled back.
    void SetActive(bool active);
    void Commit();
    // Makes the work durable and visible while keeping the transaction open.
    void CommitRetaining();
    // Starts the transaction if it is not active (datasets call this before any work).
    void EnsureActive();

    struct Impl;
    Impl &impl() { return *d; }

private:
    friend class Database;
    void databaseClosing(Database &database);

    std::unique_ptr<Impl> d;
    std::vector<Database *> databases_;
};

} // namespace db
