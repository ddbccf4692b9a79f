#pragma once
// A connection to one database file: embedded for a plain path, through the server for host:path.

#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QVariant>

namespace db {

class Transaction;

class Database
{
public:
    Database();
    ~Database();                 // detaches; never throws
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // "host:path", "host/port:path" (server) or "/path" (embedded engine).
    void SetDatabaseName(const QString &name) { databaseName_ = name; }
    const QString &DatabaseName() const { return databaseName_; }
    void SetUserName(const QString &user) { userName_ = user; }
    void SetPassword(const QString &password) { password_ = password; }
    void SetDefaultTransaction(Transaction *transaction) { defaultTransaction_ = transaction; }
    Transaction *DefaultTransaction() const { return defaultTransaction_; }

    // Runs just before each connection: the place to set the file name.
    std::function<void(Database &)> BeforeConnect;
    // Runs for each table (and key, or null for any row) a kept savepoint wrote (see Savepoint::Writes).
    std::function<void(const QString &table, const QVariant &key)> Changed;

    void Open();
    // Commits every active transaction over this database first, then detaches.
    void Close();
    bool Connected() const;

    // Increases on every connection, so that prepared statements of an earlier one are never reused.
    unsigned Generation() const { return generation_; }

    // Runs one statement with no parameters and no result in the given transaction.
    void ExecuteImmediate(Transaction &transaction, const QString &sql);

    struct Impl;
    Impl &impl() { return *d; }

private:
    friend class Transaction;
    void attachTransaction(Transaction *t);
    void detachTransaction(Transaction *t);

    std::unique_ptr<Impl> d;
    std::vector<Transaction *> transactions_;
    QString databaseName_;
    QString userName_ = QStringLiteral("SYSDBA");
    QString password_;
    Transaction *defaultTransaction_ = nullptr;
    unsigned generation_ = 0;
};

// Creates an empty dialect-1 UTF8 database file (the tests' and tools' own use; the program never does).
void CreateDatabase(const QString &name, const QString &user, const QString &password);

// The client library takes SIGTERM and SIGINT for itself at its first connection, and its shutdown
// leaves the connections unusable under a program that runs on. Once this is set (in the thread of
// the application's event loop), the program keeps those signals, after every connection too, and
// the event loop runs `request` for each, so that the program closes in its own order.
void OnTerminationRequest(std::function<void()> request);

} // namespace db
