#pragma once
// The printed listings and spreadsheet exports of one batch's receipts.

// Which receipts of the batch a listing holds.
enum class TPadronRemesa { Todos, Domiciliados, NoDomiciliados };
// How the receipts are ordered within building and owner.
enum class TOrdenPadron { PorInmueble, PorInquilino };
enum class TExportacionRemesa { Extendida, Resumida, Contable };

// Previews the batch's listing ("alq_Padron", "alq_PadronDomi", "alq_PadronNoDomi").
void ImprimePadronRemesa(int codremesas, TPadronRemesa cuales, TOrdenPadron orden);
// Writes the batch to a spreadsheet in the temporary folder and opens it.
void ExportaRemesa(int codremesas, TExportacionRemesa formato);
