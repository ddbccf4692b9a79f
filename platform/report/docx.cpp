// A minimal WordprocessingML document: each page a table at the page's column edges, a page break
// between pages. Three parts in a zip made with libzip.
#include <zip.h>

#include <QFile>

#include "report/exporters_p.h"
#include "report/grid.h"

namespace report {

namespace {

QByteArray X(const QString &s) { return s.toHtmlEscaped().toUtf8(); }

const char kContentTypes[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "</Types>";

const char kRels[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/></Relationships>";

QByteArray Run(const PreparedItem &item)
{
    QByteArray r = "<w:r><w:rPr><w:rFonts w:ascii=\"" + X(item.look->font.family()) + "\" w:hAnsi=\"" + X(item.look->font.family()) + "\"/>";
    if (item.look->font.bold())
        r += "<w:b/>";
    if (item.look->font.italic())
        r += "<w:i/>";
    r += "<w:sz w:val=\"" + QByteArray::number(int(item.look->font.pointSizeF() * 2 + 0.5)) + "\"/></w:rPr>";
    const QStringList lines = item.text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            r += "<w:br/>";
        r += "<w:t xml:space=\"preserve\">" + X(lines[i]) + "</w:t>";
    }
    return r + "</w:r>";
}

QByteArray Document(const PreparedReport &report, const Grid &grid)
{
    QByteArray body;
    const std::size_t n = grid.columns.size();
    const double pageRight = report.pages.empty() ? 200 : report.pages.front().size.width() - 10;
    std::vector<int> widths;
    for (std::size_t c = 0; c < n; ++c) {
        const double right = c + 1 < n ? grid.columns[c + 1] : std::max(pageRight, grid.columns[c] + 10);
        widths.push_back(std::max(Twips(right - grid.columns[c]), 60));
    }
    for (std::size_t p = 0; p < grid.pages.size(); ++p) {
        if (p > 0)
            body += "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>";
        const GridPage &page = grid.pages[p];
        if (page.rows.empty() || n == 0) {
            body += "<w:p/>";
            continue;
        }
        body += "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblLayout w:type=\"fixed\"/></w:tblPr><w:tblGrid>";
        for (int w : widths)
            body += "<w:gridCol w:w=\"" + QByteArray::number(w) + "\"/>";
        body += "</w:tblGrid>";
        for (const GridRow &row : page.rows) {
            body += "<w:tr>";
            std::size_t k = 0;
            for (std::size_t c = 0; c < n; ++c) {
                body += "<w:tc><w:tcPr><w:tcW w:w=\"" + QByteArray::number(widths[c]) + "\" w:type=\"dxa\"/></w:tcPr><w:p>";
                bool aligned = false;
                while (k < row.cells.size() && std::size_t(row.cells[k].column) == c) {
                    const PreparedItem &item = *row.cells[k++].item;
                    if (!aligned) {
                        aligned = true;
                        const char *jc = item.look->align & Qt::AlignRight ? "right" : item.look->align & Qt::AlignHCenter ? "center" : nullptr;
                        if (jc)
                            body += QByteArray("<w:pPr><w:jc w:val=\"") + jc + "\"/></w:pPr>";
                    }
                    body += Run(item);
                }
                body += "</w:p></w:tc>";
            }
            body += "</w:tr>";
        }
        body += "</w:tbl><w:p/>";
    }
    QByteArray section;
    if (!report.pages.empty()) {
        const QSizeF s = report.pages.front().size;
        section = "<w:sectPr><w:pgSz w:w=\"" + QByteArray::number(Twips(s.width())) + "\" w:h=\"" +
                  QByteArray::number(Twips(s.height())) +
                  "\"/><w:pgMar w:top=\"567\" w:right=\"567\" w:bottom=\"567\" w:left=\"567\" w:header=\"0\" w:footer=\"0\" w:gutter=\"0\"/></w:sectPr>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
           body + section + "</w:body></w:document>";
}

} // namespace

void ExportDocx(const PreparedReport &report, const QString &fileName)
{
    const QString failed = QStringLiteral("No se ha podido escribir el fichero %1").arg(fileName);
    const QByteArray parts[3] = {kContentTypes, kRels, Document(report, MakeGrid(report, false))};
    const char *names[3] = {"[Content_Types].xml", "_rels/.rels", "word/document.xml"};
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(fileName).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        throw Error(failed);
    for (int i = 0; i < 3; ++i) {
        zip_source_t *source = zip_source_buffer(zip, parts[i].constData(), zip_uint64_t(parts[i].size()), 0);
        if (!source || zip_file_add(zip, names[i], source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            if (source)
                zip_source_free(source);
            zip_discard(zip);
            throw Error(failed);
        }
    }
    // The archive is written, to a temporary file renamed into place, only here.
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        throw Error(failed);
    }
}

} // namespace report
