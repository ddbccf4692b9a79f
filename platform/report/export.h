#pragma once
// Outputs of prepared pages: PDF with embedded fonts, the office and web formats, and printers.

#include <vector>

#include <QString>

#include "report/prepared.h"

class QPrinter;

namespace report {

enum class Format { Pdf, Html, Xlsx, Docx, Rtf, Csv };

QString Extension(Format format);           // ".pdf", ".html"...
QString FormatCaption(Format format);       // the menu text of the format

// Metadata written into every PDF.
struct PdfInfo
{
    QString author = QStringLiteral("Quorvante");
    QString subject = QStringLiteral("Documento Quorvante");
    QString creator = QStringLiteral("Quorvante");
};

// Writes the file without any dialog. Throws Error naming the file when it cannot be written,
// so that a failed export is never taken as done.
void Export(const PreparedReport &report, Format format, const QString &fileName);
void ExportPdf(const PreparedReport &report, const QString &fileName, const PdfInfo &info = {});

// Several reports, each to a PDF file of its own as ExportPdf writes one. They are drawn as one
// document and cut into a file per report, so that the fonts, whose embedding costs more than a
// page, are embedded once for all of them. No dialog and no exception: for each part, in order, an
// empty text when its file was written, else why not.
struct PdfPart
{
    const PreparedReport *report = nullptr;
    QString fileName;
};
std::vector<QString> ExportPdfs(const std::vector<PdfPart> &parts, const PdfInfo &info = {});

// Every page on an already configured printer (a printer, or a PDF printer in tests).
void Print(const PreparedReport &report, QPrinter &printer);
// To the system's default printer with no dialog. Throws Error when there is none.
void PrintSilently(const PreparedReport &report);

} // namespace report
