#pragma once
// The receipts of a settlement as the buildings window prints them (layout 13, alq_liquidacion13):
// the listing fsListado and the company fsEmpresa.

// Previews the listing of the settlement's receipts; false when the template failed (the user was
// told).
bool ImprimeRecibosLiquidacion(int codigoLiquidacion);
