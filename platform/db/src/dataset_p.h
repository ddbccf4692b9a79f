#pragma once
// Private: a dataset's statements and rows.
//
// A row that was only read is its packed bytes (src/rowformat.h) and a bookmark. It gets an Extra
// when a value of it is kept apart from those bytes: a blob read, its calculated fields, a change.
// Pending cached updates are the rows named in Storage::changes and the rows in Storage::deleted, so
// that saving costs the rows changed and not the rows held.

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "db/dataset.h"
#include "db/error.h"
#include "changedupdate.h"
#include "rowformat.h"
#include "sqlparams.h"
#include "statement.h"

namespace db {

// A row is being edited: changed values are held in its edit buffer.
inline bool Editing(DatasetState state) { return state == DatasetState::Edit || state == DatasetState::Insert; }

// One statement with its placeholders' names, prepared again only when its text or connection changes.
struct Prepared
{
    Prepared(Database &database, Transaction &transaction) : statement(database, transaction) {}
    detail::Statement statement;
    QString source;
    QString parsed;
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
};

struct Dataset::Extra
{
    std::vector<QVariant> values;     // one per field, calculated ones last
    std::vector<char> have;           // which entries of values hold the row's value
    std::vector<QVariant> original;   // every field as read, while a change of the row is pending
    UpdateStatus status = UpdateStatus::Unmodified;
    int at = -1;                      // the row's index while it is in Storage::changes

    void grow(size_t width)
    {
        if (values.size() < width) {
            values.resize(width);
            have.resize(width, 0);
        }
    }
};

struct Dataset::Row
{
    const char *packed = nullptr;              // as fetched; none for a row inserted here
    mutable std::unique_ptr<Extra> extra;      // created when a value is read apart from packed
    Bookmark id = 0;
};

struct Dataset::Storage
{
    Storage(Database &database, Transaction &transaction)
        : select(database, transaction), insert(database, transaction), modify(database, transaction),
          remove(database, transaction), refresh(database, transaction)
    {
    }
    Prepared select, insert, modify, remove, refresh;
    std::unique_ptr<detail::RowFormat> format;
    detail::Arena arena;
    std::vector<Row> rows;            // rows[i] is row base + i
    int base = 0;                     // rows released behind a unidirectional reader
    int furthest = -1;                // the furthest row the dataset stood on since it opened
    struct Gone
    {
        Row row;
        Bookmark after = 0;           // the row it followed when deleted (0: the first), to give it back there
    };
    std::vector<Gone> deleted;        // cached deletes not yet applied, in the order made
    std::vector<Extra *> changes;     // rows with a pending insert or modify, in the order first changed
    Row edit;                         // the edit buffer of Edit and Insert
    Bookmark nextId = 1;
    // Blocks that write many rows at once (src/batch.h), by kind of change and rows per block.
    struct Block
    {
        QString source;               // the row's statement it repeats
        std::unique_ptr<detail::Statement> statement;
    };
    std::map<std::pair<int, int>, Block> blocks;
    // UpdateMode::WhereChanged: the modify statement's parts, and the statements made of them so
    // far, by their text (one per set of fields changed together).
    QString plainSource;
    std::optional<detail::PlainUpdate> plain;
    std::map<QString, std::unique_ptr<Prepared>> changedModify;
};

} // namespace db
