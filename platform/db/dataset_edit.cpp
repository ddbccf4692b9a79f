// Editing a dataset's rows: the edit buffer, new rows, posts and deletes, at once or to the cache.
#include "db/dataset.h"

#include <algorithm>

#include "db/error.h"
#include "src/dataset_p.h"

namespace db {


// Copies the current row into the edit buffer; the held row stays untouched until Post, which is
// why Cancel only has to drop the buffer. On an empty dataset it starts an insert instead.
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
    // A row with a change pending keeps the values first read: read as 10, posted to the cache as
    // 20 and edited again, it has original 10 and value 20. Otherwise the present values become
    // the original ones.
    edit.extra->original = current.extra && !current.extra->original.empty() ? current.extra->original : edit.extra->values;
    st_->edit = std::move(edit);
    modified_ = false;
    setState(DatasetState::Edit);
    if (AfterEdit)
        AfterEdit(*this);
}

// With no current row, current_ is -1 and the new row goes to position 0.
void Dataset::Insert() { startInsert(current_ < 0 ? 0 : current_); }

void Dataset::Append()
{
    if (Active())
        fetchRest();    // the end of the rows is after the last one the cursor holds
    startInsert(heldEnd());
}

// Puts a placeholder row without values among the held rows, under the same id as the edit buffer
// that carries the values until Post. An edit in progress is posted first; if that is refused,
// nothing is inserted.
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
    // The position was chosen before the post and the handlers above ran, and these may have
    // changed the number of rows.
    at = std::clamp(at, 0, heldEnd());
    Row fresh;
    fresh.id = s.nextId++;
    fresh.extra = copyValues(fresh);
    s.rows.insert(s.rows.begin() + at, Row{nullptr, nullptr, fresh.id});
    // Changes recorded below the new row move down with it: one at position 4 goes to 5 after an
    // insert at 2.
    shiftChanges(at, 1);
    const int before = current_;
    current_ = at;
    s.edit = std::move(fresh);
    modified_ = false;
    bof_ = eof_ = false;
    setState(DatasetState::Insert);
    // A handler that throws must not leave a half-made row: the placeholder goes, positions shift
    // back and the former row is current again. rowsInserted has not been emitted yet, so no
    // removal needs announcing.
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

// The buffer is emptied and the state returns to Browse only near the end, so an error from
// BeforePost, the Required check or the write leaves the user's values in the buffer for another
// try.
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
            throw Error(0, 0, QStringLiteral("El campo «%1» debe tener un valor").arg(f.FieldName()), {});
    const bool inserting = state_ == DatasetState::Insert;
    if (!cachedUpdates_) {
        // Written at once; a refusal leaves the row in edit mode with the user's values.
        if (inserting && !AllFetched())
            fetchRest();     // the open cursor would reach the new row and hold it twice
        writeRow(s.edit, inserting ? UpdateStatus::Inserted : UpdateStatus::Modified);
        std::vector<QVariant> refreshed = refreshedValues(s.edit);
        if (!refreshed.empty())
            s.edit.extra->values = std::move(refreshed);
        // What was just written is now the value as read; with no originals kept, the next Edit
        // takes them from these values.
        s.edit.extra->original.clear();
    }
    Row &r = row(current_);
    // The list of changes points at this Extra, so a row already pending gets new values inside
    // the same object; replacing the object would leave that pointer dangling.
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

// Cancelling an insert removes the placeholder, so details are prepared as for any move and the
// row that followed becomes current. Cancelling an edit leaves the current row where it is.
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
        // Happens when the cancelled row was the last: appended at 5 after five rows, it leaves
        // current_ at 4. With no rows left current_ becomes -1.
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

// An error from Post propagates, so a caller such as startInsert stops before it moves off the
// row.
void Dataset::CheckBrowseMode()
{
    if (Editing(state_))
        Post();
}

// Deleting during an insert only cancels it, and no other row is touched. During an edit the
// buffer is dropped first, then the row itself is deleted.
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
    // Taken before the row goes, to record where a cached delete belongs; 0 means no held row
    // comes before it.
    const Bookmark before = at > s.base ? row(at - 1).id : 0;
    // Comes before any change in memory, so a refused delete leaves the row in place.
    if (!cachedUpdates_)
        writeRow(r, UpdateStatus::Deleted);
    const UpdateStatus status = r.extra ? r.extra->status : UpdateStatus::Unmodified;
    // The earlier change must leave the list before the row does, as the list points into the
    // row's Extra.
    if (status != UpdateStatus::Unmodified)
        forgetChange(r);
    // With rows A, B, C where B is new, deleting C records B as its predecessor; deleting B then
    // changes that to A, so C can still find its place.
    if (cachedUpdates_ && status == UpdateStatus::Inserted) {
        // Never written: it goes without a trace, and deletes given back after it go after its predecessor.
        for (Storage::Gone &g : s.deleted)
            if (g.after == r.id)
                g.after = before;
    } else if (cachedUpdates_) {
        // An unchanged row may have no Extra and gets one to carry the status. The row is then
        // moved into the deleted list, and the emptied entry left behind is erased below.
        if (!r.extra)
            r.extra = std::make_unique<Extra>();
        r.extra->status = UpdateStatus::Deleted;
        s.deleted.push_back({std::move(r), before});
    }
    s.rows.erase(s.rows.begin() + (at - s.base));
    shiftChanges(at, -1);
    emitRemoved(at, at);
    // The same index now means the following row, which may still have to be fetched. If there is
    // none, the last held row becomes current: deleting index 2 of three rows gives 1.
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

// Reads the held row, not the edit buffer, so an edit shows here only once it is posted to the
// cache.
UpdateStatus Dataset::RowUpdateStatus() const
{
    if (current_ < st_->base || current_ >= heldEnd())
        return UpdateStatus::Unmodified;
    const Row &r = row(current_);
    return r.extra ? r.extra->status : UpdateStatus::Unmodified;
}

} // namespace db
