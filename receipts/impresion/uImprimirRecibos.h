#pragma once
// TfrmImprimirRecibos: mass printing of one batch's receipts, by receipt number and state, in the
// chosen order.

#include "receipts/impresion/uImpresionMasiva.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

// The dialog on batch `codremesa`, modal (the batches window's "Imprimir las facturas").
void ImprimeRecibosRemesa(int codremesa);

class TfrmImprimirRecibos : public TfrmBaseImpresionMasiva
{
    Q_OBJECT
public:
    explicit TfrmImprimirRecibos(QWidget *parent = nullptr);

    int CodRemesa = 0;
    QComboBox *cbOrden;
    QLineEdit *edReferencia;
    QCheckBox *chkSoloReferencia;

    TFiltroRemesa Filtro() const;
    // False when nothing was printed.
    bool bImprimirClick();
};
