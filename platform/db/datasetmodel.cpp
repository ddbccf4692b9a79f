#include "db/datasetmodel.h"

#include "db/dataset.h"

namespace db {

DatasetModel::DatasetModel(Dataset &dataset, QObject *parent) : QAbstractTableModel(parent), dataset_(dataset)
{
    connect(&dataset_, &Dataset::rowsReset, this, &DatasetModel::reset);
    // The dataset has changed already when it tells: rows_ keeps the count the views were told,
    // so that rowCount agrees with them between begin and end.
    connect(&dataset_, &Dataset::rowsInserted, this, [this](int first, int last) {
        beginInsertRows({}, first, last);
        rows_ += last - first + 1;
        endInsertRows();
    });
    connect(&dataset_, &Dataset::rowsRemoved, this, [this](int first, int last) {
        beginRemoveRows({}, first, last);
        rows_ -= last - first + 1;
        endRemoveRows();
    });
    connect(&dataset_, &Dataset::rowChanged, this, [this](int row) {
        if (row >= 0 && row < rows_ && columnCount() > 0)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    resolve();
    rows_ = dataset_.FetchedCount();
}

void DatasetModel::reset()
{
    beginResetModel();
    resolve();
    rows_ = dataset_.FetchedCount();
    endResetModel();
}

void DatasetModel::SetColumns(std::vector<Column> columns)
{
    columns_ = std::move(columns);
    explicit_ = !columns_.empty();
    reset();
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

int DatasetModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rows_; }

int DatasetModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(shown_.size()); }

bool DatasetModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && dataset_.Active() && !dataset_.AllFetched();
}

void DatasetModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        dataset_.FetchMore(batch_);
}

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
