#include "report/datasetrun.h"

#include <exception>

#include <QRegularExpression>

#include "db/error.h"
#include "report/error.h"

namespace report {

QString NarrowedSql(const QString &sql, const QStringList &columns)
{
    static const QRegularExpression bare(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    static const QRegularExpression select(QStringLiteral("^select\\s"), QRegularExpression::CaseInsensitiveOption);
    if (columns.isEmpty())
        return {};
    QStringList names;
    for (const QString &c : columns) {
        // Dialect 1 reads "NAME" as a text, so a name with blanks or odd letters cannot be listed.
        if (!bare.match(c).hasMatch())
            return {};
        if (!names.contains(c.toUpper()))
            names << c.toUpper();
    }
    QString inner = sql.trimmed();
    while (inner.endsWith(u';'))
        inner = inner.chopped(1).trimmed();
    if (!select.match(inner).hasMatch())
        return {};
    // The inner statement on lines of its own: a trailing "--" comment must not swallow the ")".
    return QStringLiteral("select %1 from (\n%2\n)").arg(names.join(QStringLiteral(", ")), inner);
}

bool CanNarrow(db::Dataset &dataset)
{
    if (dynamic_cast<db::Table *>(&dataset))
        return false;
    if (dataset.BeforeOpen || dataset.AfterOpen || dataset.BeforeScroll || dataset.AfterScroll || dataset.OnCalcFields)
        return false;
    for (int i = 0; i < dataset.FieldCount(); ++i)
        if (dataset.Fields(i).Calculated())
            return false;
    return true;
}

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
    saved_.push_back({dataset, dataset->Active(), dataset->GetBookmark(), dataset->RecNo(), {}, false});
    dataset->DisableControls();
}

void DatasetRun::Open(db::Dataset *dataset)
{
    if (!dataset || dataset->Active())
        return;
    if (dataset->DataSource())
        Open(dataset->DataSource());
    Saved *saved = find(dataset);
    if (saved && !saved->wasActive)
        openAsPlanned(*saved);
    else
        dataset->Open();
}

void DatasetRun::openAsPlanned(Saved &saved)
{
    db::Dataset &d = *saved.dataset;
    const auto plan = plans_.find(&d);
    if (plan == plans_.end()) {
        d.Open();
        return;
    }
    saved.forwardOnly = plan->second.forwardOnly;
    d.SetUniDirectional(saved.forwardOnly);
    const QString narrowed = CanNarrow(d) ? NarrowedSql(d.SQL(), plan->second.columns) : QString();
    if (!narrowed.isEmpty()) {
        saved.sql = d.SQL();
        d.SetSQL(narrowed);     // the parameters keep their values: their names stay
        try {
            d.Open();
            return;
        } catch (const db::Error &) {
            // A statement that cannot be a derived table (a column named twice, a lock clause):
            // read whole, as the caller wrote it.
            d.SetSQL(saved.sql);
            saved.sql.clear();
        }
    }
    d.Open();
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
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->wasActive)
            continue;
        attempt([&] { it->dataset->Close(); });
        if (!it->sql.isEmpty())
            attempt([&] { it->dataset->SetSQL(it->sql); });
        if (it->forwardOnly)
            attempt([&] { it->dataset->SetUniDirectional(false); });
    }
    // Masters first: once a master is back on its row and repaints, its details follow it, and only
    // then can they be put back on theirs.
    for (Saved &s : saved_) {
        // Moving a dataset posts an edit: one the run never moved is left alone. A caller's own
        // forward-only dataset cannot go back.
        if (s.wasActive && s.dataset->Active() && !s.dataset->UniDirectional() && s.dataset->GetBookmark() != s.bookmark)
            attempt([&] {
                if (s.dataset->BookmarkValid(s.bookmark))
                    s.dataset->GotoBookmark(s.bookmark);
                else if (s.recNo > 0)
                    s.dataset->SetRecNo(s.recNo);   // a detail read again: its rows are new, their order is not
            });
        attempt([&] { s.dataset->EnableControls(); });
    }
    saved_.clear();
    plans_.clear();
    if (first)
        std::rethrow_exception(first);
}

} // namespace report
