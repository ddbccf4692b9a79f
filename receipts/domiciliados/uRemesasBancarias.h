#pragma once
// TfrmRemesasBancarias: the grouped bank remittances with their domiciled receipts; makes and
// deletes them, writes their bank files, prints them and books their collections once charged.

#include "receipts/domiciliados/uBaseDomiciliados.h"

// Opens the window modally; it is freed when it closes.
void AbreRemesasBancarias();

class TfrmRemesasBancarias : public TfrmBaseDomiciliados
{
    Q_OBJECT
public:
    explicit TfrmRemesasBancarias(QWidget *parent = nullptr);

    void btnNuevoClick();
    void btnBorrarClick();
    void btnImprimirClick();
    // The listing of the current grouped remittance; with `pdf` written to that file.
    bool Imprime(const QString &pdf = {});
};
