#include "db/field.h"

#include "db/dataset.h"

namespace db {

QString VariantToString(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime when = value.toDateTime();
        return when.time().msecsSinceStartOfDay() == 0 ? when.date().toString(QStringLiteral("dd/MM/yyyy"))
                                                        : when.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case QMetaType::QDate: return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QByteArray: return QString::fromUtf8(value.toByteArray());
    case QMetaType::Double: return QString::number(value.toDouble(), 'g', 15);
    default: return value.toString();
    }
}

int VariantToInteger(const QVariant &value)
{
    if (value.isNull())
        return 0;
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const int v = value.toString().trimmed().toInt(&ok);
        return ok ? v : 0;
    }
    if (value.typeId() == QMetaType::Double)
        return int(qRound64(value.toDouble()));
    return value.toInt();
}

double VariantToFloat(const QVariant &value)
{
    if (value.isNull())
        return 0.0;
    if (value.typeId() == QMetaType::QString) {
        QString text = value.toString().trimmed();
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        return text.toDouble();
    }
    return value.toDouble();
}

QDateTime VariantToDateTime(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime: return value.toDateTime();
    case QMetaType::QDate: return value.toDate().startOfDay();
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        for (const char *format : {"dd/MM/yyyy hh:mm:ss", "dd/MM/yyyy", "yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd"}) {
            const QDateTime when = QDateTime::fromString(text, QLatin1String(format));
            if (when.isValid())
                return when;
        }
        return {};
    }
    default: return value.toDateTime();
    }
}

Field::Field(Dataset &dataset, int index, QString name, DataType type, int size, bool calculated)
    : dataset_(dataset), index_(index), name_(std::move(name)), type_(type), size_(size), calculated_(calculated)
{
}

QVariant Field::Value() const { return dataset_.fieldValue(index_); }
QVariant Field::OldValue() const { return dataset_.fieldOldValue(index_); }
bool Field::IsNull() const { return Value().isNull(); }

void Field::SetValue(const QVariant &value)
{
    dataset_.setFieldValue(index_, value);
    if (OnChange && !dataset_.inCalc_)
        OnChange(*this);
}

} // namespace db
