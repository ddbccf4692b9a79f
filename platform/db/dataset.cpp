#include "db/dataset.h"

#include <algorithm>

#include "db/database.h"
#include "db/error.h"
#include "db/transaction.h"
#include "src/sqlparams.h"
#include "src/statement.h"

namespace db {

namespace {

Error Misuse(const QString &text, const QString &doing = {}) { return Error(0, 0, text, doing); }

// One update statement with its placeholders' names.
struct Prepared
{
    Prepared(Database &database, Transaction &transaction) : statement(database, transaction) {}
    detail::Statement statement;
    QString source;
    QStringList names;

    void prepare(const QString &sql)
    {
        if (source == sql && statement.PreparedFor(parsed))
            return;
        const detail::ParsedSql p = detail::ParseNamedParams(sql);
        statement.Prepare(p.sql, sql);
        source = sql;
        parsed = p.sql;
        names = p.names;
    }
    QString parsed;
};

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

bool Matches(const QVariant &value, const QVariant &wanted, LocateOptions options)
{
    if (value.isNull() || wanted.isNull())
        return value.isNull() && wanted.isNull();
    const bool textual = value.typeId() == QMetaType::QString || wanted.typeId() == QMetaType::QString;
    if (IsNumber(value) && IsNumber(wanted))
        return value.toDouble() == wanted.toDouble();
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

QVariant Coerce(const QVariant &value, DataType type)
{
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
            throw Misuse(QStringLiteral("'%1' is not a valid integer").arg(text));
        return (v >= INT_MIN && v <= INT_MAX) ? QVariant(int(v)) : QVariant(v);
    }
    case DataType::Float: {
        if (text.trimmed().isEmpty())
            return {};
        bool ok = false;
        const double v = QString(text.trimmed()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok)
            throw Misuse(QStringLiteral("'%1' is not a valid number").arg(text));
        return v;
    }
    case DataType::DateTime:
    case DataType::Date: {
        if (text.trimmed().isEmpty())
            return {};
        const QDateTime when = VariantToDateTime(value);
        if (!when.isValid())
            throw Misuse(QStringLiteral("'%1' is not a valid date").arg(text));
        return when;
    }
    default: return value;
    }
}

} // namespace

struct Dataset::Statements
{
    Statements(Database &database, Transaction &transaction)
        : select(database, transaction), insert(database, transaction), modify(database, transaction),
          remove(database, transaction), refresh(database, transaction)
    {
    }
    Prepared select, insert, modify, remove, refresh;
};

namespace {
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
      st_(std::make_unique<Statements>(database, transaction))
{
}

Dataset::~Dataset()
{
    if (master_)
        disconnect(masterConnection_);
}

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

Param &Dataset::ParamByName(const QString &name)
{
    if (Param *p = FindParam(name))
        return *p;
    throw Misuse(QStringLiteral("Parameter '%1' not found").arg(name), sql_);
}

void Dataset::SetCachedUpdates(bool cached)
{
    if (!cached && UpdatesPending())
        throw Misuse(QStringLiteral("Pending updates must be applied or cancelled first"));
    cachedUpdates_ = cached;
}

void Dataset::SetDataSource(Dataset *master)
{
    if (master_)
        disconnect(masterConnection_);
    master_ = master;
    if (master_) {
        masterConnection_ = connect(master_, &Dataset::currentChanged, this, [this](int) { masterMoved(); });
        connect(master_, &Dataset::rowsReset, this, [this] { masterMoved(); });
    }
}

void Dataset::takeMasterParams()
{
    if (!master_)
        return;
    for (Param &p : params_) {
        Field *f = master_->FindField(p.Name());
        if (f)
            p.SetValue(master_->Active() && !master_->IsEmpty() ? f->Value() : QVariant());
    }
}

void Dataset::masterMoved()
{
    if (!Active() || State() == DatasetState::Edit || State() == DatasetState::Insert)
        return;
    Close();
    Open();
}

int Dataset::slot(int fieldIndex) const
{
    return fieldIndex >= 0 ? fieldIndex : int(fields_.size()) + (-fieldIndex - 1);
}

Field &Dataset::Fields(int index)
{
    if (index < int(fields_.size()))
        return fields_.at(size_t(index));
    return calcFields_.at(size_t(index) - fields_.size());
}

Field *Dataset::FindField(const QString &name)
{
    for (Field &f : fields_)
        if (f.FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    for (Field &f : calcFields_)
        if (f.FieldName().compare(name, Qt::CaseInsensitive) == 0)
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
    const int index = -int(calcFields_.size()) - 1;
    calcFields_.emplace_back(*this, index, name.toUpper(), type, size, true);
    return calcFields_.back();
}

const Dataset::Row *Dataset::activeRow() const
{
    if (inCalc_ && calcRow_)
        return calcRow_;
    if (state_ == DatasetState::Edit || state_ == DatasetState::Insert)
        return &editBuffer_;
    if (current_ < 0 || current_ >= int(rows_.size()))
        return nullptr;
    return &rows_[size_t(current_)];
}

QVariant Dataset::fieldValue(int field) const
{
    const Row *row = activeRow();
    const int s = slot(field);
    if (!row || s >= int(row->values.size()))
        return {};
    return row->values[size_t(s)];
}

QVariant Dataset::fieldOldValue(int field) const
{
    const Row *row = activeRow();
    const int s = slot(field);
    if (!row)
        return {};
    if (s < int(row->original.size()))
        return row->original[size_t(s)];
    return s < int(row->values.size()) ? row->values[size_t(s)] : QVariant();
}

void Dataset::setFieldValue(int field, const QVariant &value)
{
    const int s = slot(field);
    Field &f = Fields(s);
    if (inCalc_ && calcRow_) {
        if (!f.Calculated())
            throw Misuse(QStringLiteral("Field '%1' cannot be modified here").arg(f.FieldName()));
        const_cast<Row *>(calcRow_)->values[size_t(s)] = value;
        return;
    }
    if (state_ != DatasetState::Edit && state_ != DatasetState::Insert)
        throw Misuse(QStringLiteral("Dataset not in edit or insert mode"), sql_);
    if (f.ReadOnly)
        throw Misuse(QStringLiteral("Field '%1' cannot be modified").arg(f.FieldName()));
    editBuffer_.values[size_t(s)] = Coerce(value, f.Type());
    modified_ = true;
    calculate(editBuffer_);
    emitRowChanged(current_);
}

void Dataset::calculate(Row &row)
{
    if (calcFields_.empty() || !OnCalcFields)
        return;
    const bool wasInCalc = inCalc_;
    const Row *wasRow = calcRow_;
    inCalc_ = true;
    calcRow_ = &row;
    for (size_t i = fields_.size(); i < row.values.size(); ++i)
        row.values[i] = QVariant();
    try {
        OnCalcFields(*this);
    } catch (...) {
        inCalc_ = wasInCalc;
        calcRow_ = wasRow;
        throw;
    }
    inCalc_ = wasInCalc;
    calcRow_ = wasRow;
}

Dataset::Row Dataset::newRow()
{
    Row row;
    row.values.assign(fields_.size() + calcFields_.size(), QVariant());
    row.id = nextId_++;
    return row;
}

void Dataset::checkActive(const char *doing) const
{
    if (!Active())
        throw Misuse(QStringLiteral("Dataset is closed: cannot %1").arg(QLatin1String(doing)), sql_);
}

void Dataset::setState(DatasetState state)
{
    if (state_ == state)
        return;
    state_ = state;
    if (!ControlsDisabled())
        emit stateChanged(state);
}

void Dataset::emitReset()
{
    if (ControlsDisabled()) {
        pendingReset_ = true;
        return;
    }
    emit rowsReset();
}

void Dataset::emitRowChanged(int row)
{
    if (ControlsDisabled()) {
        pendingReset_ = true;
        return;
    }
    emit rowChanged(row);
}

void Dataset::emitCurrent()
{
    if (ControlsDisabled()) {
        pendingCurrent_ = true;
        return;
    }
    emit currentChanged(current_);
}

void Dataset::DisableControls() { ++disableCount_; }

void Dataset::EnableControls()
{
    if (disableCount_ == 0 || --disableCount_ > 0)
        return;
    const bool reset = pendingReset_, current = pendingCurrent_;
    pendingReset_ = pendingCurrent_ = false;
    if (reset)
        emit rowsReset();
    if (current || reset)
        emit currentChanged(current_);
    emit stateChanged(state_);
}

void Dataset::fetchAll()
{
    Prepared &select = st_->select;
    select.prepare(sql_);
    std::vector<QVariant> values;
    values.reserve(paramNames_.size());
    for (const QString &name : select.names)
        values.push_back(ParamByName(name).Value());
    select.statement.Execute(values);

    const auto &columns = select.statement.Columns();
    bool same = columns.size() == fields_.size();
    for (size_t i = 0; same && i < columns.size(); ++i)
        same = fields_[i].FieldName() == columns[i].name && fields_[i].Type() == columns[i].type;
    if (!same) {
        fields_.clear();
        for (size_t i = 0; i < columns.size(); ++i)
            fields_.emplace_back(*this, int(i), columns[i].name, columns[i].type, columns[i].size, false);
    }
    rows_.clear();
    deleted_.clear();
    const size_t width = fields_.size() + calcFields_.size();
    if (!select.statement.ReturnsRows())
        return;
    std::vector<QVariant> fetched;
    while (select.statement.Fetch(fetched)) {
        Row row;
        row.id = nextId_++;
        row.values = std::move(fetched);
        row.values.resize(width);
        fetched = {};
        rows_.push_back(std::move(row));
    }
    for (Row &row : rows_)
        calculate(row);
}

void Dataset::Open()
{
    if (Active())
        return;
    prepareOpen();
    if (sql_.trimmed().isEmpty())
        throw Misuse(QStringLiteral("No SQL statement"));
    if (BeforeOpen)
        BeforeOpen(*this);
    takeMasterParams();
    fetchAll();
    current_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
    modified_ = false;
    setState(DatasetState::Browse);
    if (AfterOpen)
        AfterOpen(*this);
    emitReset();
    emitCurrent();
    if (AfterScroll)
        AfterScroll(*this);
}

void Dataset::Close()
{
    if (!Active())
        return;
    if (BeforeClose)
        BeforeClose(*this);
    rows_.clear();
    deleted_.clear();
    refusedRow_ = 0;
    editBuffer_ = {};
    current_ = -1;
    bof_ = eof_ = true;
    modified_ = false;
    setState(DatasetState::Inactive);
    if (AfterClose)
        AfterClose(*this);
    emitReset();
}

void Dataset::Reopen()
{
    Close();
    Open();
}

void Dataset::ExecSQL()
{
    if (Active())
        Close();
    prepareOpen();
    takeMasterParams();
    Prepared &select = st_->select;
    select.prepare(sql_);
    std::vector<QVariant> values;
    for (const QString &name : select.names)
        values.push_back(ParamByName(name).Value());
    select.statement.Execute(values);
    rowsAffected_ = select.statement.RowsAffected();
    select.statement.CloseCursor();
}

void Dataset::moveTo(int row)
{
    if (rows_.empty())
        return;
    row = std::clamp(row, 0, int(rows_.size()) - 1);
    if (row == current_)
        return;
    if (BeforeScroll)
        BeforeScroll(*this);
    current_ = row;
    emitCurrent();
    if (AfterScroll)
        AfterScroll(*this);
}

void Dataset::First()
{
    checkActive("move");
    CheckBrowseMode();
    moveTo(0);
    bof_ = true;
    eof_ = rows_.empty();
}

void Dataset::Last()
{
    checkActive("move");
    CheckBrowseMode();
    moveTo(int(rows_.size()) - 1);
    eof_ = true;
    bof_ = rows_.empty();
}

void Dataset::Next() { MoveBy(1); }
void Dataset::Prior() { MoveBy(-1); }

void Dataset::MoveBy(int distance)
{
    checkActive("move");
    CheckBrowseMode();
    if (distance == 0 || rows_.empty()) {
        if (rows_.empty())
            bof_ = eof_ = true;
        return;
    }
    const int target = current_ + distance;
    eof_ = target >= int(rows_.size());
    bof_ = target < 0;
    moveTo(target);
}

void Dataset::SetRecNo(int recNo)
{
    checkActive("move");
    CheckBrowseMode();
    moveTo(recNo - 1);
    bof_ = eof_ = rows_.empty();
}

bool Dataset::Locate(const QString &fieldNames, const QVariantList &values, LocateOptions options)
{
    checkActive("locate");
    CheckBrowseMode();
    std::vector<int> wanted;
    for (const QString &name : fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        wanted.push_back(slot(FieldByName(name.trimmed()).Index()));
    if (wanted.size() != size_t(values.size()))
        throw Misuse(QStringLiteral("Locate needs one value per field"));
    for (size_t r = 0; r < rows_.size(); ++r) {
        bool all = true;
        for (size_t k = 0; all && k < wanted.size(); ++k)
            all = Matches(rows_[r].values[size_t(wanted[k])], values[qsizetype(k)], options);
        if (all) {
            moveTo(int(r));
            bof_ = eof_ = false;
            return true;
        }
    }
    return false;
}

Bookmark Dataset::GetBookmark() const
{
    if (current_ < 0 || current_ >= int(rows_.size()))
        return 0;
    return rows_[size_t(current_)].id;
}

bool Dataset::BookmarkValid(Bookmark bookmark) const
{
    return bookmark != 0 && std::any_of(rows_.begin(), rows_.end(), [&](const Row &r) { return r.id == bookmark; });
}

void Dataset::GotoBookmark(Bookmark bookmark)
{
    checkActive("move");
    CheckBrowseMode();
    for (size_t r = 0; r < rows_.size(); ++r)
        if (rows_[r].id == bookmark) {
            moveTo(int(r));
            bof_ = eof_ = false;
            return;
        }
    throw Misuse(QStringLiteral("Record not found"));
}

QVariant Dataset::RowValue(int row, int field) const
{
    if (row == current_ && (state_ == DatasetState::Edit || state_ == DatasetState::Insert))
        return editBuffer_.values[size_t(field)];
    if (row < 0 || row >= int(rows_.size()))
        return {};
    return rows_[size_t(row)].values[size_t(field)];
}

void Dataset::Edit()
{
    checkActive("edit");
    if (state_ == DatasetState::Edit || state_ == DatasetState::Insert)
        return;
    if (rows_.empty()) {
        Insert();
        return;
    }
    if (BeforeEdit)
        BeforeEdit(*this);
    editBuffer_ = rows_[size_t(current_)];
    if (editBuffer_.original.empty())
        editBuffer_.original = editBuffer_.values;
    modified_ = false;
    setState(DatasetState::Edit);
    if (AfterEdit)
        AfterEdit(*this);
}

void Dataset::Insert() { startInsert(current_ < 0 ? 0 : current_); }
void Dataset::Append() { startInsert(int(rows_.size())); }

void Dataset::startInsert(int at)
{
    checkActive("insert");
    CheckBrowseMode();
    if (BeforeInsert)
        BeforeInsert(*this);
    if (BeforeScroll)
        BeforeScroll(*this);
    at = std::clamp(at, 0, int(rows_.size()));
    rows_.insert(rows_.begin() + at, newRow());
    current_ = at;
    editBuffer_ = rows_[size_t(at)];
    modified_ = false;
    bof_ = eof_ = false;
    setState(DatasetState::Insert);
    try {
        if (OnNewRecord) {
            OnNewRecord(*this);
            calculate(editBuffer_);
        }
    } catch (...) {
        rows_.erase(rows_.begin() + at);
        current_ = rows_.empty() ? -1 : std::min(at, int(rows_.size()) - 1);
        setState(DatasetState::Browse);
        emitReset();
        throw;
    }
    emitReset();
    emitCurrent();
    if (AfterInsert)
        AfterInsert(*this);
    if (AfterScroll)
        AfterScroll(*this);
}

void Dataset::Post()
{
    checkActive("post");
    if (state_ != DatasetState::Edit && state_ != DatasetState::Insert)
        return;
    if (BeforePost)
        BeforePost(*this);
    for (const Field &f : fields_)
        if (f.Required && editBuffer_.values[size_t(f.Index())].isNull())
            throw Misuse(QStringLiteral("Field '%1' must have a value").arg(f.FieldName()));
    const bool inserting = state_ == DatasetState::Insert;
    Row row = editBuffer_;
    if (cachedUpdates_) {
        if (inserting)
            row.status = UpdateStatus::Inserted;
        else if (row.status == UpdateStatus::Unmodified && modified_)
            row.status = UpdateStatus::Modified;
    } else {
        // Written at once; a refusal leaves the row in edit mode with the user's values.
        writeRow(row, inserting ? UpdateStatus::Inserted : UpdateStatus::Modified);
        refreshRow(row);
        row.status = UpdateStatus::Unmodified;
        row.original.clear();
    }
    if (!cachedUpdates_ || row.status == UpdateStatus::Unmodified)
        row.original.clear();
    calculate(row);
    rows_[size_t(current_)] = std::move(row);
    editBuffer_ = {};
    modified_ = false;
    setState(DatasetState::Browse);
    emitRowChanged(current_);
    if (AfterPost)
        AfterPost(*this);
}

void Dataset::Cancel()
{
    if (state_ != DatasetState::Edit && state_ != DatasetState::Insert)
        return;
    if (BeforeCancel)
        BeforeCancel(*this);
    const bool inserting = state_ == DatasetState::Insert;
    editBuffer_ = {};
    modified_ = false;
    if (inserting) {
        rows_.erase(rows_.begin() + current_);
        if (current_ >= int(rows_.size()))
            current_ = int(rows_.size()) - 1;
        eof_ = bof_ = rows_.empty();
    }
    setState(DatasetState::Browse);
    if (inserting) {
        emitReset();
        emitCurrent();
    } else {
        emitRowChanged(current_);
    }
    if (AfterCancel)
        AfterCancel(*this);
    if (inserting && AfterScroll)
        AfterScroll(*this);
}

void Dataset::CheckBrowseMode()
{
    if (state_ == DatasetState::Edit || state_ == DatasetState::Insert)
        Post();
}

void Dataset::Delete()
{
    checkActive("delete");
    if (state_ == DatasetState::Insert) {
        Cancel();
        return;
    }
    if (state_ == DatasetState::Edit)
        Cancel();
    if (rows_.empty())
        throw Misuse(QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (BeforeDelete)
        BeforeDelete(*this);
    Row &row = rows_[size_t(current_)];
    if (cachedUpdates_) {
        if (row.status != UpdateStatus::Inserted) {
            Row gone = row;
            if (gone.original.empty())
                gone.original = gone.values;
            gone.status = UpdateStatus::Deleted;
            deleted_.push_back(std::move(gone));
        }
    } else {
        writeRow(row, UpdateStatus::Deleted);
    }
    rows_.erase(rows_.begin() + current_);
    if (current_ >= int(rows_.size()))
        current_ = int(rows_.size()) - 1;
    eof_ = bof_ = rows_.empty();
    emitReset();
    emitCurrent();
    if (AfterDelete)
        AfterDelete(*this);
    if (AfterScroll)
        AfterScroll(*this);
}

UpdateStatus Dataset::RowUpdateStatus() const
{
    if (current_ < 0 || current_ >= int(rows_.size()))
        return UpdateStatus::Unmodified;
    return rows_[size_t(current_)].status;
}

bool Dataset::UpdatesPending() const
{
    // A row still being edited is not pending: only what was posted to the cache is.
    if (!deleted_.empty())
        return true;
    return std::any_of(rows_.begin(), rows_.end(), [](const Row &r) { return r.status != UpdateStatus::Unmodified; });
}

std::vector<QVariant> Dataset::bindValues(const Row *row, const QStringList &names) const
{
    std::vector<QVariant> values;
    values.reserve(size_t(names.size()));
    auto *self = const_cast<Dataset *>(this);
    for (const QString &name : names) {
        const bool old = name.startsWith(QLatin1String("OLD_"));
        Field *f = self->FindField(name);
        if (!f && old)
            if (Field *base = self->FindField(name.mid(4))) {
                const int s = slot(base->Index());
                values.push_back(!row->original.empty() ? row->original[size_t(s)] : row->values[size_t(s)]);
                continue;
            }
        if (f) {
            values.push_back(row->values[size_t(slot(f->Index()))]);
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

void Dataset::writeRow(Row &row, UpdateStatus kind)
{
    const QString &sql = kind == UpdateStatus::Inserted ? insertSql_ : kind == UpdateStatus::Deleted ? deleteSql_ : modifySql_;
    if (sql.trimmed().isEmpty())
        throw Misuse(QStringLiteral("The dataset has no statement to write this change"), sql_);
    Prepared &p = kind == UpdateStatus::Inserted ? st_->insert : kind == UpdateStatus::Deleted ? st_->remove : st_->modify;
    p.prepare(sql);
    p.statement.Execute(bindValues(&row, p.names));
}

void Dataset::refreshRow(Row &row)
{
    if (refreshSql_.trimmed().isEmpty())
        return;
    Prepared &p = st_->refresh;
    p.prepare(refreshSql_);
    p.statement.Execute(bindValues(&row, p.names));
    std::vector<QVariant> fetched;
    if (p.statement.Fetch(fetched)) {
        const auto &columns = p.statement.Columns();
        for (size_t i = 0; i < columns.size(); ++i)
            if (Field *f = FindField(columns[i].name); f && !f->Calculated())
                row.values[size_t(f->Index())] = fetched[i];
    }
    p.statement.CloseCursor();
}

void Dataset::ApplyUpdates()
{
    checkActive("apply updates");
    CheckBrowseMode();
    if (!UpdatesPending())
        return;
    transaction_->EnsureActive();
    // All or nothing: a refused row undoes the rows written before it, and the cache stays as it was.
    database_->ExecuteImmediate(*transaction_, QStringLiteral("SAVEPOINT DATASET_APPLY"));
    std::vector<Row> rows = rows_;
    Bookmark writing = 0;
    try {
        for (Row &row : deleted_) {
            writing = row.id;
            writeRow(row, UpdateStatus::Deleted);
        }
        for (Row &row : rows)
            if (row.status == UpdateStatus::Inserted || row.status == UpdateStatus::Modified) {
                writing = row.id;
                writeRow(row, row.status);
                refreshRow(row);
            }
    } catch (...) {
        refusedRow_ = writing;
        try {
            database_->ExecuteImmediate(*transaction_, QStringLiteral("ROLLBACK TO SAVEPOINT DATASET_APPLY"));
        } catch (...) {
        }
        throw;
    }
    database_->ExecuteImmediate(*transaction_, QStringLiteral("RELEASE SAVEPOINT DATASET_APPLY"));
    for (Row &row : rows) {
        row.status = UpdateStatus::Unmodified;
        row.original.clear();
        calculate(row);
    }
    rows_ = std::move(rows);
    deleted_.clear();
    refusedRow_ = 0;
    emitReset();
    emitCurrent();
}

void Dataset::RevertRow(Bookmark id)
{
    if (!Active() || id == 0)
        return;
    if (state_ == DatasetState::Edit || state_ == DatasetState::Insert)
        Cancel();
    if (id == refusedRow_)
        refusedRow_ = 0;
    for (size_t r = 0; r < rows_.size(); ++r) {
        Row &row = rows_[r];
        if (row.id != id)
            continue;
        if (row.status == UpdateStatus::Inserted) {
            rows_.erase(rows_.begin() + ptrdiff_t(r));
            current_ = rows_.empty() ? -1 : std::min(int(r), int(rows_.size()) - 1);
        } else {
            if (row.status == UpdateStatus::Modified && !row.original.empty())
                row.values = row.original;
            row.status = UpdateStatus::Unmodified;
            row.original.clear();
            calculate(row);
            current_ = int(r);
        }
        bof_ = eof_ = rows_.empty();
        emitReset();
        emitCurrent();
        return;
    }
    for (size_t d = 0; d < deleted_.size(); ++d) {
        if (deleted_[d].id != id)
            continue;
        Row row = std::move(deleted_[d]);
        deleted_.erase(deleted_.begin() + ptrdiff_t(d));
        row.values = row.original;
        row.status = UpdateStatus::Unmodified;
        row.original.clear();
        calculate(row);
        // Back where it was read: rows keep the order of their ids.
        const auto at = std::find_if(rows_.begin(), rows_.end(), [&](const Row &r) { return r.id > row.id; });
        current_ = int(at - rows_.begin());
        rows_.insert(at, std::move(row));
        bof_ = eof_ = false;
        emitReset();
        emitCurrent();
        return;
    }
}

void Dataset::CancelUpdates()
{
    if (!Active())
        return;
    if (state_ == DatasetState::Edit || state_ == DatasetState::Insert)
        Cancel();
    const Bookmark keep = GetBookmark();
    std::vector<Row> rows;
    rows.reserve(rows_.size() + deleted_.size());
    for (Row &row : rows_) {
        if (row.status == UpdateStatus::Inserted)
            continue;
        if (row.status == UpdateStatus::Modified && !row.original.empty())
            row.values = row.original;
        row.status = UpdateStatus::Unmodified;
        row.original.clear();
        rows.push_back(std::move(row));
    }
    for (Row &row : deleted_) {
        row.values = row.original;
        row.status = UpdateStatus::Unmodified;
        row.original.clear();
        rows.push_back(std::move(row));
    }
    deleted_.clear();
    refusedRow_ = 0;
    // Rows keep the order they were read in.
    std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.id < b.id; });
    for (Row &row : rows)
        calculate(row);
    rows_ = std::move(rows);
    current_ = rows_.empty() ? -1 : 0;
    for (size_t r = 0; r < rows_.size(); ++r)
        if (rows_[r].id == keep)
            current_ = int(r);
    bof_ = eof_ = rows_.empty();
    emitReset();
    emitCurrent();
}

} // namespace db
