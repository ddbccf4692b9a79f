#pragma once
// TfrmAltaMunicipio: the add/change dialog of a municipality, over the current row of the
// municipalities list, which the list has put in insert or edit. Aceptar checks and posts; any
// other way out gives the row up.

#include "core/ventanas/ficha.h"
#include "core/ventanas/uHijo2A.h"

namespace db { class Dataset; }

class TfrmAltaMunicipio : public TfrmHijo2A
{
    Q_OBJECT
public:
    TfrmAltaMunicipio(db::Dataset *lista, bool esAlta, QWidget *parent = nullptr);

    db::Dataset *Tabla;
    bool EsAlta;
    TFicha *Ficha;

    // Checks and posts; false, with the dialog open, when refused.
    bool bAceptarClick();
};
