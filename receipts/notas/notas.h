#pragma once
// Receipt notes (NOTAS): the checks of the note dialog and the statements of the notes picker.

#include <functional>
#include <optional>

#include <QString>

#include "core/comun/rechazo.h"

struct TDatosNota
{
    QString codigo;
    QString titulo;
    bool nueva = false;
};

// The note dialog's checks, in their order: code, title, and a new note's code not taken.
// `existe` is asked only when the first two pass.
std::optional<TRechazo> CompruebaNota(const TDatosNota &datos, const std::function<bool(int)> &existe);
bool ExisteNota(int codigo);

// Which box of the picker narrows the list.
enum class TFiltroNota { Ninguno, Codigo, Titulo };
// The picker's list ordered by code: every note, or those whose code or title starts with the
// text bound to :FILTRO (as typed, followed by "%").
QString SqlListadoNotas(TFiltroNota filtro);
