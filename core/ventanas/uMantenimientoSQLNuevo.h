#pragma once
// TwndMANTENIMIENTOSQL_NUEVO: the list window opened as a maximised child window, search bar shown,
// that frees itself when closed. Its Nuevo, Modificar and Borrar have no behaviour of their own:
// derived windows bind them (btnAltaClick, btnModiClick and the quick delete btnBorrarClick are here
// for that).

#include <QMenu>

#include "core/ventanas/uListaSQL.h"
#include "ui/barmanager.h"

class TwndMANTENIMIENTOSQL_NUEVO : public TwndListaSQL
{
    Q_OBJECT
public:
    explicit TwndMANTENIMIENTOSQL_NUEVO(QWidget *parent = nullptr);

    ui::BarManager *menu;
    QToolBar *menuBar1;
    ui::BarItem *binsert, *btnModi, *btnBorrar, *banterior, *bsiguiente, *btnBuscar, *btnComunidad, *btnImprimir,
        *dxBarLargeButton3;
    // Not on the bar; derived windows link and bind them.
    ui::BarItem *btnCobro, *btnFiltrar, *btnExcel, *btnDuplicar, *bInternet, *bNointernet, *btnGrabar, *btnCancelar;

    // The columns the ordering menu offers, in its order; filled before the window is shown.
    QStringList Indices;
    // The ordering menu, over the grid's column titles.
    QMenu *pmOrden;

    void FormCreate();
    void FormShow();
    // The list ordered by `columna`, the search in force kept.
    void OrdenaPor(const QString &columna);
    void btnBorrarClick();
    void btnBuscarClick();
    void FormKeyDown(int &Key, Qt::KeyboardModifiers Shift);

private:
    void montaOrden();
};
