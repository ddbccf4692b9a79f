#pragma once
// The company's own bank account in EMPRESA: what its dialog shows, checks and saves. The account
// collects the domiciled receipts of owners who collect into the company's account, and is the
// default ordering account of the transfer batches.

#include <optional>

#include "core/comun/rechazo.h"

struct TCuentaEmpresa
{
    QString iban, banco, sucursal, cuenta1, cuenta2, cuenta3, sufijo;
};

TCuentaEmpresa LeeCuentaEmpresa();
// "ccc": bank, branch and the three account groups, trimmed, separated by a blank.
QString TextoCccEmpresa(const TCuentaEmpresa &c);
// The checks of "&Aceptar" in their order (every refusal is an Error); once the blanks pass, the
// six IBAN groups are filled on the left with '0' to 4 characters, and stay so in `c`.
std::optional<TRechazo> CompruebaCuentaEmpresa(TCuentaEmpresa &c);
// Writes the groups, the CCC's control digits and number taken from them and the suffix filled
// to 3 characters; no commit of its own.
void GrabaCuentaEmpresa(const TCuentaEmpresa &c);
