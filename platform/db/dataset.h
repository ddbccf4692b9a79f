#pragma once
// A query's rows, fetched as navigation or a grid needs them, with editing states, events,
// cached updates and master/detail.

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "db/field.h"

namespace db {

class Database;
class Transaction;
namespace detail { class Statement; }
struct Prepared;

enum class DatasetState { Inactive, Browse, Edit, Insert };
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };
// How a modify statement finds its row: by what its WHERE names only, or also by the values read of
// the fields the row changed (see SetUpdateMode).
enum class UpdateMode { WhereKeyOnly, WhereChanged };
enum LocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
using LocateOptions = int;
using Bookmark = quint64;   // 0 is no bookmark

class Dataset : public QObject
{
    Q_OBJECT
public:
    using Event = std::function<void(Dataset &)>;

    // On the transaction's default database.
    explicit Dataset(Transaction &transaction, QObject *parent = nullptr);
    Dataset(Database &database, Transaction &transaction, QObject *parent = nullptr);
    // Frees the statements; never throws. Pending cached updates still held are dropped with a warning.
    ~Dataset() override;

    Database &database() const { return *database_; }
    Transaction &transaction() const { return *transaction_; }

    // Statement text with :named parameters; changing it closes the dataset (see Close).
    void SetSQL(const QString &sql);
    const QString &SQL() const { return sql_; }
    Param &ParamByName(const QString &name);
    Param *FindParam(const QString &name);
    std::deque<Param> &Params() { return params_; }

    // Update statements: :NAME is the row's new value of a field, :OLD_NAME its value as read.
    // A modify or delete statement that is a plain UPDATE or DELETE must touch a row: none is a
    // refusal (Error::IsRecordChanged), as another workstation deleted the row or changed its key.
    void SetInsertSQL(const QString &sql) { insertSql_ = sql; }
    void SetModifySQL(const QString &sql) { modifySql_ = sql; }
    void SetDeleteSQL(const QString &sql) { deleteSql_ = sql; }
    // WhereChanged: a modify statement of the plain form "UPDATE t SET c = :c, ... WHERE ..." sets
    // only the fields the row changed (none: nothing is written), and its WHERE also requires each of
    // their columns to hold the value read or the value written, NULL-safe. So a column this row did
    // not change keeps what another workstation wrote since, and a change it committed to a column
    // changed here too finds no row: refused (Error::IsRecordChanged), never overwritten. Other
    // statements run as written. Such rows are written one at a time, never in a block.
    void SetUpdateMode(UpdateMode mode) { updateMode_ = mode; }
    // Re-reads a row after it is written (values set by triggers); its parameters are the row's fields.
    void SetRefreshSQL(const QString &sql) { refreshSql_ = sql; }
    // Tables announced when ApplyUpdates keeps its work (Savepoint::Writes): `tables` whatever was
    // written, `onDelete` only when rows were deleted (what the database's cascades change).
    void SetAnnouncedWrites(const QStringList &tables, const QStringList &onDelete = {})
    {
        announced_ = tables;
        announcedOnDelete_ = onDelete;
    }
    const QString &InsertSQL() const { return insertSql_; }
    const QString &ModifySQL() const { return modifySql_; }
    const QString &DeleteSQL() const { return deleteSql_; }
    const QString &RefreshSQL() const { return refreshSql_; }
    // With cached updates, Post and Delete change only the rows in memory until ApplyUpdates.
    void SetCachedUpdates(bool cached);
    bool CachedUpdates() const { return cachedUpdates_; }

    // Takes parameters by name from the master's current row and reopens when that row moves.
    // Before the master moves, this dataset posts its edit and applies its pending updates.
    void SetDataSource(Dataset *master);
    Dataset *DataSource() const { return master_.data(); }

    // Rows released as the cursor moves on, for one pass over a large result (reports): memory does
    // not grow with the rows read. Going back is allowed to the row before the furthest one reached
    // (a Prior after a look-ahead Next) and no further; Locate, RecordCount and editing are misuse
    // errors. Set before Open.
    void SetUniDirectional(bool uniDirectional);
    bool UniDirectional() const { return uniDirectional_; }

    // Runs the statement and fetches its first row only.
    void Open();
    // Cancels an unposted edit or insert. Pending cached updates are never dropped here: with
    // UpdatesPending() this is a misuse error and nothing changes (CancelUpdates first to drop them).
    void Close();
    void SetActive(bool active) { active ? Open() : Close(); }
    bool Active() const { return state_ != DatasetState::Inactive; }
    // Closes and opens again with the same parameters (the current row is not kept).
    void Reopen();
    // Runs a statement that returns no rows.
    void ExecSQL();
    int RowsAffected() const { return rowsAffected_; }

    // Navigation; moving past the rows fetched fetches more.
    void First();
    void Last();               // fetches every row
    void Next();
    void Prior();
    void MoveBy(int distance);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    // Fetches at most one row.
    bool IsEmpty() const;
    // Open with a row to act on: what every handler of the current row checks first.
    bool HasCurrentRow() const { return Active() && !IsEmpty(); }
    // Every row of the result: fetches the rows not fetched yet.
    int RecordCount() const;
    int RecNo() const { return current_ + 1; }    // 1-based; 0 when empty
    void SetRecNo(int recNo);
    // Fields separated by ";"; values in the same order; strings compare case-insensitively and/or by prefix.
    // Fetches until a row matches (every row when none does).
    bool Locate(const QString &fieldNames, const QVariantList &values, LocateOptions options = 0);
    bool Locate(const QString &fieldName, const QVariant &value, LocateOptions options = 0)
    {
        return Locate(fieldName, QVariantList{value}, options);
    }
    Bookmark GetBookmark() const;
    bool BookmarkValid(Bookmark bookmark) const;
    void GotoBookmark(Bookmark bookmark);

    // Rows held: those fetched, with the rows inserted here and without those deleted here (a
    // unidirectional dataset counts those it let go too).
    int FetchedCount() const;
    bool AllFetched() const;
    void FetchMore(int rows);
    void FetchAll();

    int FieldCount() const { return int(fields_.size() + calcFields_.size()); }
    // Columns of the statement first, then the calculated fields.
    Field &Fields(int index);
    Field &FieldByName(const QString &name);
    Field *FindField(const QString &name);
    QStringList FieldNames() const;
    // Declared before Open; OnCalcFields fills it for each row, when the row is first read.
    Field &AddCalculatedField(const QString &name, DataType type, int size = 0);

    // Editing.
    DatasetState State() const { return state_; }
    void Edit();
    void Insert();             // a new row before the current one
    void Append();             // a new row after the last one: fetches the rest first
    void Post();
    void Cancel();
    void Delete();
    // Posts when editing; does nothing in browse state.
    void CheckBrowseMode();
    bool Modified() const { return modified_; }
    UpdateStatus RowUpdateStatus() const;
    bool UpdatesPending() const;
    // Writes every pending change through the update statements; all of them or none: on a refusal
    // the db::Error propagates and the cache and the current row stay as they were. With inserts
    // pending the rest of the rows is fetched first: the open cursor would hand the new rows back.
    void ApplyUpdates();
    // Gives back the rows as they were read; nothing is written.
    void CancelUpdates();
    // The row whose write the last ApplyUpdates was refused (its change, like every other, still
    // pending); 0 after an apply that went through, CancelUpdates, or RevertRow of that row.
    Bookmark RefusedRow() const { return refusedRow_; }
    // Gives back the pending change of one row: a modified row takes the values read again, an
    // inserted row goes, a deleted row comes back where it was. The row, or its neighbour, becomes current.
    void RevertRow(Bookmark row);

    // Signals to the grids and editors are held while disabled (and become one rowsReset). Details
    // still follow at once: a refusal must reach the move that caused it, not a later EnableControls.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }

    // Values of any row held without moving to it (grids); the edit buffer for the current row.
    QVariant RowValue(int row, int field) const;
    int CurrentRow() const { return current_; }

    Event BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    Event BeforeInsert, AfterInsert, BeforeEdit, AfterEdit, BeforePost, AfterPost;
    Event BeforeCancel, AfterCancel, BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    Event OnNewRecord, OnCalcFields;

signals:
    void rowsReset();                       // opened, closed or reopened; held signals released
    void rowsInserted(int first, int last); // rows fetched, inserted or given back
    void rowsRemoved(int first, int last);  // rows deleted or an insert cancelled
    void rowChanged(int row);               // a row's values changed
    void currentChanged(int row);           // the current row moved
    void stateChanged(db::DatasetState state);

protected:
    // Lets a table dataset build its statements and SQL just before opening.
    virtual void prepareOpen() {}
    QString &sqlText() { return sql_; }

private:
    friend class Field;
    friend class Transaction;
    struct Row;
    struct Extra;
    struct Storage;

    // Rows and fetching (dataset_rows.cpp).
    Row &row(int index) const;
    int heldEnd() const;
    bool fetchOne();
    bool fetchTo(int index);
    void fetchRest();
    void announceFetched(int from);
    void releaseBehind();
    QVariant value(const Row &row, int slot) const;
    std::unique_ptr<Extra> copyValues(const Row &row) const;
    void calculate(Row &row) const;
    void loadBlobs();
    // Field access on the active row (dataset.cpp).
    QVariant fieldValue(int field) const;
    QVariant fieldOldValue(int field) const;
    void setFieldValue(int field, const QVariant &value);
    const Row *activeRow() const;
    int slot(int fieldIndex) const;
    // Opening, navigation (dataset.cpp).
    void execute();
    void checkActive(const char *doing) const;
    void checkBackward(int target, const char *doing) const;
    void moveTo(int row, bool thenToEnd = false);
    void setState(DatasetState state);
    // Editing and cached updates (dataset_updates.cpp).
    void startInsert(int at);
    Prepared &prepareWrite(UpdateStatus kind);
    void writeRow(const Row &row, UpdateStatus kind);
    Prepared *prepareChangedModify(const Row &row, bool &nothingChanged);
    void writeRows(const std::vector<const Row *> &rows, UpdateStatus kind);
    detail::Statement *block(UpdateStatus kind, int rows);
    std::vector<QVariant> refreshedValues(const Row &row);
    std::vector<QVariant> bindValues(const Row &row, const QStringList &names) const;
    void shiftChanges(int at, int by);
    void forgetChange(const Row &row);
    // The values as read back in a changed row's place; a deleted row put back in the rows held.
    void restoreRead(Extra &extra);
    int giveBackDeleted(size_t index);
    void dropInserted(int at);
    // Master/detail (dataset_master.cpp).
    void takeMasterParams();
    // The value of each of the statement's placeholders, in their order.
    std::vector<QVariant> paramValues(const QStringList &names);
    void prepareDetailsForMove();
    void detailsFollow();
    void masterMoved();
    // Held signals.
    void emitReset();
    void emitInserted(int first, int last);
    void emitRemoved(int first, int last);
    void emitRowChanged(int row);
    void emitCurrent();
    // The transaction's hard commit and a closing database.
    void beforeHardCommit();
    void databaseClosing(Database &database);
    void transactionGone() { registered_ = false; }

    Database *database_;
    Transaction *transaction_;
    QString sql_, insertSql_, modifySql_, deleteSql_, refreshSql_;
    QStringList announced_, announcedOnDelete_;
    std::deque<Param> params_;
    QStringList paramNames_;        // in statement order, one per placeholder
    std::deque<Field> fields_;       // the statement's columns
    std::deque<Field> calcFields_;   // kept across reopenings; their index is -(n + 1)
    mutable const Row *calcRow_ = nullptr;
    int current_ = -1;
    bool eof_ = true, bof_ = true;
    DatasetState state_ = DatasetState::Inactive;
    bool modified_ = false;
    bool cachedUpdates_ = false;
    UpdateMode updateMode_ = UpdateMode::WhereKeyOnly;
    bool uniDirectional_ = false;
    mutable bool inCalc_ = false;
    int rowsAffected_ = 0;
    int disableCount_ = 0;
    bool pendingReset_ = false, pendingCurrent_ = false;
    bool registered_ = false;       // in the transaction's list of open datasets
    Bookmark writing_ = 0;          // the row being written by ApplyUpdates
    Bookmark refusedRow_ = 0;
    QPointer<Dataset> master_;
    std::vector<QPointer<Dataset>> details_;
    std::unique_ptr<Storage> st_;
};

// A whole table; its update statements are built from the primary key when none are given.
class Table : public Dataset
{
    Q_OBJECT
public:
    using Dataset::Dataset;
    void SetTableName(const QString &name);
    const QString &TableName() const { return tableName_; }

protected:
    void prepareOpen() override;

private:
    QString tableName_;
    bool built_ = false;
};

// A stored procedure run with EXECUTE PROCEDURE; input and output parameters by name.
class StoredProc
{
public:
    explicit StoredProc(Transaction &transaction);
    StoredProc(Database &database, Transaction &transaction);
    ~StoredProc();
    void SetStoredProcName(const QString &name);
    const QString &StoredProcName() const { return name_; }
    Param &ParamByName(const QString &name);
    void ExecProc();

private:
    void describe();
    Database *database_;
    Transaction *transaction_;
    QString name_;
    std::deque<Param> inputs_, outputs_;
    bool described_ = false;
    std::unique_ptr<Dataset> query_;
};

} // namespace db
