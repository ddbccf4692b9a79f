#pragma once
// TfrmAltaBancos: the add/change dialog of a bank, over the current row of the browser's bank list,
// which the opener has put in insert or edit mode. Aceptar checks and posts; any other way out
// cancels the row.

#include "core/defines.h"
#include "ui/form.h"

class QPushButton;
class QTabWidget;
namespace db { class Dataset; }
namespace ui { class DBEdit; }

class TfrmAltaBancos : public ui::Form
{
    Q_OBJECT
public:
    TfrmAltaBancos(db::Dataset *bancos, TFormManten tipo, QWidget *parent = nullptr);

    db::Dataset *Tabla;
    TFormManten Tipo;
    QTabWidget *PageControl1;
    ui::DBEdit *edCodigo;
    ui::DBEdit *edNombre;
    ui::DBEdit *edSwift;
    ui::DBEdit *edSufijo;
    QPushButton *bAceptar;
    QPushButton *bCerrar;

    // Completes the typed bank code ("49" -> "0049").
    void edCodigoExit();
    // Checks in order, telling the user of the first failure; posts and closes when all pass.
    bool bAceptarClick();
    void bCerrarClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void FormClose();
};
