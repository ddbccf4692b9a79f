// A detail dataset follows its master's current row. The master tells its details itself, at the
// moves that change its row (never for a Post, which would reopen details holding the new row's
// pending children), so that one reopening of the master runs each detail's query once.
#include "db/dataset.h"

#include <algorithm>

#include "db/error.h"
#include "src/dataset_p.h"

namespace db {

void Dataset::SetDataSource(Dataset *master)
{
    if (master_ == master)
        return;
    if (master_) {
        auto &list = master_->details_;
        list.erase(std::remove_if(list.begin(), list.end(), [this](const QPointer<Dataset> &d) { return !d || d == this; }),
                   list.end());
    }
    master_ = master;
    if (master)
        master->details_.emplace_back(this);
}

void Dataset::takeMasterParams()
{
    if (!master_)
        return;
    for (Param &p : params_) {
        Field *f = master_->FindField(p.Name());
        if (f)
            p.SetValue(master_->HasCurrentRow() ? f->Value() : QVariant());
    }
}

void Dataset::prepareDetailsForMove()
{
    // A refusal stops the master's move where it stands: the error reaches the caller of the move.
    for (const QPointer<Dataset> &detail : std::vector<QPointer<Dataset>>(details_)) {
        if (!detail || !detail->Active())
            continue;
        detail->CheckBrowseMode();
        if (detail->UpdatesPending())
            detail->ApplyUpdates();
    }
}

void Dataset::detailsFollow()
{
    for (const QPointer<Dataset> &detail : std::vector<QPointer<Dataset>>(details_))
        if (detail)
            detail->masterMoved();
}

void Dataset::masterMoved()
{
    if (!Active())
        return;
    CheckBrowseMode();
    // Close refuses while updates are pending: the master's new row never drops them.
    Close();
    Open();
}

} // namespace db
