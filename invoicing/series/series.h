#pragma once
// The invoicing catalogs: the series whose prefix goes before every invoice number and the VAT
// rates, each a grid catalog (masterdata/catalogos/uCatalogo.h) over its table, and the delete
// guard of the series.

#include <optional>

#include "masterdata/catalogos/catalogos.h"

inline constexpr char TextoSerieNoSeBorra[] = "Esta serie de facturación no se puede eliminar";
inline constexpr char TextoSerieConFacturas[] =
    "No se puede eliminar porque existen facturas en esta serie de \r\nfacturación";

const TCatalogoRejilla &CatalogoSeries();
const TCatalogoRejilla &CatalogoTiposIva();

// Series 1 is never deleted (Información), nor a series that a receipt uses (Error).
std::optional<TAviso> GuardaBorradoSerie(const TFilaCatalogo &fila, const std::function<bool(int codigo)> &conRecibos);
// Whether any receipt is issued in the series.
bool SerieConRecibos(int codigo);

// "Series de Facturación" and "Tipo de I.V.A.": modal, over every row of their table.
void AbreSeriesFacturacion();
void AbreTiposIva();
