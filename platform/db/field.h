#pragma once
// A column of a dataset's current row, and a named parameter of a statement.

#include <functional>
#include <type_traits>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace db {

class Dataset;

enum class DataType { Unknown, Integer, Float, String, DateTime, Date, Time, Memo, Blob, Boolean };

// Conversions shared by fields and parameters: NULL reads as 0, "" or an invalid date.
QString VariantToString(const QVariant &value);
int VariantToInteger(const QVariant &value);
double VariantToFloat(const QVariant &value);
QDateTime VariantToDateTime(const QVariant &value);

class Field
{
public:
    Field(Dataset &dataset, int index, QString name, DataType type, int size, bool calculated);

    const QString &FieldName() const { return name_; }
    DataType Type() const { return type_; }
    int Size() const { return size_; }              // characters of a text column
    int Index() const { return index_; }
    bool Calculated() const { return calculated_; }
    Dataset &Owner() const { return dataset_; }

    QString DisplayLabel;                           // grid caption; the field name when empty
    QString DisplayFormat;                          // for numbers and dates shown by grids and editors
    bool Visible = true;
    bool ReadOnly = false;
    bool Required = false;
    // Called after the value is set through this object while editing.
    std::function<void(Field &)> OnChange;

    QVariant Value() const;
    // The value as read from the database, before the pending change of the row.
    QVariant OldValue() const;
    bool IsNull() const;
    QString AsString() const { return VariantToString(Value()); }
    int AsInteger() const { return VariantToInteger(Value()); }
    double AsFloat() const { return VariantToFloat(Value()); }
    QDateTime AsDateTime() const { return VariantToDateTime(Value()); }
    QByteArray AsBytes() const { return Value().toByteArray(); }
    bool AsBoolean() const { return Value().toBool(); }

    // Only in edit or insert state (or inside OnCalcFields for a calculated field).
    void SetValue(const QVariant &value);
    void Clear() { SetValue(QVariant()); }
    Field &operator=(const QVariant &value) { SetValue(value); return *this; }
    Field &operator=(const QString &value) { SetValue(value); return *this; }
    Field &operator=(const char *value) { SetValue(QString::fromUtf8(value)); return *this; }
    // Numbers and flags keep their type: a literal 0 would otherwise be taken as a null text.
    template <typename T>
        requires std::is_arithmetic_v<T>
    Field &operator=(T value) { SetValue(QVariant::fromValue(value)); return *this; }
    Field &operator=(const QByteArray &value) { SetValue(QVariant(value)); return *this; }

private:
    Dataset &dataset_;
    int index_;
    QString name_;
    DataType type_;
    int size_;
    bool calculated_;
};

class Param
{
public:
    explicit Param(QString name) : name_(std::move(name)) {}
    const QString &Name() const { return name_; }

    const QVariant &Value() const { return value_; }
    bool IsNull() const { return value_.isNull(); }
    QString AsString() const { return VariantToString(value_); }
    int AsInteger() const { return VariantToInteger(value_); }
    double AsFloat() const { return VariantToFloat(value_); }
    QDateTime AsDateTime() const { return VariantToDateTime(value_); }

    void SetValue(const QVariant &value) { value_ = value; }
    void Clear() { value_ = QVariant(); }
    Param &operator=(const QVariant &value) { value_ = value; return *this; }
    Param &operator=(const QString &value) { value_ = value; return *this; }
    Param &operator=(const char *value) { value_ = QString::fromUtf8(value); return *this; }
    template <typename T>
        requires std::is_arithmetic_v<T>
    Param &operator=(T value) { value_ = QVariant::fromValue(value); return *this; }
    Param &operator=(const QByteArray &value) { value_ = QVariant(value); return *this; }

private:
    QString name_;
    QVariant value_;
};

} // namespace db
