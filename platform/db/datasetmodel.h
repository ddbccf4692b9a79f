#pragma once
// A table model over a dataset's rows for the grids. It follows the dataset's signals row by row
// (inserted, removed, changed), so that a view keeps its selection and scroll position, and fetches
// rows in batches as a view scrolls towards the end of those held.

#include <QAbstractTableModel>
#include <QStringList>

namespace db {

class Dataset;

class DatasetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column
    {
        QString field;
        QString caption;      // the field's display label, else its name, when empty
    };

    explicit DatasetModel(Dataset &dataset, QObject *parent = nullptr);

    // No columns given: every visible field of the dataset.
    void SetColumns(std::vector<Column> columns);
    const std::vector<Column> &Columns() const { return columns_; }
    Dataset &dataset() const { return dataset_; }
    // The dataset field index behind a model column, or -1.
    int FieldIndex(int column) const;
    // Rows fetched by one fetchMore.
    void SetFetchBatch(int rows) { batch_ = rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    // DisplayRole: the text as shown (dates dd/mm/yyyy); EditRole: the value itself.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    void resolve();
    void reset();

    Dataset &dataset_;
    std::vector<Column> columns_;
    std::vector<Column> shown_;
    std::vector<int> fieldIndex_;
    bool explicit_ = false;
    int rows_ = 0;            // rows announced to the views, which the dataset's count follows
    int batch_ = 200;
};

} // namespace db
