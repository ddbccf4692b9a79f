#pragma once
// The tax-identifier buttons of the registers: the control character completed, and the tax agency's
// check of an identifier against a name.

#include <QString>

namespace db { class Field; }

// The rule of every tax-id box: `texto` (what the box holds) typed without its control character is
// completed into `campo`; a wrong control is kept as typed and told (kind 0). The row must be in edit.
void CompletaNifEn(db::Field &campo, const QString &texto);

// Asks the tax agency whether `nif` is registered under `nombre` and tells the answer; without an
// answer (no usable certificate) says so and opens the certificate dialog. Nothing while invoicing
// is not linked in.
void ConsultaNifEnAeat(const QString &nif, const QString &nombre);
