// PDF through QPdfWriter, which embeds the fonts it draws with; printers through QPrinter.
#include <cstdio>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>

#include "report/error.h"
#include "report/export.h"
#include "report/pdfsplit_p.h"
#include "xml/writer.h"

namespace report {

namespace {

QPageLayout Layout(const PreparedPage &page)
{
    return QPageLayout(QPageSize(page.size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF());
}

QByteArray Xmp(const QString &title, const PdfInfo &info)
{
    return QByteArray("<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>"
                      "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                      "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' "
                      "xmlns:xmp='http://ns.adobe.com/xap/1.0/'>"
                      "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>") + xml::Escape(title) +
           "</rdf:li></rdf:Alt></dc:title><dc:creator><rdf:Seq><rdf:li>" + xml::Escape(info.author) +
           "</rdf:li></rdf:Seq></dc:creator><dc:description><rdf:Alt><rdf:li xml:lang='x-default'>" + xml::Escape(info.subject) +
           "</rdf:li></rdf:Alt></dc:description><xmp:CreatorTool>" + xml::Escape(info.creator) +
           "</xmp:CreatorTool></rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end='w'?>";
}

// The pages of `reports`, in their order, as one document on `device`.
bool WriteDocument(QIODevice &device, const QString &title, const std::vector<const PreparedReport *> &reports,
                   const PdfInfo &info)
{
    constexpr int dpi = 600;
    QPdfWriter writer(&device);
    writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
    writer.setResolution(dpi);
    writer.setTitle(title);
    writer.setCreator(info.creator);
    writer.setDocumentXmpMetadata(Xmp(title, info));
    writer.setPageLayout(Layout(reports.front()->pages.front()));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    bool first = true;
    for (const PreparedReport *report : reports)
        for (const PreparedPage &page : report->pages) {
            if (!first) {
                writer.setPageLayout(Layout(page));
                if (!writer.newPage())
                    return false;
            }
            first = false;
            PaintPage(painter, page, dpi / 25.4);
        }
    return painter.end();
}

QString Failed(const QString &fileName) { return QStringLiteral("No se ha podido escribir el fichero PDF %1").arg(fileName); }

// What an export of `fileName` killed before its rename left beside it: a whole file named after it
// with the six characters of a temporary (QSaveFile's "name.XXXXXX", or our hidden ".name.XXXXXX").
// Only one untouched for a good while is taken for stale: another workstation may be writing it.
void RemoveStaleParts(const QString &fileName)
{
    const QFileInfo target(fileName);
    const QDir folder = target.absoluteDir();
    static const QRegularExpression suffix(QStringLiteral("^\\.[A-Za-z0-9]{6}$"));
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-15 * 60);
    const QString name = target.fileName();
    for (const QFileInfo &part : folder.entryInfoList({name + QStringLiteral(".??????"), u'.' + name + QStringLiteral(".??????")},
                                                      QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        const QString file = part.fileName();
        const QString rest = file.startsWith(u'.' + name + u'.') ? file.mid(name.size() + 1) : file.mid(name.size());
        if (suffix.match(rest).hasMatch() && part.isWritable() && part.lastModified().toUTC() < before)
            QFile::remove(part.absoluteFilePath());
    }
}

// Written to a hidden file beside it and renamed over it once whole, as QSaveFile does, but with no
// sync to disk, which costs more than writing one of many small files: a process killed mid-write
// leaves the previous file (and the hidden part), never a partial file under its name.
bool Replace(const QString &fileName, const QByteArray &bytes)
{
    RemoveStaleParts(fileName);
    const QFileInfo target(fileName);
    QTemporaryFile part(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!part.open() || part.write(bytes) != bytes.size() || !part.flush())
        return false;
    part.setPermissions(target.exists() ? target.permissions()
                                        : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (std::rename(QFile::encodeName(part.fileName()).constData(), QFile::encodeName(fileName).constData()) != 0)
        return false;
    part.setAutoRemove(false);
    return true;
}

} // namespace

void ExportPdf(const PreparedReport &report, const QString &fileName, const PdfInfo &info)
{
    const QString failed = Failed(fileName);
    if (report.pages.empty())
        throw Error(failed + QStringLiteral(": el informe no tiene páginas"));
    RemoveStaleParts(fileName);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || !WriteDocument(file, report.name, {&report}, info))
        throw Error(failed);
    // The writer reports no write error of its own (a full disk); the file keeps it.
    if (file.size() == 0 || !file.commit())
        throw Error(failed);
}

std::vector<QString> ExportPdfs(const std::vector<PdfPart> &parts, const PdfInfo &info)
{
    std::vector<QString> errors(parts.size());
    std::vector<const PreparedReport *> reports;
    std::vector<std::pair<int, int>> ranges;     // each written part's first page and page count
    std::vector<std::size_t> written;
    int pages = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].report->pages.empty()) {
            errors[i] = Failed(parts[i].fileName) + QStringLiteral(": el informe no tiene páginas");
            continue;
        }
        reports.push_back(parts[i].report);
        ranges.emplace_back(pages, int(parts[i].report->pages.size()));
        written.push_back(i);
        pages += int(parts[i].report->pages.size());
    }
    if (reports.empty())
        return errors;
    QByteArray document;
    QBuffer buffer(&document);
    buffer.open(QIODevice::WriteOnly);
    const bool whole = WriteDocument(buffer, reports.front()->name, reports, info);
    buffer.close();
    std::vector<QByteArray> files;
    if (whole)
        files = SplitPdf(document, ranges);
    for (std::size_t k = 0; k < written.size(); ++k) {
        const PdfPart &part = parts[written[k]];
        // A document the cut does not understand costs each part a document of its own.
        bool saved = false;
        if (k < files.size() && !files[k].isEmpty())
            saved = Replace(part.fileName, files[k]);
        else
            try {
                ExportPdf(*part.report, part.fileName, info);
                saved = true;
            } catch (const Error &) {
            }
        if (!saved)
            errors[written[k]] = Failed(part.fileName);
    }
    return errors;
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
