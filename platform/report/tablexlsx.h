#pragma once
// A grid's contents as an .xlsx sheet: what the user sees of it, every row.

#include <QString>

class QTableView;

namespace report {

// Writes the columns `view` shows, in their on-screen order, with their headings in bold, and every
// row of its model (rows not fetched yet are fetched). Numbers go as numbers, dates as dates, the
// rest as the grid shows it. Throws report::Error when the file cannot be written.
void ExportTableXlsx(QTableView &view, const QString &fileName);

} // namespace report
