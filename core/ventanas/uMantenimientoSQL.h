#pragma once
// TwndMantenimientoSQL: the list window with its own toolbar of ten items; Nuevo, Modificar and
// Borrar work on the master list once its panel has had the focus.

#include "core/ventanas/uListaSQL.h"
#include "ui/barmanager.h"

class TwndMantenimientoSQL : public TwndListaSQL
{
    Q_OBJECT
public:
    explicit TwndMantenimientoSQL(QWidget *parent = nullptr);

    ui::BarManager *dxBarManager1;
    QToolBar *dxBarManager1Bar1;
    ui::BarItem *dxBarLargeButton1, *dxBarLargeButton2, *dxBarLargeButton3, *dxBarLargeButton4, *dxBarLargeButton5,
        *dxBarLargeButton6, *dxBarLargeButton7, *dxBarLargeButton8, *dxBarLargeButton9, *dxBarLargeButton10;

    // The master delete: asks, deletes, applies and commits; a refusal is reported and undone.
    void btnBorrarClick();
    void btnBuscarClick();
    void grTablaDblClick();
    void FormKeyDown(int &Key, Qt::KeyboardModifiers Shift);
};
