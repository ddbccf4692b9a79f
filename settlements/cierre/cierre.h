#pragma once
// Closing settlements: SPLIQUIDACION_CIERRE moves a settlement's paid receipts and expenses to their
// settled copies, numbers its fee invoices and marks it closed, as one step; and the window
// "Liquidaciones Pendientes de Cerrar" (TfrmCierreLiquidaciones) that closes the ticked ones.

#include <vector>

#include <QString>

#include "core/ventanas/uHijo2A.h"

class TListaMarcas;

inline constexpr char TextoCierreOcupado[] =
    "Otro puesto está cerrando esta liquidación o numerando facturas de honorarios. No se ha cerrado la "
    "liquidación: vuelva a intentarlo cuando termine.";

// Closes the settlement and commits (commit retaining). While another workstation holds it or the
// year's fee-invoice counter it throws std::runtime_error with TextoCierreOcupado, nothing written.
void CierraLiquidacion(int codliquidacion);

// Every open settlement with its building's name and mark and the owner's name, by owner name, then
// building name.
QString SqlLiquidacionesAbiertas();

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
    // "Cerrar liquidaciones": the ticked settlements closed in list order; how many were.
    int bCerrarClick();
};
