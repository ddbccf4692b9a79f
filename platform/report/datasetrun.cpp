#include "report/datasetrun.h"

#include <exception>

#include "report/error.h"

namespace report {

DatasetRun::~DatasetRun()
{
    try {
        Restore();
    } catch (...) {
        // Only reached while a run is failing: its own error is the one the user is told.
    }
}

DatasetRun::Saved *DatasetRun::find(const db::Dataset *dataset)
{
    for (Saved &s : saved_)
        if (s.dataset == dataset)
            return &s;
    return nullptr;
}

void DatasetRun::Take(db::Dataset *dataset, const QString &name)
{
    if (!dataset)
        return;
    const db::DatasetState state = dataset->State();
    if (state == db::DatasetState::Edit || state == db::DatasetState::Insert)
        throw Error(QStringLiteral("El conjunto de datos «%1» tiene cambios sin grabar").arg(name));
    keep(dataset);
}

// A master the template does not name is not moved by the run, only opened when closed: it is kept
// for putting back, whatever its state.
void DatasetRun::keep(db::Dataset *dataset)
{
    if (find(dataset))
        return;
    if (db::Dataset *master = dataset->DataSource())
        keep(master);
    saved_.push_back({dataset, dataset->Active(), dataset->GetBookmark(), dataset->RecNo()});
    dataset->DisableControls();
}

void DatasetRun::Open(db::Dataset *dataset)
{
    if (!dataset || dataset->Active())
        return;
    if (dataset->DataSource())
        Open(dataset->DataSource());
    dataset->Open();
}

bool DatasetRun::OpenedByRun(const db::Dataset *dataset) const
{
    for (const Saved &s : saved_)
        if (s.dataset == dataset)
            return !s.wasActive;
    return false;
}

void DatasetRun::Restore()
{
    std::exception_ptr first;
    auto attempt = [&first](auto &&step) {
        try {
            step();
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    };
    // Details first, so that closing a master does not make a detail the run opened read again.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
        if (!it->wasActive)
            attempt([&] { it->dataset->Close(); });
    // Masters first: once a master is back on its row and repaints, its details follow it, and only
    // then can they be put back on theirs.
    for (Saved &s : saved_) {
        // Moving a dataset posts an edit: one the run never moved is left alone.
        if (s.wasActive && s.dataset->Active() && s.dataset->GetBookmark() != s.bookmark)
            attempt([&] {
                if (s.dataset->BookmarkValid(s.bookmark))
                    s.dataset->GotoBookmark(s.bookmark);
                else if (s.recNo > 0 && s.recNo <= s.dataset->RecordCount())
                    s.dataset->SetRecNo(s.recNo);
            });
        attempt([&] { s.dataset->EnableControls(); });
    }
    saved_.clear();
    if (first)
        std::rethrow_exception(first);
}

} // namespace report
