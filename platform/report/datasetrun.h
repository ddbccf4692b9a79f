#pragma once
// What a report run does to the datasets it reads, and undoes afterwards.

#include <map>
#include <vector>

#include <QString>
#include <QStringList>

#include "db/dataset.h"

namespace report {

// The datasets of one run. Each is refused when it holds unsaved changes (moving it would post them),
// is held still on screen while the run moves it, and is put back as it was found: on its row, or
// closed when the run opened it. Put back also when the run fails, by the destructor.
class DatasetRun
{
public:
    DatasetRun() = default;
    DatasetRun(const DatasetRun &) = delete;
    DatasetRun &operator=(const DatasetRun &) = delete;
    ~DatasetRun();

    // Throws Error naming `name` when the dataset is in edit or insert state. Its master is taken
    // first: masters are put back before their details, which follow them.
    void Take(db::Dataset *dataset, const QString &name);
    // How the run reads a dataset that it opens itself: only `columns` (all when empty), and forward
    // only, releasing the rows behind, when nothing in the template goes back over it.
    struct Reading
    {
        QStringList columns;
        bool forwardOnly = false;
    };
    void Plan(db::Dataset *dataset, Reading reading) { plans_[dataset] = std::move(reading); }
    // Opens a dataset left closed, its master first, as planned. A statement that cannot be read in
    // fewer columns is read whole.
    void Open(db::Dataset *dataset);
    // Every dataset back as it was and its controls painting again; the first failure is thrown after
    // all have been put back.
    void Restore();

private:
    struct Saved
    {
        db::Dataset *dataset;
        bool wasActive;
        db::Bookmark bookmark;
        int recNo;
        QString sql;            // the caller's statement, while the run reads another
        bool forwardOnly = false;
    };
    Saved *find(const db::Dataset *dataset);
    void keep(db::Dataset *dataset);
    void openAsPlanned(Saved &saved);
    std::vector<Saved> saved_;
    std::map<const db::Dataset *, Reading> plans_;
};

// The statement that reads only `columns` of `sql`'s rows, in its order and with its parameters;
// empty when `sql` is not a plain select or a name cannot be written bare in dialect 1.
QString NarrowedSql(const QString &sql, const QStringList &columns);
// Whether the run may read the dataset in fewer columns: nothing but the template reads its fields
// (no event, no calculated field), and its statement is its own (not a table's).
bool CanNarrow(db::Dataset &dataset);

} // namespace report
