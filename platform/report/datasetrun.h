#pragma once
// What a report run does to the datasets it reads, and undoes afterwards.

#include <vector>

#include <QString>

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
    // Opens a dataset left closed, its master first.
    void Open(db::Dataset *dataset);
    // Whether the run opened it: nobody else sees its rows, so it may be read in any way.
    bool OpenedByRun(const db::Dataset *dataset) const;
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
    };
    Saved *find(const db::Dataset *dataset);
    void keep(db::Dataset *dataset);
    std::vector<Saved> saved_;
};

} // namespace report
