#pragma once
// TfrmInquilinoHistorico: the former tenants of one building, read only, with what stood when each
// left (ALQ_INQUILINOS_H and ALQ_INQUILINOS_H_DETALLE). A row can only be deleted.

#include "core/ventanas/uHijoM.h"

class TPaginaLista;

// Asks the building (inactive ones included) and opens its former tenants, modally.
void AbreHistoricoInquilinos();

class TfrmInquilinoHistorico : public TfrmHijoM
{
    Q_OBJECT
public:
    explicit TfrmInquilinoHistorico(QWidget *parent = nullptr);

    db::Dataset *qryDetalle;     // the leaving row of the current former tenant
    TFicha *FichaDetalle;
    TPaginaLista *Listado;

    // Shows the former tenants of `codFinca`, by name.
    void AbreFinca(int codFinca);
};
