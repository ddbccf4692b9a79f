#pragma once
// TfrmAltaMunicipio: the add/change dialog of a municipality, over the current row of the
// municipalities list, which the list has put in insert or edit. The database gives the row its ID:
// there is no code to type.

#include "core/ventanas/fichaCodigo.h"

class TfrmAltaMunicipio : public TFichaCodigo
{
    Q_OBJECT
public:
    TfrmAltaMunicipio(db::Dataset *lista, TFormManten tipo, QWidget *parent = nullptr);

private:
    bool valida();
};
