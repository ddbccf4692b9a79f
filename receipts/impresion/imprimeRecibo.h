#pragma once
// Printing one receipt or invoice: the VeriFactu check first, then its print row and the template
// through the report host.

#include <QString>

// The template that asks for a note to print on the receipt.
inline constexpr char PlantillaConNota[] = "alq_reciboT1";

// Preview of a current receipt in template `informe`. Nothing is printed, and no print row is
// written, when the VeriFactu check refuses (it has told the user why).
void ImprimeRecibo(int codrecaudacion, const QString &informe);
// The same receipt written to the PDF file `fichero`, with no dialog and no note. True only when
// the file was written: a refusal, a failure to build the row or to write the file gives false,
// after telling the user.
bool ImprimeReciboPDF(int codrecaudacion, const QString &informe, const QString &fichero);
// Preview of a settled receipt (LIQUIDACION_ALQ_VOLUNTA).
void ImprimeReciboHistorico(int codrecaudacion, const QString &informe);

// The invoice-control window's receipts, read again on the same row after a print.
void RefrescaControlFacturas();
