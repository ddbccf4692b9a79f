#pragma once
// A grid's rows as a spreadsheet the user is shown: written, then opened with the desktop's program.

#include <QString>

class QTableView;

inline constexpr char TextoSinHojaCalculo[] = "No se ha podido iniciar, debe tener instalado Microsoft Excel.";

// Writes what `vista` shows, every row, to `fichero` as an .xlsx sheet. A failure is reported
// through the message box and gives false.
bool ExportaRejilla(QTableView &vista, const QString &fichero);
// Opens the sheet written to `fichero`; when nothing opens it, says so with `sinPrograma` (the file
// stays where it is). Whether it was opened.
bool AbreHoja(const QString &fichero, const QString &sinPrograma = QString::fromUtf8(TextoSinHojaCalculo));
// ExportaRejilla, then AbreHoja only once the sheet is written whole.
bool ExportaRejillaYAbre(QTableView &vista, const QString &fichero);
