#pragma once
// TfrmCierreLiquidaciones: "Liquidaciones Pendientes de Cerrar", the open settlements listed to close the
// ticked ones.

#include <vector>

#include "core/ventanas/uHijo2A.h"

class TListaMarcas;

// CierreLiquidaciones: shows the window modally.
void CierreLiquidaciones();

class TfrmCierreLiquidaciones : public TfrmHijo2A
{
    Q_OBJECT
public:
    explicit TfrmCierreLiquidaciones(QWidget *parent = nullptr);

    TListaMarcas *lista;
    // The settlement of each listed row, in list order.
    std::vector<int> liquidaciones;

    // Fills the list from the database.
    void Abre();
    // "Cerrar liquidaciones": the ticked settlements closed in list order; how many were (one closed or
    // made again elsewhere meanwhile is told and not counted). Nothing ticked is told, nothing asked.
    int bCerrarClick();
};
