#pragma once
// The tie of one control to one field of a dataset. The field is found by name each time: a
// dataset re-creates its fields when its statement changes, so a kept Field pointer would dangle.

#include <functional>

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include "db/dataset.h"

namespace ui {

class FieldLink : public QObject
{
    Q_OBJECT
public:
    explicit FieldLink(QObject *parent = nullptr);
    ~FieldLink() override;

    void SetDataset(db::Dataset *dataset);
    db::Dataset *Dataset() const { return dataset_; }
    void SetFieldName(const QString &name);
    const QString &FieldName() const { return fieldName_; }

    // The field of the open dataset with that name, or nullptr.
    db::Field *Field() const;
    QVariant Value() const;
    // False for a field that is read only, and for every field when the link itself is.
    bool CanModify() const;
    // The control shows the field and never writes it (the field stays writable by code).
    bool ReadOnly = false;
    // Starts an edit when the dataset is browsing (an empty one gets a new row), then sets the value.
    // False, with the failure reported, when the dataset refuses.
    bool Write(const QVariant &value);

    // Runs whenever the value shown may have changed (not for the link's own writes).
    std::function<void()> OnDataChange;

private:
    void changed();

    QPointer<db::Dataset> dataset_;
    QString fieldName_;
    bool writing_ = false;
    QList<QMetaObject::Connection> connections_;
};

} // namespace ui
