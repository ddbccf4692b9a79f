#pragma once
// The data source and update object of a window's query: here the dataset holds its own update
// statements, so these only name the dataset and hand the statements on.

#include <QString>

#include "db/dataset.h"

namespace ui {

struct DataSource
{
    db::Dataset *DataSet = nullptr;
};

class UpdateSQL
{
public:
    explicit UpdateSQL(db::Dataset *dataset = nullptr) : dataset_(dataset) {}
    void SetDataSet(db::Dataset *dataset) { dataset_ = dataset; }
    void SetRefreshSQL(const QString &sql) { dataset_->SetRefreshSQL(sql); }
    void SetModifySQL(const QString &sql) { dataset_->SetModifySQL(sql); }
    void SetInsertSQL(const QString &sql) { dataset_->SetInsertSQL(sql); }
    void SetDeleteSQL(const QString &sql) { dataset_->SetDeleteSQL(sql); }

private:
    db::Dataset *dataset_;
};

} // namespace ui
