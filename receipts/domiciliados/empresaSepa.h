#pragma once
// The company row as the SEPA file reads it, and the presenter columns the presenter dialog keeps.

#include <optional>

#include <QString>

#include "receipts/domiciliados/sepaValores.h"

struct TPresentadorSepa
{
    QString nif, nombre, sufijo;
};

// The presenter columns; when PRESENTADOR_NIF is null they are first given the company's name (40
// characters) and CIF (9), trimmed, and written. Does not commit.
TPresentadorSepa LeePresentadorSepa();
// Writes the three columns, the suffix filled with "0" on the left to 3. Does not commit.
void GrabaPresentadorSepa(const TPresentadorSepa &presentador);

enum class TCampoPresentador { Nif, Nombre, Sufijo, Concepto };
struct TRechazoPresentador
{
    TCampoPresentador campo;
    QString texto;
};
// The first empty field, in the dialog's order, with its message.
std::optional<TRechazoPresentador> CompruebaPresentador(const TPresentadorSepa &presentador, const QString &concepto);

TEmpresaSepa LeeEmpresaSepa();
