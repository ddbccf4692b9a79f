#pragma once
// TTfrmBuscar: the base search dialog. A grid over qrybuscar narrows as the user types in edBuscar
// on the field chosen in cbCampos; Seleccionar closes with btnAceptar set. The pickers derive from
// it, fill CamposBusqueda in their show handler and then run the base one.

#include <functional>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/ventanas/busquedas.h"
#include "db/dataset.h"
#include "ui/datasource.h"
#include "ui/dbgrid.h"
#include "ui/form.h"

// Shared by every search dialog: only one is open at a time, all being modal.
extern TCampos CamposBusqueda;

class TTfrmBuscar : public ui::Form
{
    Q_OBJECT
public:
    explicit TTfrmBuscar(QWidget *parent = nullptr);
    ~TTfrmBuscar() override;

    QString CadenaSql;
    QString CadenaOrden;
    bool btnAceptar = false;

    db::Dataset *qrybuscar;
    ui::DataSource dsBusca;
    ui::DBGrid *cxGrid1;
    QTableView *cxGrid1DBTableView1;
    QWidget *Panel1;
    QPushButton *FlatButton1;
    QPushButton *FlatButton2;
    QComboBox *cbCampos;
    QLineEdit *edBuscar;

    void FormCreate();
    void FormShow();
    void cbCamposChange();
    void edBuscarChange();
    bool edBuscarKeyPress(QKeyEvent *Key);
    void FlatButton1Click();
    void FlatButton2Click();
    void cxGrid1DBTableView1DblClick();
    void FormKeyDown(int &Key, Qt::KeyboardModifiers Shift);
    void Localiza();
    void RellenaCombo();

    // The handler run on every change of the text; a dialog with its own search replaces it.
    std::function<void()> edBuscarOnChange;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TBusquedaDiferida *busqueda_;
};

// The entry routines' common part: shows the dialog modally and, after Seleccionar, hands back in
// `campo` the chosen row's value of the column that `campo` names. A column the query does not have
// is reported (`textoError` followed by the error) and counts as not found, leaving `campo` as it
// was. `alElegir` runs only when a value was handed back. Returns whether it was.
bool EjecutaBusqueda(TTfrmBuscar &dialogo, QString &campo,
                     const QString &textoError = QStringLiteral("Ha ocurrido el siguiente error: "),
                     const std::function<void()> &alElegir = {});
