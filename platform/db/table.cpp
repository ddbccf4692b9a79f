#include "db/dataset.h"
#include "db/error.h"
#include "db/metadata.h"
#include "db/transaction.h"

namespace db {

void Table::SetTableName(const QString &name)
{
    if (Active())
        Close();
    tableName_ = name.trimmed().toUpper();
    built_ = false;
}

void Table::prepareOpen()
{
    if (built_)
        return;
    if (tableName_.isEmpty())
        throw Misuse(QStringLiteral("No table name"));
    sqlText() = QStringLiteral("SELECT * FROM ") + tableName_;

    const TableInfo &info = DescribeTable(database(), transaction(), tableName_);
    QStringList names, comparable;
    for (const ColumnInfo &c : info.columns) {
        if (c.computed)
            continue;
        names << c.name;
        if (c.type != DataType::Memo && c.type != DataType::Blob)    // blobs cannot be compared
            comparable << c.name;
    }
    const QStringList &key = info.primaryKey;

    // Without a primary key a row is known by all its comparable values.
    QStringList where;
    for (const QString &k : key.isEmpty() ? comparable : key)
        where << (key.isEmpty() ? QStringLiteral("(%1 = :OLD_%1 or (%1 is null and :OLD_%1 is null))").arg(k)
                                : QStringLiteral("%1 = :OLD_%1").arg(k));
    QStringList sets, values;
    for (const QString &n : names) {
        sets << QStringLiteral("%1 = :%1").arg(n);
        values << QLatin1Char(':') + n;
    }
    const QString condition = where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    if (InsertSQL().isEmpty())
        SetInsertSQL(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tableName_, names.join(QStringLiteral(", ")),
                                                                            values.join(QStringLiteral(", "))));
    if (ModifySQL().isEmpty())
        SetModifySQL(QStringLiteral("UPDATE %1 SET %2").arg(tableName_, sets.join(QStringLiteral(", "))) + condition);
    if (DeleteSQL().isEmpty())
        SetDeleteSQL(QStringLiteral("DELETE FROM %1").arg(tableName_) + condition);
    built_ = true;
}

StoredProc::StoredProc(Transaction &transaction)
    : database_(transaction.DefaultDatabase()), transaction_(&transaction)
{
    if (!transaction.DefaultDatabase())
        throw Misuse(QStringLiteral("The transaction has no database"));
}

StoredProc::StoredProc(Database &database, Transaction &transaction) : database_(&database), transaction_(&transaction) {}

StoredProc::~StoredProc() = default;

void StoredProc::SetStoredProcName(const QString &name)
{
    name_ = name.trimmed().toUpper();
    described_ = false;
    inputs_.clear();
    outputs_.clear();
    query_.reset();
}

void StoredProc::describe()
{
    if (described_)
        return;
    Dataset meta(*database_, *transaction_);
    meta.SetSQL(QStringLiteral(
        "select trim(rdb$parameter_name) as NAME, rdb$parameter_type as KIND from rdb$procedure_parameters "
        "where rdb$procedure_name = :NOMBRE order by rdb$parameter_type, rdb$parameter_number"));
    meta.ParamByName(QStringLiteral("NOMBRE")) = name_;
    meta.Open();
    QStringList placeholders;
    for (; !meta.Eof(); meta.Next()) {
        const QString n = meta.FieldByName(QStringLiteral("NAME")).AsString();
        if (meta.FieldByName(QStringLiteral("KIND")).AsInteger() == 0) {
            inputs_.emplace_back(n);
            placeholders << QLatin1Char(':') + n;
        } else {
            outputs_.emplace_back(n);
        }
    }
    Dataset exists(*database_, *transaction_);
    exists.SetSQL(QStringLiteral("select count(*) as N from rdb$procedures where rdb$procedure_name = :NOMBRE"));
    exists.ParamByName(QStringLiteral("NOMBRE")) = name_;
    exists.Open();
    if (exists.FieldByName(QStringLiteral("N")).AsInteger() == 0)
        throw Misuse(QStringLiteral("Procedure '%1' not found").arg(name_));
    query_ = std::make_unique<Dataset>(*database_, *transaction_);
    QString sql = QStringLiteral("EXECUTE PROCEDURE ") + name_;
    if (!placeholders.isEmpty())
        sql += QLatin1Char(' ') + placeholders.join(QStringLiteral(", "));
    query_->SetSQL(sql);
    described_ = true;
}

Param &StoredProc::ParamByName(const QString &name)
{
    describe();
    const QString upper = name.toUpper();
    for (Param &p : inputs_)
        if (p.Name() == upper)
            return p;
    for (Param &p : outputs_)
        if (p.Name() == upper)
            return p;
    throw Misuse(QStringLiteral("Parameter '%1' not found").arg(name), name_);
}

void StoredProc::ExecProc()
{
    describe();
    for (const Param &p : inputs_)
        query_->ParamByName(p.Name()) = p.Value();
    if (outputs_.empty()) {
        query_->ExecSQL();
        return;
    }
    query_->Close();
    query_->Open();
    for (Param &p : outputs_)
        p.SetValue(query_->IsEmpty() ? QVariant() : query_->FieldByName(p.Name()).Value());
    query_->Close();
}

} // namespace db
