#pragma once
// A report template's document as LIST_INFORME stores it.

#include <QByteArray>

namespace db { class Database; class Transaction; }

// Stores `docx` as the template of the report `codlistado` and commits retaining. Only a
// word-processor package is stored: other bytes throw office::Error and leave the template as it
// was; a refusal of the database throws db::Error, nothing written.
void GrabaPlantillaInforme(db::Database &informes, db::Transaction &transaccion, int codlistado, const QByteArray &docx);
