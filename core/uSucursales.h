#pragma once
// TfrmSucursal: the add/change dialog of a branch, over the current row of the browser's branch
// list, which the opener has put in insert or edit mode. Aceptar checks and posts; any other way
// out cancels the row.

#include "core/defines.h"
#include "ui/form.h"

class QPushButton;
namespace db { class Dataset; }
namespace ui { class DBEdit; }

class TfrmSucursal : public ui::Form
{
    Q_OBJECT
public:
    // `codbanco`: the bank the branch belongs to.
    TfrmSucursal(db::Dataset *sucursales, TFormManten tipo, const QString &codbanco, QWidget *parent = nullptr);

    db::Dataset *Tabla;
    TFormManten Tipo;
    QString CodBanco;
    ui::DBEdit *edCodigo;
    ui::DBEdit *edDescripcion;
    ui::DBEdit *edCodPostal;
    QPushButton *bAceptar;
    QPushButton *bCerrar;

    // Completes the typed branch code ("1" -> "0001").
    void edCodigoExit();
    bool bAceptarClick();
    void bCerrarClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void FormClose();
};
