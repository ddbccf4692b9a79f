#include "db/transaction.h"

#include <algorithm>

#include <QtGlobal>

#include "db/database.h"
#include "db/dataset.h"
#include "db/error.h"
#include "src/handles.h"
#include "src/status.h"

namespace db {

namespace {

// The transaction-existence block isc_start_multiple takes, one per database.
struct Teb
{
    isc_db_handle *database;
    int tpbLength;
    const char *tpb;
};

const char kTpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};

template <typename T> bool Holds(const std::vector<T *> &list, const T *item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

} // namespace

Transaction::Transaction() : d(std::make_unique<Impl>()) {}

Transaction::~Transaction()
{
    if (d->handle) {
        try {
            beforeHardCommit();
        } catch (const Error &e) {
            qWarning("Fetching the rows of an open dataset before the final commit: %s", e.what());
        }
        ISC_STATUS_ARRAY status;
        isc_commit_transaction(status, &d->handle);
        d->handle = 0;
    }
    for (Dataset *dataset : datasets_)
        dataset->transactionGone();
    for (Database *database : databases_)
        database->detachTransaction(this);
}

void Transaction::AddDatabase(Database &database)
{
    if (!Holds(databases_, &database))
        databases_.push_back(&database);
    database.attachTransaction(this);
    if (database.Connected())
        databaseOpened(database);
}

void Transaction::RemoveDatabase(Database &database)
{
    databases_.erase(std::remove(databases_.begin(), databases_.end(), &database), databases_.end());
    database.detachTransaction(this);
}

void Transaction::SetDefaultDatabase(Database &database)
{
    AddDatabase(database);
    std::stable_partition(databases_.begin(), databases_.end(), [&](Database *db) { return db == &database; });
}

bool Transaction::Active() const { return d->handle != 0; }

void Transaction::StartTransaction()
{
    if (Active())
        throw Misuse(QStringLiteral("Transaction is already active"), QStringLiteral("starting a transaction"));
    std::vector<Teb> teb;
    std::vector<Database *> covered;
    for (Database *database : databases_)
        if (database->Connected()) {
            teb.push_back({&database->impl().handle, int(sizeof kTpb), kTpb});
            covered.push_back(database);
        }
    if (teb.empty())
        throw Misuse(QStringLiteral("No database is connected"), QStringLiteral("starting a transaction"));
    ISC_STATUS_ARRAY status;
    isc_start_multiple(status, &d->handle, short(teb.size()), teb.data());
    if (status[0] == 1 && status[1] != 0) {
        d->handle = 0;
        detail::Check(status, QStringLiteral("starting a transaction"));
    }
    covered_ = std::move(covered);
}

void Transaction::EnsureActive()
{
    if (!Active())
        StartTransaction();
}

void Transaction::SetActive(bool active)
{
    if (active && !Active())
        StartTransaction();
    else if (!active && Active())
        Commit();
}

void Transaction::beforeHardCommit()
{
    for (Dataset *dataset : std::vector<Dataset *>(datasets_))
        dataset->beforeHardCommit();
}

void Transaction::Commit()
{
    if (!Active())
        return;
    beforeHardCommit();
    ISC_STATUS_ARRAY status;
    isc_commit_transaction(status, &d->handle);
    detail::Check(status, QStringLiteral("committing"));
    d->handle = 0;
    covered_.clear();
}

void Transaction::CommitRetaining()
{
    if (!Active())
        return;
    ISC_STATUS_ARRAY status;
    isc_commit_retaining(status, &d->handle);
    detail::Check(status, QStringLiteral("committing"));
}

void Transaction::databaseClosing(Database &database)
{
    // Values not read yet (blobs) cannot be read once the database is gone.
    for (Dataset *dataset : std::vector<Dataset *>(datasets_))
        dataset->databaseClosing(database);
    Commit();
}

void Transaction::databaseOpened(Database &database)
{
    // The running transaction does not know the new attachment: any use of it there would be refused.
    if (!Active() || Holds(covered_, &database))
        return;
    Commit();
    StartTransaction();
}

void Transaction::remember(Dataset *dataset)
{
    if (!Holds(datasets_, dataset))
        datasets_.push_back(dataset);
    dataset->registered_ = true;
}

void Transaction::forget(Dataset *dataset)
{
    datasets_.erase(std::remove(datasets_.begin(), datasets_.end(), dataset), datasets_.end());
    dataset->registered_ = false;
}

} // namespace db
