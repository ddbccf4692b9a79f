#pragma once
// One transaction over any number of databases: read committed, record version, no wait.
// A hard commit (Commit, SetActive(false), a database closing) ends every cursor: the open datasets
// fetch their remaining rows first, so that none loses rows.

#include <memory>
#include <vector>

namespace db {

class Database;
class Dataset;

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

    // Over every connected database of the list. A database connected or added while the
    // transaction is active is taken in by a hard commit and a new start.
    void StartTransaction();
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
    friend class Dataset;
    void databaseClosing(Database &database);
    void databaseOpened(Database &database);
    void beforeHardCommit();
    void remember(Dataset *dataset);
    void forget(Dataset *dataset);

    std::unique_ptr<Impl> d;
    std::vector<Database *> databases_;
    std::vector<Database *> covered_;    // the databases the running transaction was started over
    std::vector<Dataset *> datasets_;    // the open datasets on this transaction
};

} // namespace db
