#pragma once
// What the database says of a table: its columns and its primary key, read once per connection
// (the program never alters the schema while it runs).

#include <vector>

#include <QString>
#include <QStringList>

#include "db/field.h"

namespace db {

class Database;
class Transaction;

struct ColumnInfo
{
    QString name;
    DataType type = DataType::Unknown;
    int size = 0;            // characters of a text column
    bool computed = false;   // COMPUTED BY: read, never written
};

struct TableInfo
{
    QString name;
    std::vector<ColumnInfo> columns;   // in the table's own order
    QStringList primaryKey;            // empty when the table has none
    const ColumnInfo *Column(const QString &name) const;
};

// Throws Error when there is no such table.
const TableInfo &DescribeTable(Database &database, Transaction &transaction, const QString &table);

} // namespace db
