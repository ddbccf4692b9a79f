// PDF through QPdfWriter, which embeds the fonts it draws with; printers through QPrinter.
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

#include "report/error.h"
#include "report/export.h"

namespace report {

namespace {

QPageLayout Layout(const PreparedPage &page)
{
    return QPageLayout(QPageSize(page.size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF());
}

QByteArray Xmp(const QString &title, const PdfInfo &info)
{
    auto esc = [](const QString &s) { return s.toHtmlEscaped().toUtf8(); };
    return QByteArray("<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>"
                      "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                      "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' "
                      "xmlns:xmp='http://ns.adobe.com/xap/1.0/'>"
                      "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>") + esc(title) +
           "</rdf:li></rdf:Alt></dc:title><dc:creator><rdf:Seq><rdf:li>" + esc(info.author) +
           "</rdf:li></rdf:Seq></dc:creator><dc:description><rdf:Alt><rdf:li xml:lang='x-default'>" + esc(info.subject) +
           "</rdf:li></rdf:Alt></dc:description><xmp:CreatorTool>" + esc(info.creator) +
           "</xmp:CreatorTool></rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end='w'?>";
}

} // namespace

void ExportPdf(const PreparedReport &report, const QString &fileName, const PdfInfo &info)
{
    const QString failed = QStringLiteral("No se ha podido escribir el fichero PDF %1").arg(fileName);
    if (report.pages.empty())
        throw Error(failed + QStringLiteral(": el informe no tiene páginas"));
    constexpr int dpi = 600;
    // Written beside the file and renamed over it once whole: a process killed mid-write leaves the
    // previous file as it was, never a partial one under its name.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(failed);
    {
        QPdfWriter writer(&file);
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
        writer.setResolution(dpi);
        writer.setTitle(report.name);
        writer.setCreator(info.creator);
        writer.setDocumentXmpMetadata(Xmp(report.name, info));
        writer.setPageLayout(Layout(report.pages.front()));
        QPainter painter;
        if (!painter.begin(&writer))
            throw Error(failed);
        for (std::size_t i = 0; i < report.pages.size(); ++i) {
            if (i > 0) {
                writer.setPageLayout(Layout(report.pages[i]));
                if (!writer.newPage())
                    throw Error(failed);
            }
            PaintPage(painter, report.pages[i], dpi / 25.4);
        }
        if (!painter.end())
            throw Error(failed);
    }
    // The writer reports no write error of its own (a full disk); the file keeps it.
    if (file.size() == 0 || !file.commit())
        throw Error(failed);
}

void Print(const PreparedReport &report, QPrinter &printer)
{
    if (report.pages.empty())
        return;
    printer.setFullPage(true);
    printer.setDocName(report.name);
    printer.setPageLayout(Layout(report.pages.front()));
    QPainter painter;
    if (!painter.begin(&printer))
        throw Error(QStringLiteral("No se puede imprimir en %1").arg(printer.printerName()));
    for (std::size_t i = 0; i < report.pages.size(); ++i) {
        if (i > 0) {
            printer.setPageLayout(Layout(report.pages[i]));
            printer.newPage();
        }
        PaintPage(painter, report.pages[i], printer.resolution() / 25.4);
    }
    painter.end();
}

void PrintSilently(const PreparedReport &report)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw Error(QStringLiteral("No hay ninguna impresora predeterminada"));
    QPrinter printer(info, QPrinter::HighResolution);
    Print(report, printer);
}

} // namespace report
