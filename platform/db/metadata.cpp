#include "db/metadata.h"

#include <map>
#include <tuple>

#include "db/database.h"
#include "db/dataset.h"
#include "db/error.h"

namespace db {

namespace {

DataType TypeOf(int type, int subType, int scale)
{
    switch (type) {
    case 7:      // SMALLINT
    case 8:      // INTEGER
    case 16:     // BIGINT, and NUMERIC stored in it
        return scale < 0 ? DataType::Float : DataType::Integer;
    case 10:     // FLOAT
    case 27:     // DOUBLE PRECISION
        return DataType::Float;
    case 12: return DataType::Date;
    case 13: return DataType::Time;
    case 35: return DataType::DateTime;
    case 14:     // CHAR
    case 37:     // VARCHAR
        return DataType::String;
    case 261: return subType == 1 ? DataType::Memo : DataType::Blob;
    case 23: return DataType::Boolean;
    default: return DataType::Unknown;
    }
}

} // namespace

const ColumnInfo *TableInfo::Column(const QString &name) const
{
    for (const ColumnInfo &c : columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

const TableInfo &DescribeTable(Database &database, Transaction &transaction, const QString &table)
{
    using Key = std::tuple<QString, unsigned, QString>;
    static std::map<Key, TableInfo> known;
    const QString name = table.trimmed().toUpper();
    const Key key{database.DatabaseName(), database.Generation(), name};
    if (const auto it = known.find(key); it != known.end())
        return it->second;

    TableInfo info;
    info.name = name;
    Dataset columns(database, transaction);
    columns.SetSQL(QStringLiteral(
        "select trim(rf.rdb$field_name) as NAME, f.rdb$field_type as FTYPE, f.rdb$field_sub_type as SUBTYPE, "
        "f.rdb$field_scale as FSCALE, f.rdb$character_length as CHARS, "
        "iif(f.rdb$computed_blr is null, 0, 1) as COMPUTED "
        "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
        "where rf.rdb$relation_name = :TABLA order by rf.rdb$field_position"));
    columns.ParamByName(QStringLiteral("TABLA")) = name;
    columns.Open();
    for (; !columns.Eof(); columns.Next()) {
        ColumnInfo c;
        c.name = columns.FieldByName(QStringLiteral("NAME")).AsString();
        c.type = TypeOf(columns.FieldByName(QStringLiteral("FTYPE")).AsInteger(),
                        columns.FieldByName(QStringLiteral("SUBTYPE")).AsInteger(),
                        columns.FieldByName(QStringLiteral("FSCALE")).AsInteger());
        c.size = columns.FieldByName(QStringLiteral("CHARS")).AsInteger();
        c.computed = columns.FieldByName(QStringLiteral("COMPUTED")).AsInteger() != 0;
        info.columns.push_back(c);
    }
    if (info.columns.empty())
        throw Misuse(QStringLiteral("Table '%1' not found").arg(name));

    Dataset keys(database, transaction);
    keys.SetSQL(QStringLiteral(
        "select trim(s.rdb$field_name) as NAME from rdb$relation_constraints c "
        "join rdb$index_segments s on s.rdb$index_name = c.rdb$index_name "
        "where c.rdb$relation_name = :TABLA and c.rdb$constraint_type = 'PRIMARY KEY' order by s.rdb$field_position"));
    keys.ParamByName(QStringLiteral("TABLA")) = name;
    keys.Open();
    for (; !keys.Eof(); keys.Next())
        info.primaryKey << keys.FieldByName(QStringLiteral("NAME")).AsString();
    return known.emplace(key, std::move(info)).first->second;
}

} // namespace db
