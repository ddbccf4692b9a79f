/*
 * Keeps a dataset's parameters, fields and state, reads and writes the active row's values, and
 * opens and closes its statement. Open builds the SQL, takes the master's values, executes and
 * fetches one row; later rows come as navigation needs them, and Close empties the storage behind
 * st_. Field reads go through activeRow, which chooses between the row being calculated, the edit
 * buffer and the held row at current_. Calculated fields and the unidirectional mode must be set
 * while the dataset is closed. Grid signals pass through the emit helpers, which hold them while
 * controls are disabled.
 */
#include "db/dataset.h"

#include <algorithm>

#include <QtGlobal>

#include "db/database.h"
#include "db/error.h"
#include "db/transaction.h"
#include "src/dataset_p.h"

namespace db {

namespace {

// A text typed into a number or date field is the user's, not the program's: refused in Spanish.
QVariant Coerce(const QVariant &value, DataType type)
{
    // Null values and values that are not text pass unchanged. For number and date fields blank
    // text becomes null, so emptying an editor clears the field.
    if (value.isNull() || value.typeId() != QMetaType::QString)
        return value;
    const QString text = value.toString();
    switch (type) {
    case DataType::Integer: {
        if (text.trimmed().isEmpty())
            return {};
        bool ok = false;
        const qlonglong v = text.trimmed().toLongLong(&ok);
        if (!ok)
            throw Error(0, 0, QStringLiteral("«%1» no es un número entero válido").arg(text), {});
        // A number that fits is kept as int and a larger one stays 64-bit: "12" gives int 12,
        // "3000000000" gives a qlonglong.
        return (v >= INT_MIN && v <= INT_MAX) ? QVariant(int(v)) : QVariant(v);
    }
    case DataType::Float: {
        if (text.trimmed().isEmpty())
            return {};
        bool ok = false;
        // A comma counts as the decimal point, so "3,5" gives 3.5. Thousands separators are not
        // removed: "1.234,5" becomes "1.234.5" and is refused.
        const double v = QString(text.trimmed()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok)
            throw Error(0, 0, QStringLiteral("«%1» no es un número válido").arg(text), {});
        return v;
    }
    case DataType::DateTime:
    case DataType::Date: {
        if (text.trimmed().isEmpty())
            return {};
        const QDateTime when = VariantToDateTime(value);
        if (!when.isValid())
            throw Error(0, 0, QStringLiteral("«%1» no es una fecha válida").arg(text), {});
        return when;
    }
    default: return value;
    }
}

// Evaluated among the delegating constructor's arguments, so a transaction without a database is
// refused before any member is built.
Database &DefaultOf(Transaction &transaction)
{
    if (!transaction.DefaultDatabase())
        throw Misuse(QStringLiteral("The transaction has no database"));
    return *transaction.DefaultDatabase();
}

} // namespace

Dataset::Dataset(Transaction &transaction, QObject *parent) : Dataset(DefaultOf(transaction), transaction, parent) {}

Dataset::Dataset(Database &database, Transaction &transaction, QObject *parent)
    : QObject(parent), database_(&database), transaction_(&transaction),
      st_(std::make_unique<Storage>(database, transaction))
{
}

// Close is not called, as it throws when updates are pending; here their loss is only logged and
// no events run. transactionGone clears registered_, and from then on transaction_ is not touched
// here.
Dataset::~Dataset()
{
    if (UpdatesPending())
        qWarning("Dataset closed with pending cached updates, which are lost: %s", qPrintable(sql_));
    SetDataSource(nullptr);
    if (registered_)
        transaction_->forget(this);
}

// Close comes first, so when pending updates make it throw, the old text and parameters stay.
// paramNames_ has one entry per placeholder and params_ one per distinct name: :A, :B, :A gives
// the names A, B, A and the parameters A, B.
void Dataset::SetSQL(const QString &sql)
{
    if (Active())
        Close();
    sql_ = sql;
    const detail::ParsedSql parsed = detail::ParseNamedParams(sql);
    paramNames_ = parsed.names;
    // Values of parameters that stay are kept, as a changed text often keeps its parameters.
    std::deque<Param> params;
    for (const QString &name : parsed.names) {
        if (std::any_of(params.begin(), params.end(), [&](const Param &p) { return p.Name() == name; }))
            continue;
        Param param(name);
        // params_ still holds the previous text's parameters at this point. Replacing it below
        // invalidates pointers and references obtained earlier from FindParam or ParamByName.
        if (const Param *old = FindParam(name))
            param.SetValue(old->Value());
        params.push_back(param);
    }
    params_ = std::move(params);
}

Param *Dataset::FindParam(const QString &name)
{
    const QString upper = name.toUpper();
    for (Param &p : params_)
        if (p.Name() == upper)
            return &p;
    return nullptr;
}

std::vector<QVariant> Dataset::paramValues(const QStringList &names)
{
    std::vector<QVariant> values;
    values.reserve(size_t(names.size()));
    // Parameters are kept in the order they first appear: a statement that names each once finds
    // each in its place, without a search of them all (a long IN list would make that quadratic).
    for (qsizetype i = 0; i < names.size(); ++i) {
        // With names A, B, A and parameters A, B the first two are found in place; index 2 is past
        // the end, so the repeated A is searched by name.
        const size_t at = size_t(i);
        const bool inPlace = at < params_.size() && params_[at].Name().compare(names[i], Qt::CaseInsensitive) == 0;
        values.push_back((inPlace ? params_[at] : ParamByName(names[i])).Value());
    }
    return values;
}

Param &Dataset::ParamByName(const QString &name)
{
    if (Param *p = FindParam(name))
        return *p;
    throw Misuse(QStringLiteral("Parameter '%1' not found").arg(name), sql_);
}

// Were caching turned off with changes pending, later posts would be written at once while the
// earlier ones still waited in the cache.
void Dataset::SetCachedUpdates(bool cached)
{
    if (!cached && UpdatesPending())
        throw Misuse(QStringLiteral("Pending updates must be applied or cancelled first"));
    cachedUpdates_ = cached;
}

void Dataset::SetUniDirectional(bool uniDirectional)
{
    if (Active())
        throw Misuse(QStringLiteral("A dataset is made unidirectional before it opens"), sql_);
    uniDirectional_ = uniDirectional;
    // The arena is replaced whole, which needs the dataset closed: Close has emptied the rows by
    // then.
    st_->arena = detail::Arena(uniDirectional ? size_t(64) << 10 : size_t(1) << 20);
}

// Maps a field's own index to its place in a row's values, where calculated fields follow the
// columns. With 5 columns, index 3 stays 3, -1 becomes 5 and -2 becomes 6.
int Dataset::slot(int fieldIndex) const
{
    return fieldIndex >= 0 ? fieldIndex : int(fields_.size()) + (-fieldIndex - 1);
}

// Takes a position counted over columns and calculated fields, not the negative index of a
// calculated field: a position out of range, negative ones included, makes at() throw
// std::out_of_range.
Field &Dataset::Fields(int index)
{
    if (index < int(fields_.size()))
        return fields_.at(size_t(index));
    return calcFields_.at(size_t(index) - fields_.size());
}

Field *Dataset::FindField(const QString &name)
{
    // Names of another length are told apart before any folding of case.
    const auto same = [&name](const Field &f) {
        return f.FieldName().size() == name.size() && f.FieldName().compare(name, Qt::CaseInsensitive) == 0;
    };
    // Columns are searched first, so a column hides a calculated field of the same name.
    for (Field &f : fields_)
        if (same(f))
            return &f;
    for (Field &f : calcFields_)
        if (same(f))
            return &f;
    return nullptr;
}

Field &Dataset::FieldByName(const QString &name)
{
    if (Field *f = FindField(name))
        return *f;
    throw Misuse(QStringLiteral("Field '%1' not found").arg(name), sql_);
}

QStringList Dataset::FieldNames() const
{
    QStringList names;
    for (const Field &f : fields_)
        names << f.FieldName();
    for (const Field &f : calcFields_)
        names << f.FieldName();
    return names;
}

Field &Dataset::AddCalculatedField(const QString &name, DataType type, int size)
{
    if (Active())
        throw Misuse(QStringLiteral("Calculated fields are declared before opening"));
    // The first calculated field gets -1, the next -2, so their indexes do not depend on how many
    // columns the statement returns. Adding to the end of a deque keeps references to earlier
    // fields valid.
    const int index = -int(calcFields_.size()) - 1;
    calcFields_.emplace_back(*this, index, name.toUpper(), type, size, true);
    return calcFields_.back();
}

// The order of the tests matters: while OnCalcFields runs, fields must read the row being
// calculated even if another is being edited, and the edit buffer hides the held row until it is
// posted. Null means no row, as when current_ is -1.
const Dataset::Row *Dataset::activeRow() const
{
    if (inCalc_ && calcRow_)
        return calcRow_;
    if (state_ == DatasetState::Edit || state_ == DatasetState::Insert)
        return &st_->edit;
    if (current_ < st_->base || current_ >= heldEnd())
        return nullptr;
    return &row(current_);
}

QVariant Dataset::fieldValue(int field) const
{
    const Row *r = activeRow();
    return r ? value(*r, slot(field)) : QVariant();
}

// Uses the saved original values when the row has them; otherwise the present value is also the
// old one, as for a row never edited.
QVariant Dataset::fieldOldValue(int field) const
{
    const Row *r = activeRow();
    if (!r)
        return {};
    const int s = slot(field);
    if (r->extra && s < int(r->extra->original.size()))
        return r->extra->original[size_t(s)];
    return value(*r, s);
}

void Dataset::setFieldValue(int field, const QVariant &v)
{
    const int s = slot(field);
    Field &f = Fields(s);
    // During a calculation only calculated fields may be set. The value goes straight into the
    // row, with no conversion, signal or new calculation, which would call the handler again from
    // within itself.
    if (inCalc_ && calcRow_) {
        if (!f.Calculated())
            throw Misuse(QStringLiteral("Field '%1' cannot be modified here").arg(f.FieldName()));
        calcRow_->extra->values[size_t(s)] = v;
        return;
    }
    if (state_ != DatasetState::Edit && state_ != DatasetState::Insert)
        throw Misuse(QStringLiteral("Dataset not in edit or insert mode"), sql_);
    if (f.ReadOnly)
        throw Misuse(QStringLiteral("Field '%1' cannot be modified").arg(f.FieldName()));
    // Conversion can throw, and does so before anything is stored, so a refused text leaves the
    // buffer and modified_ as they were.
    st_->edit.extra->values[size_t(s)] = Coerce(v, f.Type());
    modified_ = true;
    calculate(st_->edit);
    emitRowChanged(current_);
}

void Dataset::checkActive(const char *doing) const
{
    if (!Active())
        throw Misuse(QStringLiteral("Dataset is closed: cannot %1").arg(QLatin1String(doing)), sql_);
}

// A change made while controls are disabled is not recorded as pending, because EnableControls
// emits the state every time it releases them.
void Dataset::setState(DatasetState state)
{
    if (state_ == state)
        return;
    state_ = state;
    if (!ControlsDisabled())
        emit stateChanged(state);
}

// While held, this and the three helpers below merge into one pendingReset_: row numbers recorded
// earlier could be stale by the time of release.
void Dataset::emitReset()
{
    if (ControlsDisabled())
        pendingReset_ = true;
    else
        emit rowsReset();
}

void Dataset::emitInserted(int first, int last)
{
    if (ControlsDisabled())
        pendingReset_ = true;
    else
        emit rowsInserted(first, last);
}

void Dataset::emitRemoved(int first, int last)
{
    if (ControlsDisabled())
        pendingReset_ = true;
    else
        emit rowsRemoved(first, last);
}

void Dataset::emitRowChanged(int row)
{
    if (ControlsDisabled())
        pendingReset_ = true;
    else
        emit rowChanged(row);
}

void Dataset::emitCurrent()
{
    if (ControlsDisabled())
        pendingCurrent_ = true;
    else
        emit currentChanged(current_);
}

void Dataset::DisableControls() { ++disableCount_; }

void Dataset::EnableControls()
{
    // Calls nest, so only the last one releases the signals; a call without a matching
    // DisableControls does nothing.
    if (disableCount_ == 0 || --disableCount_ > 0)
        return;
    // The flags are copied and cleared before emitting, so that a slot which disables controls
    // again starts with none pending.
    const bool reset = pendingReset_, current = pendingCurrent_;
    pendingReset_ = pendingCurrent_ = false;
    if (reset)
        emit rowsReset();
    if (current || reset)
        emit currentChanged(current_);
    emit stateChanged(state_);
}

void Dataset::execute()
{
    Prepared &select = st_->select;
    select.prepare(sql_);
    select.statement.Execute(paramValues(select.names));

    const auto &columns = select.statement.Columns();
    // When names and types match the previous execution, the Field objects are kept, and with them
    // references held by callers and settings such as Required and ReadOnly. Any difference
    // rebuilds them all and invalidates those references.
    bool same = columns.size() == fields_.size();
    for (size_t i = 0; same && i < columns.size(); ++i)
        same = fields_[i].FieldName() == columns[i].name && fields_[i].Type() == columns[i].type;
    if (!same) {
        fields_.clear();
        for (size_t i = 0; i < columns.size(); ++i)
            fields_.emplace_back(*this, int(i), columns[i].name, columns[i].type, columns[i].size, false);
    }
    st_->format = std::make_unique<detail::RowFormat>(select.statement.Output(), select.statement.Codecs());
}

// Details settle their own edits before this dataset's rows change, and prepareOpen runs before
// the blank check because a Table builds its SQL there. If executing fails, the state is still
// Inactive, since it is set only after the first fetch.
void Dataset::Open()
{
    if (Active())
        return;
    prepareDetailsForMove();
    prepareOpen();
    if (std::all_of(sql_.cbegin(), sql_.cend(), [](QChar c) { return c.isSpace(); }))
        throw Misuse(QStringLiteral("No SQL statement"));
    if (BeforeOpen)
        BeforeOpen(*this);
    // Runs after BeforeOpen, so the handler can still change what the master's values are taken
    // from.
    takeMasterParams();
    execute();
    fetchOne();
    // An empty result leaves current_ at -1 with both bof_ and eof_ true; otherwise row 0 is
    // current and only bof_ is true.
    current_ = st_->furthest = st_->rows.empty() ? -1 : 0;
    bof_ = true;
    eof_ = st_->rows.empty();
    modified_ = false;
    setState(DatasetState::Browse);
    transaction_->remember(this);
    if (AfterOpen)
        AfterOpen(*this);
    emitReset();
    emitCurrent();
    if (AfterScroll)
        AfterScroll(*this);
    detailsFollow();
}

// The check for pending updates precedes every change, so a refusal leaves the dataset open and
// intact. BeforeClose still sees the rows, while AfterClose runs in the Inactive state.
void Dataset::Close()
{
    if (!Active())
        return;
    if (UpdatesPending())
        throw Misuse(QStringLiteral("The dataset has pending cached updates: apply or cancel them before closing"), sql_);
    prepareDetailsForMove();
    if (BeforeClose)
        BeforeClose(*this);
    // A failure to close the cursor is only logged, so that the rows are released and the state
    // changes all the same.
    try {
        st_->select.statement.CloseCursor();
    } catch (const Error &e) {
        qWarning("Closing a cursor: %s", e.what());
    }
    Storage &s = *st_;
    s.rows.clear();
    s.deleted.clear();
    // This list holds bare pointers to Extra objects owned by the rows, so it must be emptied
    // along with them.
    s.changes.clear();
    s.edit = {};
    s.arena.Clear();
    s.changedModify.clear();
    s.base = 0;
    s.furthest = -1;
    current_ = -1;
    bof_ = eof_ = true;
    modified_ = false;
    setState(DatasetState::Inactive);
    if (registered_)
        transaction_->forget(this);
    if (AfterClose)
        AfterClose(*this);
    emitReset();
}

// If Close refuses because of pending updates, its error propagates and the dataset stays open as
// it was.
void Dataset::Reopen()
{
    Close();
    Open();
}

// Shares the prepared statement with Open but builds no fields, fetches nothing and stays
// Inactive, so BeforeOpen and AfterOpen do not run.
void Dataset::ExecSQL()
{
    if (Active())
        Close();
    prepareOpen();
    takeMasterParams();
    Prepared &select = st_->select;
    select.prepare(sql_);
    select.statement.Execute(paramValues(select.names));
    rowsAffected_ = select.statement.RowsAffected();
    select.statement.CloseCursor();
}

// A hard commit closes the cursors of its transaction, so the rows not read yet must be fetched
// before it.
void Dataset::beforeHardCommit()
{
    if (!AllFetched())
        fetchRest();
}

// A transaction may span several databases, so others are ignored. Rows and then their blobs are
// read while the connection still exists, as a blob cannot be fetched after it.
void Dataset::databaseClosing(Database &database)
{
    if (&database != database_)
        return;
    beforeHardCommit();
    loadBlobs();
    // The statements made for rows' changes, freed while their connection is there.
    st_->changedModify.clear();
}

} // namespace db
