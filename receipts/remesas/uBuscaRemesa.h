#pragma once
// The batch picker: every batch, or only those that still hold receipts.

#include "core/ventanas/uBuscar.h"

// The picker's statement, newest batch first.
QString SqlBuscaRemesa(bool soloConRecibos);

class TfrmBuscaRemesa : public TTfrmBuscar
{
    Q_OBJECT
public:
    explicit TfrmBuscaRemesa(QWidget *parent = nullptr);
    void FormShow();

    // On Seleccionar: aceptado, and `campo` the chosen batch's value of the column it named. A
    // column the batches lack is reported and leaves `campo` as it was, not accepted.
    static void DameCampo(QString &campo, bool &aceptado);
    // The same over the batches that hold receipts.
    static void DameCampo2(QString &campo, bool &aceptado);
};
