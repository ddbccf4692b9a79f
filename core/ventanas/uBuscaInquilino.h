#pragma once
// The tenant picker, over every tenant or those of one building.

#include "core/ventanas/uBuscar.h"

class TfrmBuscaInquilino : public TTfrmBuscar
{
    Q_OBJECT
public:
    explicit TfrmBuscaInquilino(QWidget *parent = nullptr);
    void FormShow();
};

// On Seleccionar: encontrado, `campo` the column's value, codFinca the tenant's building.
// A codFinca above 0 lists only that building's tenants.
void BuscaInquilino(QString &campo, int &codFinca, bool &encontrado);
