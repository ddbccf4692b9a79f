#pragma once
// TfrmDiscoDomi: the batches with their domiciled receipts; writes a batch's bank file, moves its
// charge date, prints what goes to the bank and books the batch's collections once charged.

#include "receipts/domiciliados/uBaseDomiciliados.h"

// Opens the window modally; it is freed when it closes.
void AbreFicheroDomiciliados();

class TfrmDiscoDomi : public TfrmBaseDomiciliados
{
    Q_OBJECT
public:
    explicit TfrmDiscoDomi(QWidget *parent = nullptr);

    ui::BarItem *dxBarLargeButton11;     // "Imprimir", before Cerrar
    QMenu *menuImprimir;
    QAction *ImprimirInquilino, *ImprimirInmueble;

    void btnCambiarFechaClick();
    void btnImprimirClick();
};
