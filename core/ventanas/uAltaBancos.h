#pragma once
// TfrmAltaBancos: the add/change dialog of a bank, over the current row of the browser's bank list.

#include "core/ventanas/fichaCodigo.h"

class QTabWidget;

class TfrmAltaBancos : public TFichaCodigo
{
    Q_OBJECT
public:
    TfrmAltaBancos(db::Dataset *bancos, TFormManten tipo, QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    ui::DBEdit *edNombre;
    ui::DBEdit *edSwift;
    ui::DBEdit *edSufijo;

    // Completes the typed bank code ("49" -> "0049").
    void edCodigoExit();
    // Checks in order, telling the user of the first failure; posts and closes when all pass.
    bool bAceptarClick();
};
