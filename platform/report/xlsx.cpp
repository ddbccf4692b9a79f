// .xlsx through libxlsxwriter: one sheet, the rows of every page one after another with a page
// break between pages, numbers as numbers, pictures at their cells.
#include "report/exporters_p.h"
#include "report/grid.h"
#include "report/xlsxbook_p.h"

namespace report {

// One row counter runs on through the pages. Throws Error when the workbook cannot be made or
// closed.
void ExportXlsx(const PreparedReport &report, const QString &fileName)
{
    const Grid grid = MakeGrid(report, true);
    const QString failed = QStringLiteral("No se ha podido escribir el fichero %1").arg(fileName);
    // libxlsxwriter writes its temporary parts in the folder it is given; the system's may be full.
    QTemporaryDir temp;
    lxw_workbook *book = NewWorkbook(fileName, temp);
    if (!book)
        throw Error(failed);
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    lxw_format *number = workbook_add_format(book);
    format_set_num_format(number, "#,##0.00");
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format *boldNumber = workbook_add_format(book);
    format_set_bold(boldNumber);
    format_set_num_format(boldNumber, "#,##0.00");
    for (std::size_t c = 0; c < grid.columns.size(); ++c) {
        // Half a character of width per millimetre up to the next column, at least 1: columns at
        // 10 and 40 give 15. The last has no next one and counts as 25 mm, so 12.5.
        const double right = c + 1 < grid.columns.size() ? grid.columns[c + 1] : grid.columns[c] + 25;
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::max(1.0, (right - grid.columns[c]) / 2.0), nullptr);
    }
    std::vector<QByteArray> keep;     // picture bytes must live until the book is closed
    std::vector<lxw_row_t> breaks;
    lxw_row_t row = 0;
    for (const GridPage &page : grid.pages) {
        // A break at row 0 would read as the end of the list. With the closing zero, 1022 breaks
        // make 1023 entries; later pages follow without a break.
        if (row > 0 && breaks.size() < 1022)
            breaks.push_back(row);
        for (const GridRow &r : page.rows) {
            for (std::size_t k = 0; k < r.cells.size(); ++k) {
                const GridCell &cell = r.cells[k];
                const PreparedItem &item = *cell.item;
                const lxw_col_t col = lxw_col_t(cell.column);
                if (item.kind != PreparedItem::Text) {
                    keep.push_back(Png(PictureOf(item)));
                    const QImage image = PictureOf(item);
                    lxw_image_options io{};
                    // Millimetres become pixels at 96 to the inch, then a share of the picture's
                    // own: 50.8 mm is 192, so a picture 384 pixels wide gets 0.5.
                    io.x_scale = item.rect.width() / 25.4 * 96 / image.width();
                    io.y_scale = item.rect.height() / 25.4 * 96 / image.height();
                    worksheet_insert_image_buffer_opt(sheet, row, col,
                        reinterpret_cast<const unsigned char *>(keep.back().constData()), std::size_t(keep.back().size()), &io);
                    continue;
                }
                // A sheet cell holds one value, so a number is written as such only when neither
                // neighbour in the row shares its column; otherwise its text is joined with
                // theirs.
                const bool merged = k + 1 < r.cells.size() && r.cells[k + 1].column == cell.column;
                if (item.value && !merged && (k == 0 || r.cells[k - 1].column != cell.column)) {
                    worksheet_write_number(sheet, row, col, *item.value, item.look->font.bold() ? boldNumber : number);
                    continue;
                }
                QString text = item.text;
                // Moves k past the cells it joins, so the loop does not write them over this one.
                // A picture ends the run.
                while (k + 1 < r.cells.size() && r.cells[k + 1].column == cell.column && r.cells[k + 1].item->kind == PreparedItem::Text)
                    text += u' ' + r.cells[++k].item->text;
                const QByteArray utf8 = text.toUtf8();
                worksheet_write_string(sheet, row, col, utf8.constData(), item.look->font.bold() ? bold : nullptr);
            }
            ++row;
        }
    }
    if (!breaks.empty()) {
        breaks.push_back(0);
        worksheet_set_h_pagebreaks(sheet, breaks.data());
    }
    // The file is put together on closing, so write errors show here, while temp and keep are
    // still alive.
    if (workbook_close(book) != LXW_NO_ERROR)
        throw Error(failed);
}

} // namespace report
