// A word-processor document: each page a table at the page's column edges, a page break between
// pages, on the page size of the report; the package is the document layer's.
#include "office/docx.h"
#include "report/exporters_p.h"
#include "report/grid.h"
#include "xml/writer.h"

namespace report {

namespace {

void Run(xml::Writer &w, const PreparedItem &item)
{
    const QString family = item.look->font.family();
    w.Start("w:r").Start("w:rPr").Empty("w:rFonts", {{"w:ascii", family}, {"w:hAnsi", family}});
    if (item.look->font.bold())
        w.Empty("w:b");
    if (item.look->font.italic())
        w.Empty("w:i");
    // w:sz counts half points, so 10.5 pt is written as 21; the 0.5 added rounds to the nearest.
    w.Empty("w:sz", {{"w:val", QString::number(int(item.look->font.pointSizeF() * 2 + 0.5))}});
    w.End();
    // A line feed inside w:t would not break the line, so each line after the first is preceded by
    // a w:br. An empty text still gives one empty w:t.
    const QStringList lines = item.text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            w.Empty("w:br");
        w.Start("w:t").Attribute("xml:space", "preserve").Text(lines[i]).End();
    }
    w.End();
}

QByteArray Body(const PreparedReport &report, const Grid &grid)
{
    xml::Writer w;
    const std::size_t n = grid.columns.size();
    const double pageRight = report.pages.empty() ? 200 : report.pages.front().size.width() - 10;
    std::vector<int> widths;
    for (std::size_t c = 0; c < n; ++c) {
        // Column positions are left edges, so a width is the gap to the next one. The last column
        // runs to 10 mm short of the page's right edge and gets at least 10 mm: on a 210 mm page,
        // a last column at 150 is 50 wide. No column goes under 60 twips, about 1 mm.
        const double right = c + 1 < n ? grid.columns[c + 1] : std::max(pageRight, grid.columns[c] + 10);
        widths.push_back(std::max(Twips(right - grid.columns[c]), 60));
    }
    for (std::size_t p = 0; p < grid.pages.size(); ++p) {
        if (p > 0)
            w.Start("w:p").Start("w:r").Empty("w:br", {{"w:type", QStringLiteral("page")}}).End().End();
        const GridPage &page = grid.pages[p];
        // The empty paragraph keeps the place of a page without rows among the page breaks.
        if (page.rows.empty() || n == 0) {
            w.Empty("w:p");
            continue;
        }
        w.Start("w:tbl").Start("w:tblPr");
        w.Empty("w:tblW", {{"w:w", QStringLiteral("0")}, {"w:type", QStringLiteral("auto")}});
        w.Empty("w:tblLayout", {{"w:type", QStringLiteral("fixed")}});
        w.End().Start("w:tblGrid");
        for (int width : widths)
            w.Empty("w:gridCol", {{"w:w", QString::number(width)}});
        w.End();
        for (const GridRow &row : page.rows) {
            w.Start("w:tr");
            // k moves along the row's cells once while c goes over the columns, so the cells must
            // come in column order. Several in one column share its paragraph.
            std::size_t k = 0;
            for (std::size_t c = 0; c < n; ++c) {
                w.Start("w:tc").Start("w:tcPr").Empty("w:tcW", {{"w:w", QString::number(widths[c])}, {"w:type", QStringLiteral("dxa")}});
                // The paragraph is written even with no item, because a table cell must contain
                // one.
                w.End().Start("w:p");
                bool aligned = false;
                while (k < row.cells.size() && std::size_t(row.cells[k].column) == c) {
                    const PreparedItem &item = *row.cells[k++].item;
                    // w:pPr must come before the runs, so the first item sets the alignment for
                    // the whole cell.
                    if (!aligned) {
                        aligned = true;
                        const char *jc = item.look->align & Qt::AlignRight ? "right" : item.look->align & Qt::AlignHCenter ? "center" : nullptr;
                        if (jc)
                            w.Start("w:pPr").Empty("w:jc", {{"w:val", QString::fromLatin1(jc)}}).End();
                    }
                    Run(w, item);
                }
                w.End().End();
            }
            w.End();
        }
        w.End().Empty("w:p");
    }
    return w.Bytes();
}

} // namespace

void ExportDocx(const PreparedReport &report, const QString &fileName)
{
    try {
        office::Document document = office::Document::Blank();
        document.AppendBodyXml(Body(report, MakeGrid(report, false)));
        if (!report.pages.empty()) {
            const QSizeF s = report.pages.front().size;
            document.SetPageSize(Twips(s.width()), Twips(s.height()));
            // 567 twips are 10 mm, the margin that Body takes off the page width for its last
            // column.
            document.SetMargins(567, 567, 567, 567);
        }
        document.Save(fileName);
    } catch (const office::Error &) {
        throw Error(QStringLiteral("No se ha podido escribir el fichero %1").arg(fileName));
    }
}

} // namespace report
