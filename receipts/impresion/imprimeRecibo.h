#pragma once
// Printing one receipt or invoice: the VeriFactu check first, then its print row and the template
// through the report host.

#include <memory>

#include <QString>
#include <QStringList>

// The template that asks for a note to print on the receipt.
inline constexpr char PlantillaConNota[] = "alq_reciboT1";

// Preview of a current receipt in template `informe`. Nothing is printed, and no print row is
// written, when the VeriFactu check refuses (it has told the user why).
void ImprimeRecibo(int codrecaudacion, const QString &informe);
// The same receipt written to the PDF file `fichero`, with no dialog and no note. True only when
// the file was written: a refusal, a failure to build the row or to write the file gives false,
// after telling the user.
bool ImprimeReciboPDF(int codrecaudacion, const QString &informe, const QString &fichero);

// Many receipts, each to a PDF file of its own with one template, as ImprimeReciboPDF writes one:
// the template is loaded, and the print-row statements and the report's datasets prepared, once for
// the run; the files of the receipts added since the last Escribe are written together, so that
// their fonts are embedded once (embedding them costs more than a receipt's page).
class TRecibosPdf
{
public:
    explicit TRecibosPdf(const QString &informe);
    ~TRecibosPdf();
    TRecibosPdf(const TRecibosPdf &) = delete;
    TRecibosPdf &operator=(const TRecibosPdf &) = delete;
    // The check, the print row and the pages of the receipt for `fichero`, written by the next
    // Escribe. False, after telling the user, when refused or failed: that receipt gets no file.
    bool Anade(int codrecaudacion, const QString &fichero);
    // Writes the files of the receipts added since the last call and returns those written; a file
    // that could not be written is told, and is absent.
    QStringList Escribe();

private:
    struct Datos;
    std::unique_ptr<Datos> d_;
};
// How many receipts a run adds before it writes them: their fonts' embedding shared among so many
// is a small part of each, and the first messages of a mailing do not wait for the whole batch.
inline constexpr int RecibosPorEscritura = 50;
// Preview of a settled receipt (LIQUIDACION_ALQ_VOLUNTA).
void ImprimeReciboHistorico(int codrecaudacion, const QString &informe);

