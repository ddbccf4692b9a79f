// The rows a dataset holds: fetched on demand from the open cursor, packed, and decoded when read.
#include "db/dataset.h"

#include "db/error.h"
#include "src/dataset_p.h"

namespace db {

namespace {

// Rows behind a unidirectional reader are released in batches, so that the rows still held never
// move on every step.
constexpr int kReleaseBatch = 256;

} // namespace

// Positions count from the start of the result, released rows included: with base 256, index 300
// is element 44. Nothing is checked here, so the caller must keep index from base up to, but not
// including, heldEnd().
Dataset::Row &Dataset::row(int index) const { return st_->rows[size_t(index - st_->base)]; }

int Dataset::heldEnd() const { return st_->base + int(st_->rows.size()); }

int Dataset::FetchedCount() const { return Active() ? heldEnd() : 0; }

bool Dataset::AllFetched() const { return !st_->select.statement.CursorOpen(); }

// Adds a row without telling anyone; callers fetch a run and then pass the earlier end to
// announceFetched, so that a run gives one notice.
bool Dataset::fetchOne()
{
    Storage &s = *st_;
    if (!s.select.statement.FetchNext())
        return false;
    s.rows.push_back(Row{s.format->Pack(s.select.statement.Output(), s.arena), nullptr, s.nextId++});
    return true;
}

void Dataset::announceFetched(int from)
{
    // With 10 rows held before and 15 now, rows 10 to 14 are announced; when nothing came, nothing
    // is.
    if (heldEnd() > from)
        emitInserted(from, heldEnd() - 1);
}

// Returns whether index lies before the held end after fetching, so false means the result ended
// first.
bool Dataset::fetchTo(int index)
{
    const int from = heldEnd();
    while (heldEnd() <= index && fetchOne()) {
    }
    announceFetched(from);
    return index < heldEnd();
}

void Dataset::fetchRest()
{
    const int from = heldEnd();
    while (fetchOne()) {
    }
    announceFetched(from);
}

void Dataset::FetchMore(int rows)
{
    checkActive("fetch");
    const int from = heldEnd();
    for (int i = 0; i < rows && fetchOne(); ++i) {
    }
    announceFetched(from);
}

void Dataset::FetchAll()
{
    checkActive("fetch");
    fetchRest();
}

bool Dataset::IsEmpty() const
{
    if (!Active())
        return true;
    // Fetching the first row does not change what the dataset is: its result.
    return st_->rows.empty() && !const_cast<Dataset *>(this)->fetchTo(heldEnd());
}

int Dataset::RecordCount() const
{
    if (!Active())
        return 0;
    if (uniDirectional_)
        throw Misuse(QStringLiteral("A unidirectional dataset cannot count its rows"), sql_);
    // Counting needs the whole result, so this reads the cursor to its end and holds every row.
    const_cast<Dataset *>(this)->fetchRest();
    return heldEnd();
}

// With base 0 and furthest 257, behind is 256: rows 0 to 255 go and base becomes 256, so the
// positions of the rows kept do not change.
void Dataset::releaseBehind()
{
    Storage &s = *st_;
    const int behind = s.furthest - 1 - s.base;    // the row before stays, for one Prior
    if (!uniDirectional_ || behind < kReleaseBatch)
        return;
    s.rows.erase(s.rows.begin(), s.rows.begin() + behind);
    s.base += behind;
    // Must follow the erase: front() is then the oldest row kept, and the arena may drop only what
    // was packed before it.
    s.arena.ReleaseBefore(s.rows.front().packed);
}

// Values kept in extra win over the packed row, so edits and blobs already read are found first.
// Slots from fields_.size() on are calculated fields, worked out at first reading.
QVariant Dataset::value(const Row &r, int slot) const
{
    if (r.extra && slot < int(r.extra->have.size()) && r.extra->have[size_t(slot)])
        return r.extra->values[size_t(slot)];
    if (slot >= int(fields_.size())) {
        calculate(const_cast<Row &>(r));
        return r.extra->values[size_t(slot)];
    }
    // A row without packed data has only what its extra holds; its other fields read as null.
    if (!r.packed)
        return {};
    const detail::RowFormat &format = *st_->format;
    if (!format.IsBlob(slot))
        return format.Value(r.packed, slot);
    if (format.IsNull(r.packed, slot))
        return {};
    // Read on first use and kept with the row: a grid of memos reads only the rows it shows.
    const QVariant blob = detail::BlobValue(format.Codec(slot), st_->select.statement.ReadBlob(format.BlobId(r.packed, slot)));
    if (!r.extra)
        r.extra = std::make_unique<Extra>();
    r.extra->grow(size_t(FieldCount()));
    r.extra->values[size_t(slot)] = blob;
    // The mark, not the value, says that the blob was read, so it is not fetched again.
    r.extra->have[size_t(slot)] = 1;
    return blob;
}

// Going through value() reads the blobs and works out the calculated fields, so the copy is
// complete and no longer needs the packed row.
std::unique_ptr<Dataset::Extra> Dataset::copyValues(const Row &r) const
{
    const size_t width = size_t(FieldCount());
    auto copy = std::make_unique<Extra>();
    copy->values.resize(width);
    for (size_t i = 0; i < width; ++i)
        copy->values[i] = value(r, int(i));
    copy->have.assign(width, 1);
    return copy;
}

void Dataset::calculate(Row &r) const
{
    const size_t width = size_t(FieldCount());
    if (!r.extra)
        r.extra = std::make_unique<Extra>();
    r.extra->grow(width);
    // Cleared and marked as present before the handler runs: a handler reading a calculated field
    // not yet set gets a null instead of starting calculate again.
    for (size_t i = fields_.size(); i < width; ++i) {
        r.extra->values[i] = QVariant();
        r.extra->have[i] = 1;
    }
    if (calcFields_.empty() || !OnCalcFields)
        return;
    // A handler may read another row whose fields need calculating, so the outer call's state is
    // put back afterwards, also when the handler throws.
    const bool wasInCalc = inCalc_;
    const Row *wasRow = calcRow_;
    inCalc_ = true;
    calcRow_ = &r;
    auto *self = const_cast<Dataset *>(this);
    try {
        OnCalcFields(*self);
    } catch (...) {
        inCalc_ = wasInCalc;
        calcRow_ = wasRow;
        throw;
    }
    inCalc_ = wasInCalc;
    calcRow_ = wasRow;
}

void Dataset::loadBlobs()
{
    const detail::RowFormat *format = st_->format.get();
    if (!Active() || !format)
        return;
    std::vector<int> blobs;
    for (int c = 0; c < format->ColumnCount(); ++c)
        if (format->IsBlob(c))
            blobs.push_back(c);
    if (blobs.empty())
        return;
    // The results are dropped on purpose: value() keeps each blob with its row.
    for (const Row &r : st_->rows)
        for (int c : blobs)
            value(r, c);
    // Deleted rows are included because CancelUpdates and RevertRow can give them back.
    for (const Storage::Gone &g : st_->deleted)
        for (int c : blobs)
            value(g.row, c);
}

QVariant Dataset::RowValue(int index, int field) const
{
    // The row being edited is read from the edit buffer, so values not yet posted show.
    if (index == current_ && (state_ == DatasetState::Edit || state_ == DatasetState::Insert))
        return value(st_->edit, field);
    // Never fetches: a position released or not yet reached gives a null.
    if (!Active() || index < st_->base || index >= heldEnd() || field < 0 || field >= FieldCount())
        return {};
    return value(row(index), field);
}

} // namespace db
