#pragma once
// A query's rows held in memory, with navigation, editing states, events and cached updates.

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "db/field.h"

namespace db {

class Database;
class Transaction;

enum class DatasetState { Inactive, Browse, Edit, Insert };
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };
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
    ~Dataset() override;       // frees the statements; never throws

    Database &database() const { return *database_; }
    Transaction &transaction() const { return *transaction_; }

    // Statement text with :named parameters; changing it closes the dataset.
    void SetSQL(const QString &sql);
    const QString &SQL() const { return sql_; }
    Param &ParamByName(const QString &name);
    Param *FindParam(const QString &name);
    std::deque<Param> &Params() { return params_; }

    // Update statements: :NAME is the row's new value of a field, :OLD_NAME its value as read.
    void SetInsertSQL(const QString &sql) { insertSql_ = sql; }
    void SetModifySQL(const QString &sql) { modifySql_ = sql; }
    void SetDeleteSQL(const QString &sql) { deleteSql_ = sql; }
    // Re-reads a row after it is written (values set by triggers); its parameters are the row's fields.
    void SetRefreshSQL(const QString &sql) { refreshSql_ = sql; }
    const QString &InsertSQL() const { return insertSql_; }
    const QString &ModifySQL() const { return modifySql_; }
    const QString &DeleteSQL() const { return deleteSql_; }
    const QString &RefreshSQL() const { return refreshSql_; }
    // With cached updates, Post and Delete change only the rows in memory until ApplyUpdates.
    void SetCachedUpdates(bool cached);
    bool CachedUpdates() const { return cachedUpdates_; }

    // Takes parameters by name from the master's current row and reopens when it moves.
    void SetDataSource(Dataset *master);
    Dataset *DataSource() const { return master_; }

    void Open();
    void Close();
    void SetActive(bool active) { active ? Open() : Close(); }
    bool Active() const { return state_ != DatasetState::Inactive; }
    // Closes and opens again with the same parameters (the current row is not kept).
    void Reopen();
    // Runs a statement that returns no rows.
    void ExecSQL();
    int RowsAffected() const { return rowsAffected_; }

    // Navigation over the rows in memory.
    void First();
    void Last();
    void Next();
    void Prior();
    void MoveBy(int distance);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const { return rows_.empty(); }
    int RecordCount() const { return int(rows_.size()); }
    int RecNo() const { return current_ + 1; }    // 1-based; 0 when empty
    void SetRecNo(int recNo);
    // Fields separated by ";"; values in the same order; strings compare case-insensitively and/or by prefix.
    bool Locate(const QString &fieldNames, const QVariantList &values, LocateOptions options = 0);
    bool Locate(const QString &fieldName, const QVariant &value, LocateOptions options = 0)
    {
        return Locate(fieldName, QVariantList{value}, options);
    }
    Bookmark GetBookmark() const;
    bool BookmarkValid(Bookmark bookmark) const;
    void GotoBookmark(Bookmark bookmark);

    int FieldCount() const { return int(fields_.size() + calcFields_.size()); }
    // Columns of the statement first, then the calculated fields.
    Field &Fields(int index);
    Field &FieldByName(const QString &name);
    Field *FindField(const QString &name);
    QStringList FieldNames() const;
    // Declared before Open; OnCalcFields fills it for each row.
    Field &AddCalculatedField(const QString &name, DataType type, int size = 0);

    // Editing.
    DatasetState State() const { return state_; }
    void Edit();
    void Insert();             // a new row before the current one
    void Append();             // a new row at the end
    void Post();
    void Cancel();
    void Delete();
    // Posts when editing; does nothing in browse state.
    void CheckBrowseMode();
    bool Modified() const { return modified_; }
    UpdateStatus RowUpdateStatus() const;
    bool UpdatesPending() const;
    // Writes every pending change through the update statements; all of them or none.
    void ApplyUpdates();
    // Gives back the rows as they were read; nothing is written.
    void CancelUpdates();
    // The row whose write the last ApplyUpdates was refused (its change, like every other, still
    // pending); 0 after an apply that went through, CancelUpdates, or RevertRow of that row.
    Bookmark RefusedRow() const { return refusedRow_; }
    // Gives back the pending change of one row: a modified row takes the values read again, an
    // inserted row goes, a deleted row comes back. The row, or its neighbour, becomes current.
    void RevertRow(Bookmark row);

    // Signals to the grids and editors are held while disabled.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }

    // Values of any row without moving to it (grids); the edit buffer for the current row.
    QVariant RowValue(int row, int field) const;
    int CurrentRow() const { return current_; }

    Event BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    Event BeforeInsert, AfterInsert, BeforeEdit, AfterEdit, BeforePost, AfterPost;
    Event BeforeCancel, AfterCancel, BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    Event OnNewRecord, OnCalcFields;

signals:
    void rowsReset();                 // opened, closed, reopened or rows added/removed
    void rowChanged(int row);         // a row's values changed
    void currentChanged(int row);     // the current row moved
    void stateChanged(db::DatasetState state);

protected:
    // Lets a table dataset build its statements and SQL just before opening.
    virtual void prepareOpen() {}
    QString &sqlText() { return sql_; }

private:
    friend class Field;
    struct Row
    {
        std::vector<QVariant> values;
        std::vector<QVariant> original;
        UpdateStatus status = UpdateStatus::Unmodified;
        Bookmark id = 0;
    };
    struct Statements;

    QVariant fieldValue(int field) const;
    QVariant fieldOldValue(int field) const;
    void setFieldValue(int field, const QVariant &value);
    void fetchAll();
    void calculate(Row &row);
    void moveTo(int row);
    void setState(DatasetState state);
    void checkActive(const char *doing) const;
    void startInsert(int at);
    void writeRow(Row &row, UpdateStatus kind);
    void refreshRow(Row &row);
    std::vector<QVariant> bindValues(const Row *row, const QStringList &names) const;
    void takeMasterParams();
    void masterMoved();
    void emitReset();
    void emitRowChanged(int row);
    void emitCurrent();
    Row newRow();

    Database *database_;
    Transaction *transaction_;
    QString sql_, insertSql_, modifySql_, deleteSql_, refreshSql_;
    std::deque<Param> params_;
    QStringList paramNames_;        // in statement order, one per placeholder
    std::deque<Field> fields_;       // the statement's columns
    std::deque<Field> calcFields_;   // kept across reopenings; their index is -(n + 1)
    int slot(int fieldIndex) const;
    const Row *activeRow() const;
    const Row *calcRow_ = nullptr;
    std::vector<Row> rows_;
    std::vector<Row> deleted_;      // cached deletes not yet applied
    Row editBuffer_;
    int current_ = -1;
    bool eof_ = true, bof_ = true;
    DatasetState state_ = DatasetState::Inactive;
    bool modified_ = false;
    bool cachedUpdates_ = false;
    bool inCalc_ = false;
    int rowsAffected_ = 0;
    int disableCount_ = 0;
    bool pendingReset_ = false, pendingCurrent_ = false;
    Bookmark nextId_ = 1;
    Bookmark refusedRow_ = 0;
    Dataset *master_ = nullptr;
    QMetaObject::Connection masterConnection_;
    std::unique_ptr<Statements> st_;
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
