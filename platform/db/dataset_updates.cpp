// Editing a dataset's rows and writing them: at once, or as cached updates applied all together.
#include "db/dataset.h"

#include <algorithm>

#include "db/database.h"
#include "db/error.h"
#include "db/transaction.h"
#include "src/batch.h"
#include "src/dataset_p.h"

namespace db {

namespace {

bool Editing(DatasetState state) { return state == DatasetState::Edit || state == DatasetState::Insert; }

// Fewer rows than this are written one by one: a block's preparation would cost more than it saves.
constexpr size_t kFewestInBlock = 8;

} // namespace

void Dataset::Edit()
{
    checkActive("edit");
    if (uniDirectional_)
        throw Misuse(QStringLiteral("A unidirectional dataset cannot be edited"), sql_);
    if (Editing(state_))
        return;
    if (IsEmpty()) {
        Insert();
        return;
    }
    if (BeforeEdit)
        BeforeEdit(*this);
    const Row &current = row(current_);
    Row edit;
    edit.id = current.id;
    edit.extra = copyValues(current);
    edit.extra->original = current.extra && !current.extra->original.empty() ? current.extra->original : edit.extra->values;
    st_->edit = std::move(edit);
    modified_ = false;
    setState(DatasetState::Edit);
    if (AfterEdit)
        AfterEdit(*this);
}

void Dataset::Insert() { startInsert(current_ < 0 ? 0 : current_); }

void Dataset::Append()
{
    if (Active())
        fetchRest();    // the end of the rows is after the last one the cursor holds
    startInsert(heldEnd());
}

void Dataset::startInsert(int at)
{
    checkActive("insert");
    if (uniDirectional_)
        throw Misuse(QStringLiteral("A unidirectional dataset cannot be edited"), sql_);
    CheckBrowseMode();
    prepareDetailsForMove();
    if (BeforeInsert)
        BeforeInsert(*this);
    if (BeforeScroll)
        BeforeScroll(*this);
    Storage &s = *st_;
    at = std::clamp(at, 0, heldEnd());
    Row fresh;
    fresh.id = s.nextId++;
    fresh.extra = copyValues(fresh);
    s.rows.insert(s.rows.begin() + at, Row{nullptr, nullptr, fresh.id});
    shiftChanges(at, 1);
    const int before = current_;
    current_ = at;
    s.edit = std::move(fresh);
    modified_ = false;
    bof_ = eof_ = false;
    setState(DatasetState::Insert);
    try {
        if (OnNewRecord) {
            OnNewRecord(*this);
            calculate(s.edit);
        }
    } catch (...) {
        s.rows.erase(s.rows.begin() + at);
        shiftChanges(at, -1);
        s.edit = {};
        current_ = before;
        setState(DatasetState::Browse);
        throw;
    }
    emitInserted(at, at);
    emitCurrent();
    if (AfterInsert)
        AfterInsert(*this);
    if (AfterScroll)
        AfterScroll(*this);
    detailsFollow();
}

void Dataset::Post()
{
    checkActive("post");
    if (!Editing(state_))
        return;
    if (BeforePost)
        BeforePost(*this);
    Storage &s = *st_;
    for (const Field &f : fields_)
        if (f.Required && s.edit.extra->values[size_t(f.Index())].isNull())
            throw Misuse(QStringLiteral("Field '%1' must have a value").arg(f.FieldName()));
    const bool inserting = state_ == DatasetState::Insert;
    if (!cachedUpdates_) {
        // Written at once; a refusal leaves the row in edit mode with the user's values.
        if (inserting && !AllFetched())
            fetchRest();     // the open cursor would reach the new row and hold it twice
        writeRow(s.edit, inserting ? UpdateStatus::Inserted : UpdateStatus::Modified);
        std::vector<QVariant> refreshed = refreshedValues(s.edit);
        if (!refreshed.empty())
            s.edit.extra->values = std::move(refreshed);
        s.edit.extra->original.clear();
    }
    Row &r = row(current_);
    Extra *pending = r.extra && r.extra->status != UpdateStatus::Unmodified ? r.extra.get() : nullptr;
    if (pending) {
        // Already in the list of changes: its values change, its status and values as read stay.
        pending->values = std::move(s.edit.extra->values);
        pending->have.assign(pending->values.size(), 1);
    } else if (!cachedUpdates_ || inserting || modified_) {
        r.extra = std::move(s.edit.extra);
        if (cachedUpdates_) {
            r.extra->status = inserting ? UpdateStatus::Inserted : UpdateStatus::Modified;
            if (inserting)
                r.extra->original.clear();
            r.extra->at = current_;
            s.changes.push_back(r.extra.get());
        } else {
            r.extra->status = UpdateStatus::Unmodified;
        }
    }
    calculate(r);
    s.edit = {};
    modified_ = false;
    setState(DatasetState::Browse);
    emitRowChanged(current_);
    if (AfterPost)
        AfterPost(*this);
}

void Dataset::Cancel()
{
    if (!Editing(state_))
        return;
    const bool inserting = state_ == DatasetState::Insert;
    if (inserting)
        prepareDetailsForMove();
    if (BeforeCancel)
        BeforeCancel(*this);
    Storage &s = *st_;
    s.edit = {};
    modified_ = false;
    const int at = current_;
    if (inserting) {
        s.rows.erase(s.rows.begin() + (at - s.base));
        shiftChanges(at, -1);
        if (current_ >= heldEnd())
            current_ = heldEnd() - 1;
        eof_ = bof_ = heldEnd() == 0;
    }
    setState(DatasetState::Browse);
    if (inserting) {
        emitRemoved(at, at);
        emitCurrent();
    } else {
        emitRowChanged(current_);
    }
    if (AfterCancel)
        AfterCancel(*this);
    if (inserting && AfterScroll)
        AfterScroll(*this);
    if (inserting)
        detailsFollow();
}

void Dataset::CheckBrowseMode()
{
    if (Editing(state_))
        Post();
}

void Dataset::Delete()
{
    checkActive("delete");
    if (uniDirectional_)
        throw Misuse(QStringLiteral("A unidirectional dataset cannot be edited"), sql_);
    if (state_ == DatasetState::Insert) {
        Cancel();
        return;
    }
    if (state_ == DatasetState::Edit)
        Cancel();
    if (IsEmpty())
        throw Misuse(QStringLiteral("Cannot perform this operation on an empty dataset"));
    prepareDetailsForMove();
    if (BeforeDelete)
        BeforeDelete(*this);
    Storage &s = *st_;
    const int at = current_;
    Row &r = row(at);
    const Bookmark before = at > s.base ? row(at - 1).id : 0;
    if (!cachedUpdates_)
        writeRow(r, UpdateStatus::Deleted);
    const UpdateStatus status = r.extra ? r.extra->status : UpdateStatus::Unmodified;
    if (status != UpdateStatus::Unmodified)
        forgetChange(r);
    if (cachedUpdates_ && status == UpdateStatus::Inserted) {
        // Never written: it goes without a trace, and deletes given back after it go after its predecessor.
        for (Storage::Gone &g : s.deleted)
            if (g.after == r.id)
                g.after = before;
    } else if (cachedUpdates_) {
        if (!r.extra)
            r.extra = std::make_unique<Extra>();
        r.extra->status = UpdateStatus::Deleted;
        s.deleted.push_back({std::move(r), before});
    }
    s.rows.erase(s.rows.begin() + (at - s.base));
    shiftChanges(at, -1);
    emitRemoved(at, at);
    if (!fetchTo(current_))
        current_ = heldEnd() - 1;
    eof_ = bof_ = heldEnd() == 0;
    emitCurrent();
    if (AfterDelete)
        AfterDelete(*this);
    if (AfterScroll)
        AfterScroll(*this);
    detailsFollow();
}

UpdateStatus Dataset::RowUpdateStatus() const
{
    if (current_ < st_->base || current_ >= heldEnd())
        return UpdateStatus::Unmodified;
    const Row &r = row(current_);
    return r.extra ? r.extra->status : UpdateStatus::Unmodified;
}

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

void Dataset::writeRow(const Row &r, UpdateStatus kind)
{
    Prepared &p = prepareWrite(kind);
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
    if (rows.size() >= kFewestInBlock) {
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
            b->Execute(values);
            std::vector<QVariant> refused;
            b->Fetch(refused);
            if (!refused.empty() && refused[0].toInt() >= 0)
                throw Error::RecordChanged(single.source);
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
    transaction_->EnsureActive();
    // All or nothing: a refused row undoes the rows written before it, and the cache stays as it was.
    database_->ExecuteImmediate(*transaction_, QStringLiteral("SAVEPOINT DATASET_APPLY"));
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
        try {
            database_->ExecuteImmediate(*transaction_, QStringLiteral("ROLLBACK TO SAVEPOINT DATASET_APPLY"));
        } catch (...) {
        }
        throw;
    }
    database_->ExecuteImmediate(*transaction_, QStringLiteral("RELEASE SAVEPOINT DATASET_APPLY"));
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
}

void Dataset::CancelUpdates()
{
    if (!Active())
        return;
    if (Editing(state_))
        Cancel();
    Storage &s = *st_;
    const Bookmark keep = GetBookmark();
    // Deletes go back after the row each followed, the latest first, so that every such row is there.
    for (auto gone = s.deleted.rbegin(); gone != s.deleted.rend(); ++gone) {
        int at = s.base;
        if (gone->after != 0) {
            const auto it = std::find_if(s.rows.begin(), s.rows.end(), [&](const Row &r) { return r.id == gone->after; });
            at = it == s.rows.end() ? s.base : s.base + int(it - s.rows.begin()) + 1;
        }
        Row back = std::move(gone->row);
        Extra &e = *back.extra;
        if (!e.original.empty()) {
            e.values = e.original;
            e.have.assign(e.values.size(), 1);
        }
        e.original.clear();
        e.status = UpdateStatus::Unmodified;
        calculate(back);
        s.rows.insert(s.rows.begin() + (at - s.base), std::move(back));
        shiftChanges(at, 1);
        emitInserted(at, at);
    }
    s.deleted.clear();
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
        e->values = e->original;
        e->have.assign(e->values.size(), 1);
        e->original.clear();
        e->status = UpdateStatus::Unmodified;
        calculate(row(at));
        emitRowChanged(at);
    }
    const int before = current_;
    const auto it = std::find_if(s.rows.begin(), s.rows.end(), [&](const Row &r) { return r.id == keep; });
    current_ = it != s.rows.end() ? s.base + int(it - s.rows.begin()) : heldEnd() == 0 ? -1 : s.base;
    bof_ = eof_ = heldEnd() == 0;
    if (current_ != before)
        emitCurrent();
}

} // namespace db
