#pragma once
// The VeriFactu records of the administrator's fee invoices: the company is the issuer and the
// owner the recipient, in the company's one chain.

#include <optional>

#include "invoicing/verifactu/registrosVerifactu.h"

struct TRegistroHonorarios
{
    TDatosRegistro datos;
    QString codigoQr;
};
// The registration or, with `anulacion`, the annulment of the fee invoice (CODIGO_PRIMARIO); nothing
// when there is no such invoice. The company's tax kind is VerifactuImpuesto, which
// LeerConfiguracionVerifactu sets.
std::optional<TRegistroHonorarios> RegistroHonorarios(int codfactura, bool anulacion);

// Build, check, send and show what became of it; true when the record was accepted (the
// fee-invoice window ignores it).
bool AltaHonorariosVerifactu(int codfactura);
bool AnularHonorariosVerifactu(int codfactura);
