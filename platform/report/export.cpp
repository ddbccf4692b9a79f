/*
 * Sends a prepared report to the writer of the chosen format and gives each format its file
 * extension and menu caption. It also holds what the writers can share: replacing a file in one
 * step, encoding an image as PNG, and enlarging bar and QR codes before they are embedded.
 */
#include "report/export.h"

#include "report/exporters_p.h"

namespace report {

QString Extension(Format format)
{
    switch (format) {
    case Format::Pdf: return QStringLiteral(".pdf");
    case Format::Html: return QStringLiteral(".html");
    case Format::Xlsx: return QStringLiteral(".xlsx");
    case Format::Docx: return QStringLiteral(".docx");
    case Format::Rtf: return QStringLiteral(".rtf");
    case Format::Csv: return QStringLiteral(".csv");
    }
    return {};
}

QString FormatCaption(Format format)
{
    switch (format) {
    case Format::Pdf: return QStringLiteral("Fichero PDF");
    case Format::Html: return QStringLiteral("Página web (HTML)");
    case Format::Xlsx: return QStringLiteral("Hoja de cálculo (XLSX)");
    case Format::Docx: return QStringLiteral("Documento de Word (DOCX)");
    case Format::Rtf: return QStringLiteral("Texto enriquecido (RTF)");
    case Format::Csv: return QStringLiteral("Valores separados por «;» (CSV)");
    }
    return {};
}

void Export(const PreparedReport &report, Format format, const QString &fileName)
{
    switch (format) {
    case Format::Pdf: ExportPdf(report, fileName); break;
    case Format::Html: ExportHtml(report, fileName); break;
    case Format::Xlsx: ExportXlsx(report, fileName); break;
    case Format::Docx: ExportDocx(report, fileName); break;
    case Format::Rtf: ExportRtf(report, fileName); break;
    case Format::Csv: ExportCsv(report, fileName); break;
    }
}

void WriteFile(const QString &fileName, const QByteArray &bytes)
{
    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file and puts it in place at commit. The chain stops at the
    // first failure, so after a short write commit is not reached and an earlier file of that name
    // stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("No se ha podido escribir el fichero %1: %2").arg(fileName, file.errorString()));
}

QByteArray Png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QImage PictureOf(const PreparedItem &item)
{
    if (item.kind != PreparedItem::Modules)
        return item.image;
    // Bars and QR modules scaled up without blending, so the exported picture stays readable.
    const int scale = item.image.height() == 1 ? 2 : 8;
    // An image one pixel high is a bar code: 95 x 1 becomes 190 x 60. A QR image of 21 x 21
    // becomes 168 x 168.
    const int height = item.image.height() == 1 ? 60 : item.image.height() * scale;
    return item.image.scaled(item.image.width() * scale, height, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace report
