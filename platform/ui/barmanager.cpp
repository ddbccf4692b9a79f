#include "ui/barmanager.h"

#include "db/dataset.h"
#include "ui/errors.h"

namespace ui {

BarItem::BarItem(const QString &name, const QString &caption, const QString &hint, const QIcon &icon, QObject *parent)
    : QAction(icon, caption, parent), name_(name)
{
    setObjectName(name);
    setToolTip(hint);
    setStatusTip(hint);
    connect(this, &QAction::triggered, this, [this] {
        if (OnClick)
            Guarded(OnClick);
    });
}

void BarItem::SetVisibility(Visibility v)
{
    visibility_ = v;
    setVisible(v == Visibility::Always);
}

void BarItem::Click()
{
    if (isEnabled())
        trigger();
}

void BarItem::KeepDisabled()
{
    setEnabled(false);
    connect(this, &QAction::enabledChanged, this, [this](bool enabled) {
        if (enabled)
            setEnabled(false);
    });
}

BarItem *BarManager::AddItem(const QString &name, const QString &caption, const QString &hint, const QIcon &icon)
{
    auto *item = new BarItem(name, caption, hint, icon, this);
    items_[name] = item;
    order_ << item;
    return item;
}

BarItem *BarManager::Item(const QString &name) const
{
    const auto it = items_.find(name);
    return it == items_.end() ? nullptr : it->second;
}

QToolBar *BarManager::AddBar(const QString &name, QWidget *parent)
{
    auto *bar = new QToolBar(name, parent);
    bar->setObjectName(name);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    // No shrink flag: the bar's minimum width is its size hint, the length of every visible item.
    bar->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    return bar;
}

void BarManager::Link(QToolBar *bar, BarItem *item) { bar->addAction(item); }

void BarManager::SetEnabled(const QList<BarItem *> &items, bool enabled)
{
    for (BarItem *item : items)
        item->setEnabled(enabled);
}

void BarManager::FollowState(db::Dataset &dataset, QList<BarItem *> whileEditing, QList<BarItem *> whileBrowsing)
{
    auto apply = [whileEditing, whileBrowsing](db::DatasetState state) {
        const bool editing = state == db::DatasetState::Edit || state == db::DatasetState::Insert;
        SetEnabled(whileEditing, editing);
        SetEnabled(whileBrowsing, !editing);
    };
    connect(&dataset, &db::Dataset::stateChanged, this, apply);
    apply(dataset.State());
}

} // namespace ui
