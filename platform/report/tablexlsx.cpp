/*
 * Writes a table view's contents to an .xlsx workbook through libxlsxwriter. ExportTableXlsx has
 * the model fetch its remaining rows, then goes column by column in screen order and picks the
 * kind of each cell from the type of its edit value. NewWorkbook points the library's temporary
 * files at a folder owned by the caller, which has to last until the workbook is closed.
 */
#include "report/tablexlsx.h"

#include <QDateTime>
#include <QHeaderView>
#include <QTableView>

#include "report/error.h"
#include "report/xlsxbook_p.h"

namespace report {

lxw_workbook *NewWorkbook(const QString &fileName, const QTemporaryDir &temp)
{
    lxw_workbook_options options{};
    QByteArray tmpdir = temp.path().toLocal8Bit();
    options.tmpdir = tmpdir.data();
    const QByteArray path = fileName.toLocal8Bit();
    return workbook_new_opt(path.constData(), &options);
}

namespace {

// A type not listed, bool among them, goes out as displayed text unless it is a date. A string of
// digits is text too, so 007 keeps its zeros.
bool WrittenAsNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Seconds take the milliseconds as a fraction: 30 s and 250 ms give 30.25.
lxw_datetime XlsxDate(const QDateTime &t)
{
    return {t.date().year(), t.date().month(), t.date().day(), t.time().hour(), t.time().minute(),
            t.time().second() + t.time().msec() / 1000.0};
}

} // namespace

void ExportTableXlsx(QTableView &view, const QString &fileName)
{
    QAbstractItemModel *model = view.model();
    const QString failed = QStringLiteral("No se ha podido escribir el fichero %1").arg(fileName);
    if (!model)
        throw Error(failed);
    // A lazy model hands its rows over in batches, and rowCount() below counts just those fetched.
    while (model->canFetchMore({}))
        model->fetchMore({});
    QTemporaryDir temp;
    lxw_workbook *book = NewWorkbook(fileName, temp);
    if (!book)
        throw Error(failed);
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format *date = workbook_add_format(book);
    format_set_num_format(date, "dd/mm/yyyy");
    lxw_format *dateTime = workbook_add_format(book);
    format_set_num_format(dateTime, "dd/mm/yyyy hh:mm");

    const QHeaderView *header = view.horizontalHeader();
    // Counts written columns apart from `visual`, so a hidden one leaves no gap.
    lxw_col_t col = 0;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (header->isSectionHidden(column))
            continue;
        const QByteArray caption = model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toUtf8();
        worksheet_write_string(sheet, 0, col, caption.constData(), bold);
        // Widths are in characters, taken as 7 pixels: 140 pixels give 20, 35 are raised to 10.
        worksheet_set_column(sheet, col, col, std::max(10.0, header->sectionSize(column) / 7.0), nullptr);
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, column);
            const QVariant value = model->data(index, Qt::EditRole);
            // Row 0 holds the headings.
            const lxw_row_t at = lxw_row_t(row + 1);
            if (value.isNull())
                continue;
            if (WrittenAsNumber(value)) {
                worksheet_write_number(sheet, at, col, value.toDouble(), nullptr);
            } else if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate) {
                const QDateTime t = value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
                lxw_datetime d = XlsxDate(t);
                // Midnight gets the format without hours, for a QDateTime as for a QDate.
                worksheet_write_datetime(sheet, at, col, &d, t.time() == QTime(0, 0) ? date : dateTime);
            } else {
                const QByteArray text = model->data(index, Qt::DisplayRole).toString().trimmed().toUtf8();
                worksheet_write_string(sheet, at, col, text.constData(), nullptr);
            }
        }
        ++col;
    }
    // Closing is what writes the file, and it frees the book and its formats even on failure.
    if (workbook_close(book) != LXW_NO_ERROR)
        throw Error(failed);
}

} // namespace report
