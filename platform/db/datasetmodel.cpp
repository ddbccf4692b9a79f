#include "db/datasetmodel.h"

#include "db/dataset.h"

namespace db {

DatasetModel::DatasetModel(Dataset &dataset, QObject *parent) : QAbstractTableModel(parent), dataset_(dataset)
{
    connect(&dataset_, &Dataset::rowsReset, this, [this] {
        beginResetModel();
        resolve();
        endResetModel();
    });
    connect(&dataset_, &Dataset::rowChanged, this, [this](int row) {
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    resolve();
}

void DatasetModel::SetColumns(std::vector<Column> columns)
{
    beginResetModel();
    columns_ = std::move(columns);
    explicit_ = !columns_.empty();
    resolve();
    endResetModel();
}

void DatasetModel::resolve()
{
    shown_.clear();
    fieldIndex_.clear();
    if (explicit_) {
        for (const Column &c : columns_) {
            shown_.push_back(c);
            Field *f = dataset_.FindField(c.field);
            fieldIndex_.push_back(f ? (f->Calculated() ? int(dataset_.FieldNames().indexOf(f->FieldName())) : f->Index()) : -1);
        }
        return;
    }
    for (int i = 0; i < dataset_.FieldCount(); ++i) {
        Field &f = dataset_.Fields(i);
        if (!f.Visible)
            continue;
        shown_.push_back({f.FieldName(), QString()});
        fieldIndex_.push_back(i);
    }
}

int DatasetModel::FieldIndex(int column) const
{
    return column >= 0 && column < int(fieldIndex_.size()) ? fieldIndex_[size_t(column)] : -1;
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !dataset_.Active() ? 0 : dataset_.RecordCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(shown_.size()); }

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const int field = FieldIndex(index.column());
    if (field < 0)
        return {};
    const QVariant value = dataset_.RowValue(index.row(), field);
    if (role == Qt::EditRole)
        return value;
    return VariantToString(value);
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= int(shown_.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    const Column &c = shown_[size_t(section)];
    if (!c.caption.isEmpty())
        return c.caption;
    if (Field *f = dataset_.FindField(c.field); f && !f->DisplayLabel.isEmpty())
        return f->DisplayLabel;
    return c.field;
}

} // namespace db
