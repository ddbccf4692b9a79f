// RTF as laid out: each row of a page a table row at the page's column edges, pictures as PNG,
// the pages one after another without page breaks.
#include "report/exporters_p.h"
#include "report/grid.h"

namespace report {

namespace {

QByteArray Escape(const QString &text)
{
    QByteArray out;
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\n') {
            out += "\\line ";
        } else if (u < 128) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(short(u)) + '?';
        }
    }
    return out;
}

// picw and pich carry the image's pixels, the two goal sizes the item's laid-out size, so the
// picture shows at that size whatever its resolution.
QByteArray Picture(const PreparedItem &item)
{
    const QImage image = PictureOf(item);
    return "{\\pict\\pngblip\\picw" + QByteArray::number(image.width()) + "\\pich" + QByteArray::number(image.height()) +
           "\\picwgoal" + QByteArray::number(Twips(item.rect.width())) + "\\pichgoal" +
           QByteArray::number(Twips(item.rect.height())) + ' ' + Png(image).toHex() + '}';
}

} // namespace

void ExportRtf(const PreparedReport &report, const QString &fileName)
{
    const Grid grid = MakeGrid(report, true);
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}\\uc1\n";
    // The first page's size serves the whole document; a report without pages states none.
    if (!report.pages.empty()) {
        const QSizeF size = report.pages.front().size;
        out += "\\paperw" + QByteArray::number(Twips(size.width())) + "\\paperh" + QByteArray::number(Twips(size.height())) +
               "\\margl567\\margr567\\margt567\\margb567\n";
    }
    for (const GridPage &page : grid.pages) {
        for (const GridRow &row : page.rows) {
            out += "\\trowd\\trgaph28";
            // One cell per column used in this row, up to the next used column's edge.
            std::vector<std::pair<int, std::vector<const PreparedItem *>>> cells;
            // Neighbours of the same column join: columns 0, 0, 2 make two cells, the first with
            // two items. Only the last cell is compared, so the row must come in column order.
            for (const GridCell &c : row.cells) {
                if (cells.empty() || cells.back().first != c.column)
                    cells.push_back({c.column, {}});
                cells.back().second.push_back(c.item);
            }
            const double origin = grid.columns.empty() ? 0 : grid.columns.front();
            // RTF gives a cell's right edge alone, so a row that starts further right needs an
            // empty cell before it. The empty \cell written below must match this \cellx.
            if (!cells.empty() && cells.front().first > 0)
                out += "\\cellx" + QByteArray::number(Twips(grid.columns[std::size_t(cells.front().first)] - origin));
            for (std::size_t i = 0; i < cells.size(); ++i) {
                double right = 0;
                for (const PreparedItem *it : cells[i].second)
                    right = std::max(right, it->rect.right());
                if (i + 1 < cells.size())
                    right = grid.columns[std::size_t(cells[i + 1].first)];
                // Edges count from the leftmost column, and stay at 1 twip or more.
                out += "\\cellx" + QByteArray::number(std::max(Twips(right - origin), 1));
            }
            out += '\n';
            if (!cells.empty() && cells.front().first > 0)
                out += "\\pard\\intbl\\cell\n";
            for (const auto &[column, items] : cells) {
                // The first item sets alignment, size and weight for the whole cell.
                const PreparedItem &first = *items.front();
                out += "\\pard\\intbl";
                out += first.look->align & Qt::AlignRight ? "\\qr" : first.look->align & Qt::AlignHCenter ? "\\qc" : "\\ql";
                // \fs counts half points: 10.5 pt gives 21.
                out += "\\f0\\fs" + QByteArray::number(int(first.look->font.pointSizeF() * 2 + 0.5));
                out += first.look->font.bold() ? "\\b " : "\\b0 ";
                for (std::size_t k = 0; k < items.size(); ++k) {
                    if (k > 0)
                        out += ' ';
                    out += items[k]->kind == PreparedItem::Text ? Escape(items[k]->text) : Picture(*items[k]);
                }
                out += "\\cell\n";
            }
            out += "\\row\n";
        }
    }
    out += "}\n";
    WriteFile(fileName, out);
}

} // namespace report
