#pragma once
// TwndMantenimiento2SQL: TwndMantenimientoSQL with a detail list under the master, its own search
// bar and its own add, change and quick-delete buttons; the detail's changes stay in its cache
// until the window closes.

#include <QStatusBar>
#include <QToolButton>

#include "core/ventanas/uMantenimientoSQL.h"

class TwndMantenimiento2SQL : public TwndMantenimientoSQL
{
    Q_OBJECT
public:
    explicit TwndMantenimiento2SQL(QWidget *parent = nullptr);

    db::Dataset *qryDatos2;
    ui::DataSource dsDatos2;
    ui::UpdateSQL IBUpdateSQL2;
    QWidget *Panel2;
    ui::DBGrid *grTabla2;
    QWidget *pmbuscar2;
    QLineEdit *edBuscar2;
    QComboBox *cbCampos2;
    QToolButton *btnAlta2, *btnModi2, *btnBorrar2;
    QSplitter *Splitter1;
    QStatusBar *StatusBar1;

    TCampos Campos2;
    QString CadenaSql2;
    QString CadenaOrden2;
    Clase TFormAltaModi2;

    void FormShow();
    void cbCampos2Change();
    void edBuscar2Change();
    bool edBuscar2KeyPress(QKeyEvent *Key);
    void localiza2();
    void btnAlta2Click();
    void btnModi2Click();
    void btnBorrar2Click();
    void grTabla2DblClick();
    void Panel2Enter();
    void FormKeyDown(int &Key, Qt::KeyboardModifiers Shift);
    void btnPrimero2Click();
    void btnUltimo2Click();
    void btnAnterior2Click();
    void btnSiguiente2Click();

private:
    static bool Usable(const QToolButton *boton) { return !boton->isHidden() && boton->isEnabled(); }
    TBusquedaDiferida *busqueda2_;
};
