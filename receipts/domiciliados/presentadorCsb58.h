#pragma once
// The presenter of the CSB 58 file, kept in the company row: read, checked and written.

#include <optional>

#include "core/comun/rechazo.h"
#include "receipts/domiciliados/csb58.h"

// The company row for the file; a row without presenter first gets the company's name and CIF as
// presenter (written, not committed).
TEmpresaCsb58 LeeEmpresaCsb58();
// The first empty field, in the dialog's order, and its message; the field is its column name.
std::optional<TRechazo> CompruebaPresentadorCsb58(const TPresentadorCsb58 &presentador);
// Bank and branch filled with "0" to 4, the suffix to 3, then written to the company row and committed.
TPresentadorCsb58 GrabaPresentadorCsb58(const TPresentadorCsb58 &presentador);
