#pragma once
// TfrmFechaLiquidacion: "Fecha de Liquidación": the date of one building's settlement, generated on
// "Generar Liquidación" after the user confirms.

#include "core/ventanas/uHijo2A.h"

namespace ui { class DateEdit; }

// The dialog for one building, shown modally (the buildings window's "Nuevo").
void GeneraLiquidacionFinca(int codfinca, int codpropietario);

class TfrmFechaLiquidacion : public TfrmHijo2A
{
    Q_OBJECT
public:
    TfrmFechaLiquidacion(int codfinca, int codpropietario, QWidget *parent = nullptr);

    int cCodfinca, cCodPropietario;
    ui::DateEdit *edFecha;

    void bGenerarClick();
};
