#pragma once
// Private: one prepared DSQL statement with its input and output descriptors.

#include <ibase.h>

#include <memory>
#include <vector>

#include <QString>
#include <QVariant>

#include "db/field.h"
#include "rowformat.h"

namespace db {
class Database;
class Transaction;
}

namespace db::detail {

struct Column
{
    QString name;
    DataType type = DataType::Unknown;
    int size = 0;           // characters of a text column
};

class Statement
{
public:
    Statement(Database &database, Transaction &transaction);
    ~Statement();           // frees the handle; never throws
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // `sql` holds "?" placeholders; `doing` names it in errors.
    void Prepare(const QString &sql, const QString &doing);
    bool PreparedFor(const QString &sql) const;
    int InputCount() const;
    // The SQL type of input `i` as a block parameter would declare it; empty for one that cannot be
    // declared so (a blob, a type dialect 1 has no name for).
    QString InputTypeName(int i) const;
    // Bytes of input `i` in the engine's message.
    int InputBytes(int i) const;
    const std::vector<Column> &Columns() const { return columns_; }
    bool ReturnsRows() const { return isSelect_ || (isProcedure_ && !columns_.empty()); }
    // A plain UPDATE or DELETE, whose rows affected tell whether it found its row.
    bool IsUpdateOrDelete() const { return isUpdateOrDelete_; }

    // Runs the statement; a select leaves its cursor open for Fetch, a procedure keeps its one row.
    void Execute(const std::vector<QVariant> &params);
    bool Fetch(std::vector<QVariant> &row);
    // The next row left in Output() as the engine sent it; false (and the cursor closed) at the end.
    bool FetchNext();
    bool CursorOpen() const { return cursorOpen_ || procedureRowPending_; }
    const XSQLDA &Output() const { return *out_; }
    const std::vector<ColumnCodec> &Codecs() const { return codecs_; }
    QByteArray ReadBlob(ISC_QUAD id);
    void CloseCursor();
    int RowsAffected();

private:
    void free() noexcept;
    void bind(const std::vector<QVariant> &params);
    QVariant readColumn(int index);
    ISC_QUAD writeBlob(const QByteArray &bytes);

    Database &database_;
    Transaction &transaction_;
    std::weak_ptr<char> databaseAlive_;
    isc_stmt_handle handle_ = 0;
    unsigned generation_ = 0;
    QString sql_, doing_;
    bool isSelect_ = false, isProcedure_ = false, isUpdateOrDelete_ = false;
    bool cursorOpen_ = false, procedureRowPending_ = false;
    std::unique_ptr<char[]> inBuffer_, outBuffer_;
    XSQLDA *in_ = nullptr;
    XSQLDA *out_ = nullptr;
    std::vector<short> inTypes_;         // as described, before a value's own type replaces them
    std::vector<short> inLengths_;
    std::vector<short> inSubtypes_;
    std::vector<short> inScales_;
    std::vector<std::vector<char>> inData_;
    std::vector<short> inNull_;
    std::vector<std::vector<char>> outData_;
    std::vector<short> outNull_;
    std::vector<ColumnCodec> codecs_;
    std::vector<Column> columns_;
};

} // namespace db::detail
