// Writing rows through the update statements: one at a time, or many in a block, and the cached
// updates applied all together or given back.
#include "db/dataset.h"

#include <algorithm>

#include "db/database.h"
#include "db/error.h"
#include "db/savepoint.h"
#include "db/transaction.h"
#include "src/batch.h"
#include "src/dataset_p.h"

namespace db {

namespace {

// Fewer rows than this are written one by one: a block's preparation would cost more than it saves.
constexpr size_t kFewestInBlock = 8;
// Statements kept for the sets of fields changed together; a form rarely has more.
constexpr size_t kMostChangedModifies = 16;

// Whether a field holds what was read: a null is only itself, and texts compare blank-padded, as
// the engine compares them (a CHAR arrives padded, the same text typed does not).
bool SameAsRead(const QVariant &now, const QVariant &read)
{
    if (now.isNull() || read.isNull())
        return now.isNull() == read.isNull();
    if (now.typeId() == QMetaType::QString && read.typeId() == QMetaType::QString) {
        const auto unpadded = [](const QString &t) {
            qsizetype n = t.size();
            while (n > 0 && t.at(n - 1) == u' ')
                --n;
            return QStringView(t).left(n);
        };
        const QString a = now.toString();
        const QString b = read.toString();
        return unpadded(a) == unpadded(b);
    }
    return now == read;
}

} // namespace

bool Dataset::UpdatesPending() const
{
    // A row still being edited is not pending: only what was posted to the cache is.
    return !st_->changes.empty() || !st_->deleted.empty();
}

void Dataset::shiftChanges(int at, int by)
{
    for (Extra *e : st_->changes)
        if (e->at > at || (by > 0 && e->at == at))
            e->at += by;
}

void Dataset::forgetChange(const Row &r)
{
    auto &changes = st_->changes;
    changes.erase(std::remove(changes.begin(), changes.end(), r.extra.get()), changes.end());
}

std::vector<QVariant> Dataset::bindValues(const Row &r, const QStringList &names) const
{
    std::vector<QVariant> values;
    values.reserve(size_t(names.size()));
    auto *self = const_cast<Dataset *>(this);
    const auto old = [&](int s) {
        return r.extra && s < int(r.extra->original.size()) ? r.extra->original[size_t(s)] : value(r, s);
    };
    for (const QString &name : names) {
        Field *f = self->FindField(name);
        if (!f && name.startsWith(QLatin1String("OLD_")))
            if (Field *base = self->FindField(name.mid(4))) {
                values.push_back(old(slot(base->Index())));
                continue;
            }
        if (f) {
            values.push_back(value(r, slot(f->Index())));
            continue;
        }
        if (const Param *p = self->FindParam(name)) {
            values.push_back(p->Value());
            continue;
        }
        throw Misuse(QStringLiteral("No field for parameter '%1'").arg(name));
    }
    return values;
}

Prepared &Dataset::prepareWrite(UpdateStatus kind)
{
    const QString &sql = kind == UpdateStatus::Inserted ? insertSql_ : kind == UpdateStatus::Deleted ? deleteSql_ : modifySql_;
    if (sql.trimmed().isEmpty())
        throw Misuse(QStringLiteral("The dataset has no statement to write this change"), sql_);
    Prepared &p = kind == UpdateStatus::Inserted ? st_->insert : kind == UpdateStatus::Deleted ? st_->remove : st_->modify;
    p.prepare(sql);
    return p;
}

Prepared *Dataset::prepareChangedModify(const Row &r, bool &nothingChanged)
{
    nothingChanged = false;
    Storage &s = *st_;
    if (s.plainSource != modifySql_ || modifySql_.isEmpty()) {
        s.plainSource = modifySql_;
        s.plain = detail::ParsePlainUpdate(modifySql_);
        s.changedModify.clear();
    }
    if (!s.plain)
        return nullptr;
    const bool read = r.extra && !r.extra->original.empty();
    std::vector<detail::Assigned> assigned;
    assigned.reserve(s.plain->sets.size());
    bool any = false;
    for (const detail::PlainUpdate::Assignment &a : s.plain->sets) {
        const Field *f = FindField(a.param);
        detail::Assigned how = detail::Assigned::Set;    // a parameter of the dataset's own: always written
        if (f && !f->Calculated()) {
            const int at = slot(f->Index());
            const bool changed = !read || size_t(at) >= r.extra->original.size()
                || !SameAsRead(value(r, at), r.extra->original[size_t(at)]);
            how = changed ? detail::Assigned::SetAndCompared : detail::Assigned::Left;
        }
        any = any || how != detail::Assigned::Left;
        assigned.push_back(how);
    }
    if (!any) {
        nothingChanged = true;
        return nullptr;
    }
    const QString sql = detail::ChangedUpdate(*s.plain, assigned);
    auto found = s.changedModify.find(sql);
    if (found == s.changedModify.end()) {
        if (s.changedModify.size() >= kMostChangedModifies)
            s.changedModify.clear();
        found = s.changedModify.emplace(sql, std::make_unique<Prepared>(*database_, *transaction_)).first;
    }
    found->second->prepare(sql);
    return found->second.get();
}

void Dataset::writeRow(const Row &r, UpdateStatus kind)
{
    writing_ = r.id;
    Prepared *changed = nullptr;
    if (kind == UpdateStatus::Modified && updateMode_ == UpdateMode::WhereChanged) {
        bool nothingChanged = false;
        changed = prepareChangedModify(r, nothingChanged);
        if (nothingChanged)
            return;
    }
    Prepared &p = changed ? *changed : prepareWrite(kind);
    const QString &sql = p.source;
    p.statement.Execute(bindValues(r, p.names));
    // Keyed by the values as read: no row means another workstation deleted it or changed its key.
    // Only a plain UPDATE or DELETE counts its rows; a procedure's own work is not seen here.
    if (kind != UpdateStatus::Inserted && p.statement.IsUpdateOrDelete() && p.statement.RowsAffected() == 0)
        throw Error::RecordChanged(sql);
}

detail::Statement *Dataset::block(UpdateStatus kind, int rows)
{
    Prepared &single = prepareWrite(kind);
    auto &blocks = st_->blocks;
    // One block of each size a run of rows needs: the full one and the last run's.
    const int full = detail::RowsPerBlock(single.statement);
    for (auto it = blocks.begin(); it != blocks.end();)
        it = it->first.first == int(kind) && it->first.second != rows && it->first.second != full ? blocks.erase(it)
                                                                                                  : std::next(it);
    Storage::Block &b = blocks[{int(kind), rows}];
    if (b.source == single.source && single.statement.PreparedFor(single.parsed))
        return b.statement.get();
    b.source = single.source;
    b.statement.reset();
    const QString text = detail::BlockOf(single.source, single.statement, rows, single.statement.IsUpdateOrDelete());
    if (text.isEmpty())
        return nullptr;
    auto statement = std::make_unique<detail::Statement>(*database_, *transaction_);
    try {
        statement->Prepare(text, single.source);
    } catch (const Error &e) {
        // The engine refuses a request of more than 256 table references: a statement that names
        // many tables goes row by row.
        qWarning("Rows written one by one: %s", e.what());
        return nullptr;
    }
    b.statement = std::move(statement);
    return b.statement.get();
}

void Dataset::writeRows(const std::vector<const Row *> &rows, UpdateStatus kind)
{
    size_t done = 0;
    // Under WhereChanged each row has the statement of the fields it changed.
    const bool eachItsOwn = kind == UpdateStatus::Modified && updateMode_ == UpdateMode::WhereChanged;
    if (rows.size() >= kFewestInBlock && !eachItsOwn) {
        Prepared &single = prepareWrite(kind);
        const size_t most = size_t(detail::RowsPerBlock(single.statement));
        while (rows.size() - done >= kFewestInBlock) {
            const size_t n = std::min(most, rows.size() - done);
            detail::Statement *b = block(kind, int(n));
            if (!b)
                break;
            std::vector<QVariant> values;
            values.reserve(n * size_t(single.names.size()));
            for (size_t i = done; i < done + n; ++i)
                for (QVariant &v : bindValues(*rows[i], single.names))
                    values.push_back(std::move(v));
            // A refusal of the engine inside a block is known by the block only: its first row stands for it.
            writing_ = rows[done]->id;
            b->Execute(values);
            std::vector<QVariant> refused;
            b->Fetch(refused);
            if (!refused.empty() && refused[0].toInt() >= 0) {
                writing_ = rows[done + size_t(refused[0].toInt())]->id;
                throw Error::RecordChanged(single.source);
            }
            done += n;
        }
    }
    for (; done < rows.size(); ++done)
        writeRow(*rows[done], kind);
}

std::vector<QVariant> Dataset::refreshedValues(const Row &r)
{
    if (refreshSql_.trimmed().isEmpty())
        return {};
    Prepared &p = st_->refresh;
    p.prepare(refreshSql_);
    p.statement.Execute(bindValues(r, p.names));
    std::vector<QVariant> values = r.extra->values;
    std::vector<QVariant> fetched;
    if (p.statement.Fetch(fetched)) {
        const auto &columns = p.statement.Columns();
        for (size_t i = 0; i < columns.size(); ++i)
            if (Field *f = FindField(columns[i].name); f && !f->Calculated())
                values[size_t(f->Index())] = fetched[i];
    }
    p.statement.CloseCursor();
    return values;
}

void Dataset::ApplyUpdates()
{
    checkActive("apply updates");
    CheckBrowseMode();
    if (!UpdatesPending())
        return;
    Storage &s = *st_;
    // A row inserted while the cursor is open would be fetched again when the cursor reaches it.
    if (!AllFetched() && std::any_of(s.changes.begin(), s.changes.end(), [](const Extra *e) {
            return e->status == UpdateStatus::Inserted;
        }))
        fetchRest();
    // All or nothing: a refused row undoes the rows written before it, and the cache stays as it was.
    Savepoint savepoint(*database_, *transaction_, QStringLiteral("DATASET_APPLY"));
    for (const QString &table : announced_)
        savepoint.Writes(table);
    if (!s.deleted.empty())
        for (const QString &table : announcedOnDelete_)
            savepoint.Writes(table);
    std::vector<std::vector<QVariant>> refreshed(s.changes.size());
    const bool refreshes = !refreshSql_.trimmed().isEmpty();
    try {
        std::vector<const Row *> run;
        for (const Storage::Gone &g : s.deleted)
            run.push_back(&g.row);
        writeRows(run, UpdateStatus::Deleted);
        // In the order made; rows of one kind in a row go together, unless each must be read back.
        for (size_t i = 0; i < s.changes.size();) {
            const UpdateStatus kind = s.changes[i]->status;
            run.clear();
            size_t end = i;
            for (; end < s.changes.size() && s.changes[end]->status == kind; ++end)
                run.push_back(&row(s.changes[end]->at));
            if (refreshes) {
                for (size_t k = i; k < end; ++k) {
                    writeRow(*run[k - i], kind);
                    refreshed[k] = refreshedValues(*run[k - i]);
                }
            } else {
                writeRows(run, kind);
            }
            i = end;
        }
    } catch (...) {
        refusedRow_ = writing_;
        throw;
    }
    savepoint.Keep();
    refusedRow_ = 0;
    const std::vector<Extra *> written = std::move(s.changes);
    s.changes.clear();
    s.deleted.clear();
    for (size_t i = 0; i < written.size(); ++i) {
        Extra *e = written[i];
        if (!refreshed[i].empty())
            e->values = std::move(refreshed[i]);
        e->status = UpdateStatus::Unmodified;
        e->original.clear();
        calculate(row(e->at));
        emitRowChanged(e->at);
    }
    // Once the cache holds what was written: a follower of this very dataset finds nothing pending.
    savepoint.Announce();
}

void Dataset::CancelUpdates()
{
    if (!Active())
        return;
    if (Editing(state_))
        Cancel();
    Storage &s = *st_;
    refusedRow_ = 0;
    const Bookmark keep = GetBookmark();
    // Deletes go back after the row each followed, the latest first, so that every such row is there.
    while (!s.deleted.empty())
        giveBackDeleted(s.deleted.size() - 1);
    std::vector<Extra *> changes = std::move(s.changes);
    s.changes.clear();
    std::sort(changes.begin(), changes.end(), [](const Extra *a, const Extra *b) { return a->at > b->at; });
    for (Extra *e : changes) {
        const int at = e->at;
        if (e->status == UpdateStatus::Inserted) {
            s.rows.erase(s.rows.begin() + (at - s.base));
            emitRemoved(at, at);
            continue;
        }
        restoreRead(*e);
        calculate(row(at));
        emitRowChanged(at);
    }
    const int before = current_;
    const auto it = std::find_if(s.rows.begin(), s.rows.end(), [&](const Row &r) { return r.id == keep; });
    current_ = it != s.rows.end() ? s.base + int(it - s.rows.begin()) : heldEnd() == 0 ? -1 : s.base;
    bof_ = eof_ = heldEnd() == 0;
    if (current_ != before || GetBookmark() != keep)
        emitCurrent();
}

void Dataset::restoreRead(Extra &e)
{
    if (!e.original.empty()) {
        e.values = e.original;
        e.have.assign(e.values.size(), 1);
    }
    e.original.clear();
    e.status = UpdateStatus::Unmodified;
}

int Dataset::giveBackDeleted(size_t index)
{
    Storage &s = *st_;
    Storage::Gone &gone = s.deleted[index];
    // After the row it followed when deleted; at the start when that row is gone too.
    int at = s.base;
    if (gone.after != 0) {
        const auto it = std::find_if(s.rows.begin(), s.rows.end(), [&](const Row &r) { return r.id == gone.after; });
        at = it == s.rows.end() ? s.base : s.base + int(it - s.rows.begin()) + 1;
    }
    Row back = std::move(gone.row);
    s.deleted.erase(s.deleted.begin() + ptrdiff_t(index));
    restoreRead(*back.extra);
    calculate(back);
    s.rows.insert(s.rows.begin() + (at - s.base), std::move(back));
    shiftChanges(at, 1);
    emitInserted(at, at);
    return at;
}

void Dataset::RevertRow(Bookmark id)
{
    if (!Active() || id == 0)
        return;
    if (Editing(state_))
        Cancel();
    // The current row may change: the details' own changes are written first, as for any move.
    prepareDetailsForMove();
    if (id == refusedRow_)
        refusedRow_ = 0;
    Storage &s = *st_;
    const int before = current_;
    const Bookmark shown = GetBookmark();
    const auto changed = std::find_if(s.changes.begin(), s.changes.end(), [&](const Extra *e) { return row(e->at).id == id; });
    if (changed != s.changes.end()) {
        Extra *e = *changed;
        const int at = e->at;
        s.changes.erase(changed);
        if (e->status == UpdateStatus::Inserted) {
            s.rows.erase(s.rows.begin() + (at - s.base));
            shiftChanges(at, -1);
            emitRemoved(at, at);
            current_ = heldEnd() == 0 ? -1 : std::min(at, heldEnd() - 1);
        } else {
            restoreRead(*e);
            calculate(row(at));
            emitRowChanged(at);
            current_ = at;
        }
    } else {
        const auto gone = std::find_if(s.deleted.begin(), s.deleted.end(), [&](const Storage::Gone &g) { return g.row.id == id; });
        if (gone == s.deleted.end())
            return;
        current_ = giveBackDeleted(size_t(gone - s.deleted.begin()));
    }
    bof_ = eof_ = heldEnd() == 0;
    // A deleted row given back takes its old place, where its neighbour stood: the same position
    // is another row, and the editors must show it.
    if (current_ != before || GetBookmark() != shown)
        emitCurrent();
    // The row given back, moved to or restored, is the one the details now follow.
    detailsFollow();
}

} // namespace db
