#pragma once
// A dataset offered to templates under a user name; a window owns its own as children.

#include <QObject>
#include <QString>

namespace db { class Dataset; }

namespace report {

class ReportDataset : public QObject
{
    Q_OBJECT
public:
    // dataset may be null: the name exists and has no rows behind it.
    ReportDataset(const QString &userName, db::Dataset *dataset, QObject *parent = nullptr)
        : QObject(parent), userName_(userName), dataset_(dataset)
    {
    }
    const QString &UserName() const { return userName_; }
    db::Dataset *DataSet() const { return dataset_; }
    void SetDataSet(db::Dataset *dataset) { dataset_ = dataset; }

private:
    QString userName_;
    db::Dataset *dataset_;
};

} // namespace report
