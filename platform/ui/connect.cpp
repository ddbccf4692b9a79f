#include "ui/connect.h"

#include <QAbstractButton>

#include "ui/barmanager.h"

namespace ui {

QMetaObject::Connection Enlaza(QAbstractButton *button, std::function<void()> handler)
{
    return Enlaza(button, &QAbstractButton::clicked, button, std::move(handler));
}

void Enlaza(BarItem *item, std::function<void()> handler)
{
    // The item's click is guarded already (BarItem): the handler needs no guard of its own.
    if (BarItem *twin = item->Twin())
        twin->OnClick = handler;
    item->OnClick = std::move(handler);
}

} // namespace ui
