/*
 * Ties a control to one field of a dataset. Dataset signals reach changed(), which calls
 * OnDataChange so that the control reads Value() again; the control's own changes go back through
 * Write(), which first puts a browsing dataset into edit. The field is looked up by name at each
 * use and not kept.
 */
#include "ui/fieldlink.h"

#include "ui/errors.h"

namespace ui {

FieldLink::FieldLink(QObject *parent) : QObject(parent) {}

FieldLink::~FieldLink()
{
    for (const auto &c : connections_)
        disconnect(c);
}

void FieldLink::SetDataset(db::Dataset *dataset)
{
    for (const auto &c : connections_)
        disconnect(c);
    connections_.clear();
    dataset_ = dataset;
    if (dataset) {
        connections_ << connect(dataset, &db::Dataset::rowsReset, this, &FieldLink::changed)
                     << connect(dataset, &db::Dataset::rowChanged, this, &FieldLink::changed)
                     << connect(dataset, &db::Dataset::currentChanged, this, &FieldLink::changed)
                     << connect(dataset, &db::Dataset::stateChanged, this, &FieldLink::changed);
    }
    changed();
}

void FieldLink::SetFieldName(const QString &name)
{
    fieldName_ = name;
    changed();
}

db::Field *FieldLink::Field() const
{
    if (!dataset_ || !dataset_->Active() || fieldName_.isEmpty())
        return nullptr;
    return dataset_->FindField(fieldName_);
}

QVariant FieldLink::Value() const
{
    const db::Field *f = Field();
    // In Browse an empty dataset has no row to read; in another state one may be under entry.
    if (!f || (dataset_->IsEmpty() && dataset_->State() == db::DatasetState::Browse))
        return {};
    return f->Value();
}

bool FieldLink::CanModify() const
{
    const db::Field *f = Field();
    return !ReadOnly && f && !f->ReadOnly;
}

bool FieldLink::Write(const QVariant &value)
{
    if (!CanModify())
        return false;
    writing_ = true;
    const bool ok = Guarded([&] {
        if (dataset_->State() == db::DatasetState::Browse) {
            if (dataset_->IsEmpty())
                dataset_->Append();
            else
                dataset_->Edit();
        }
        // The edit's events may have reopened the dataset: find the field again.
        if (db::Field *f = Field())
            f->SetValue(value);
    });
    writing_ = false;
    // The edit may have begun before the failure, with its signals held back, so the control is
    // told now and can show what the field holds.
    if (!ok)
        changed();
    return ok;
}

void FieldLink::changed()
{
    if (!writing_ && OnDataChange)
        OnDataChange();
}

} // namespace ui
