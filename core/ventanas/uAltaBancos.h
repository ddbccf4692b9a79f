#pragma once
// TfrmAltaBancos: the add/change dialog of a bank, over the current row of the browser's bank list.

#include "core/ventanas/fichaCodigo.h"

class TfrmAltaBancos : public TFichaCodigo
{
    Q_OBJECT
public:
    TfrmAltaBancos(db::Dataset *bancos, TFormManten tipo, QWidget *parent = nullptr);

private:
    // The checks in their order; then the suffix completed and the BIC kept as it was checked.
    bool valida();
};
