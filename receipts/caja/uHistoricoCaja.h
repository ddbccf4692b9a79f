#pragma once
// TfrmHistoricoCaja: "Control de Facturas" over the settled receipts of one building, to consult:
// browse, search, filter, print, export, lines, movements and VeriFactu state.

#include <QPointer>

#include "receipts/caja/uCajaBase.h"

// Asks for a building and shows its settled receipts in the open window, or in a new one.
void AbreHistoricoFacturas();

class TfrmHistoricoCaja : public TfrmCajaBase
{
    Q_OBJECT
public:
    explicit TfrmHistoricoCaja(QWidget *parent = nullptr);
};
