// Moving over a dataset's rows: fetching ahead as a move needs, Locate and bookmarks.
#include "db/dataset.h"

#include <algorithm>

#include "db/error.h"
#include "src/dataset_p.h"

namespace db {

namespace {

// Decides which pairs Matches compares as doubles; a type outside this list, text and date-times
// included, goes on to the later tests there.
bool IsNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short: return true;
    default: return false;
    }
}

QString RightTrimmed(const QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == QLatin1Char(' '))
        --n;
    return text.left(n);
}

// The order of tests matters: nulls first, then two numbers, then text, number against text,
// date-times, and last plain equality. An Int 5 thus matches a Double 5.0.
bool Matches(const QVariant &value, const QVariant &wanted, LocateOptions options)
{
    // A null matches only a null, so an empty string does not find a null field.
    if (value.isNull() || wanted.isNull())
        return value.isNull() && wanted.isNull();
    const bool textual = value.typeId() == QMetaType::QString || wanted.typeId() == QMetaType::QString;
    if (IsNumber(value) && IsNumber(wanted))
        return value.toDouble() == wanted.toDouble();
    // A number sought by a text is left for the numeric test below, unless loPartialKey asks for a
    // prefix: then 12 is found by "1".
    if (textual && !(IsNumber(value) && wanted.typeId() == QMetaType::QString && (options & loPartialKey) == 0)) {
        // CHAR columns come blank-padded: trailing blanks never decide a match.
        const QString have = RightTrimmed(VariantToString(value));
        const QString want = RightTrimmed(VariantToString(wanted));
        const Qt::CaseSensitivity cs = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
        return (options & loPartialKey) ? have.startsWith(want, cs) : have.compare(want, cs) == 0;
    }
    if (IsNumber(value) && wanted.typeId() == QMetaType::QString)
        return value.toDouble() == VariantToFloat(wanted);
    if (value.typeId() == QMetaType::QDateTime || wanted.typeId() == QMetaType::QDateTime)
        return VariantToDateTime(value) == VariantToDateTime(wanted);
    return value == wanted;
}

} // namespace

// With furthest at 10, row 9 may still be reached and row 8 is refused.
void Dataset::checkBackward(int target, const char *doing) const
{
    // The row before the furthest one is kept for the look-back of a report's group footer; nothing before it.
    if (uniDirectional_ && target < st_->furthest - 1)
        throw Misuse(QStringLiteral("A unidirectional dataset cannot %1 backwards").arg(QLatin1String(doing)), sql_);
}

// Everything that can refuse the move comes before current_ changes, so an exception from the
// backward check, a detail or BeforeScroll leaves the dataset on its row. The details follow last,
// once the new row is set and announced.
void Dataset::moveTo(int target, bool thenToEnd)
{
    if (heldEnd() == 0)
        return;
    target = std::clamp(target, st_->base, heldEnd() - 1);
    // Staying on the same row fires no events and reopens no detail; the callers set bof_ and eof_
    // themselves, whether or not the row changed.
    if (target == current_)
        return;
    checkBackward(target, "move");
    // The details' pending work is written while their master still stands on its row.
    prepareDetailsForMove();
    if (BeforeScroll)
        BeforeScroll(*this);
    current_ = target;
    // This never goes down: after a Prior from 10 to 9 the limit stays at 9, so single steps back
    // cannot add up.
    st_->furthest = std::max(st_->furthest, current_);
    releaseBehind();
    // A unidirectional Last: on to the end, releasing the rows passed, as one move.
    while (thenToEnd && fetchOne()) {
        current_ = st_->furthest = heldEnd() - 1;
        releaseBehind();
    }
    emitCurrent();
    if (AfterScroll)
        AfterScroll(*this);
    detailsFollow();
}

void Dataset::First()
{
    checkActive("move");
    CheckBrowseMode();
    fetchTo(0);
    moveTo(0);
    bof_ = true;
    eof_ = heldEnd() == 0;
}

void Dataset::Last()
{
    checkActive("move");
    CheckBrowseMode();
    if (uniDirectional_) {
        // One row ahead is fetched so that moveTo gets a target other than the current row; with
        // an equal target it would return before its loop to the end.
        fetchTo(current_ + 1);
        moveTo(heldEnd() - 1, true);
    } else {
        fetchRest();
        moveTo(heldEnd() - 1);
    }
    eof_ = true;
    bof_ = heldEnd() == 0;
}

void Dataset::Next() { MoveBy(1); }
void Dataset::Prior() { MoveBy(-1); }

void Dataset::MoveBy(int distance)
{
    checkActive("move");
    CheckBrowseMode();
    const int target = current_ + distance;
    if (distance > 0)
        fetchTo(target);
    // A zero distance leaves the flags as they were, except that an empty dataset stands at both
    // ends.
    if (distance == 0 || heldEnd() == 0) {
        if (heldEnd() == 0)
            bof_ = eof_ = true;
        return;
    }
    // Tested before moveTo clamps: with furthest 257 and base 256, a move by -5 would otherwise
    // quietly become a move to row 256. A target below zero counts as row 0, so a Prior on a first
    // row still allowed sets bof_ instead of throwing.
    checkBackward(std::max(target, 0), "move");
    moveTo(target);
    // Only a step beyond the last row sets eof_: with ten rows, going from 8 to 9 does not, while
    // one more step targets 10, stays on 9 and does.
    eof_ = target >= heldEnd();
    bof_ = target < 0;
}

// Record numbers count from one, positions from zero. A number outside the result lands on the
// nearest held row.
void Dataset::SetRecNo(int recNo)
{
    checkActive("move");
    CheckBrowseMode();
    fetchTo(recNo - 1);
    moveTo(recNo - 1);
    bof_ = eof_ = heldEnd() == 0;
}

bool Dataset::Locate(const QString &fieldNames, const QVariantList &values, LocateOptions options)
{
    checkActive("locate");
    if (uniDirectional_)
        throw Misuse(QStringLiteral("A unidirectional dataset cannot locate a row"), sql_);
    CheckBrowseMode();
    std::vector<int> wanted;
    for (const QString &name : fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        wanted.push_back(slot(FieldByName(name.trimmed()).Index()));
    if (wanted.size() != size_t(values.size()))
        throw Misuse(QStringLiteral("Locate needs one value per field"));
    // The scan starts at the first row whatever the current one is, and fetches one row at a time
    // once the held ones are used up. A miss has therefore read the whole result, but leaves the
    // current row and flags alone.
    for (int r = 0; r < heldEnd() || fetchTo(r); ++r) {
        bool all = true;
        for (size_t k = 0; all && k < wanted.size(); ++k)
            all = Matches(value(row(r), wanted[k]), values[qsizetype(k)], options);
        if (all) {
            moveTo(r);
            bof_ = eof_ = false;
            return true;
        }
    }
    return false;
}

// A bookmark is the row's id, not its position, so it still finds the row after others are
// inserted or removed before it. Zero means no row.
Bookmark Dataset::GetBookmark() const
{
    if (current_ < st_->base || current_ >= heldEnd())
        return 0;
    return row(current_).id;
}

// Only held rows are searched: the id of a released or removed row is not valid.
bool Dataset::BookmarkValid(Bookmark bookmark) const
{
    return bookmark != 0
        && std::any_of(st_->rows.begin(), st_->rows.end(), [&](const Row &r) { return r.id == bookmark; });
}

void Dataset::GotoBookmark(Bookmark bookmark)
{
    checkActive("move");
    CheckBrowseMode();
    const auto &rows = st_->rows;
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const Row &r) { return r.id == bookmark; });
    if (bookmark == 0 || it == rows.end())
        throw Misuse(QStringLiteral("Record not found"));
    moveTo(st_->base + int(it - rows.begin()));
    bof_ = eof_ = false;
}

} // namespace db
