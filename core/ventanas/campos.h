#pragma once
// The table of fields of a register window or dialog: each field once, with its column, caption,
// editor and options. The editors and their layout come from it (core/ventanas/ficha.h), and so do
// the statements that write the row, so a field cannot be shown and yet left out of the UPDATE.

#include <vector>

#include <QString>
#include <QStringList>

namespace db { class Dataset; }

enum class Editor {
    Texto,
    Entero,
    Numero,
    Importe,      // an amount: the currency form when not being typed in
    Fecha,
    Casilla,      // checked when the column holds the first of `valores` ("S" by default)
    Lista,        // a fixed list: `elementos` shown, `valores` stored
    Consulta,     // a list read from `consulta`: "select KEY, TEXT from …"
    Memo,
    Notas,        // formatted notes (the rich-text editor registered for it)
    Imagen,       // a picture held in a blob (the picture editor registered for it)
    Ninguno,      // saved with the row, not shown (a value the window sets itself)
};

enum OpcionCampo : unsigned {
    Ninguna = 0,
    SoloLectura = 1,    // shown, never typed in (a key from a procedure, a value set by the window)
    Mayusculas = 2,     // typed in capitals
    SoloDigitos = 4,    // only digits can be typed
    NoSeGraba = 8,      // read and shown, written by no statement here (a joined column, or one that
                        // another window owns)
    RetrocesoVacia = 16,      // Consulta: backspace empties the field
    DespliegaAlTeclear = 32,  // Consulta: a letter or digit typed drops the list down
    Porcentaje = 64,          // Numero: a share, shown in a grid with two decimals and "%"
};

struct CampoFicha
{
    QString columna;
    QString titulo;
    Editor editor = Editor::Texto;
    unsigned opciones = Ninguna;
    int ancho = 0;                 // characters the editor shows; 0: from the column's size
    QStringList elementos = {};    // Lista: the items shown
    QStringList valores = {};      // Lista: what each item stores; Casilla: checked, unchecked
    QString consulta = {};         // Consulta: the statement of the list
    int maximo = 0;                // Texto in a grid cell: characters that can be typed, when fewer
                                   // than the column holds
};

// Shorthands of the field tables, captions in UTF-8.
inline CampoFicha CampoTexto(const char *columna, const char *titulo, unsigned opciones = Mayusculas)
{
    return {columna, QString::fromUtf8(titulo), Editor::Texto, opciones};
}
inline CampoFicha CampoCasilla(const char *columna, const char *titulo)
{
    return {columna, QString::fromUtf8(titulo), Editor::Casilla};
}
// A fixed list that stores the item shown.
inline CampoFicha CampoLista(const char *columna, const char *titulo, const QStringList &elementos)
{
    return {columna, QString::fromUtf8(titulo), Editor::Lista, Ninguna, 0, elementos};
}
inline CampoFicha CampoConsulta(const char *columna, const char *titulo, const char *consulta, int ancho = 25,
                                unsigned opciones = Ninguna)
{
    return {columna, QString::fromUtf8(titulo), Editor::Consulta, opciones, ancho, {}, {}, QString::fromUtf8(consulta)};
}
inline CampoFicha CampoOculto(const char *columna) { return {columna, {}, Editor::Ninguno}; }

// The rows of a page or of a group box. Each entry of a row is a cell, laid out side by side with
// the others with its caption before it:
//   "COLUMNA"     the editor of a field;
//   "A+B+C"       the editors of several fields in one cell, behind the caption of A (the captions
//                 of the others, when they have one, just before their editors): a value typed in parts;
//   "@nombre"     a place the window fills itself (TFicha::Coloca): its grid, its row of buttons, a box
//                 that is not bound. Alone in its row it takes the whole width.
using FilasFicha = std::vector<QStringList>;

// A group box with its caption (none: the rows without a frame) over its own rows, so that the
// columns of one group never widen another's.
struct GrupoFicha
{
    QString titulo;
    FilasFicha filas;
    bool alLado = false;    // beside the group before it instead of under it
};

// One page of a window: its rows, then its group boxes, then a set of inner pages under them.
struct PaginaFicha
{
    QString titulo;
    FilasFicha filas;
    std::vector<GrupoFicha> grupos = {};
    std::vector<PaginaFicha> paginas = {};
};

// The columns the statements write: every field but those marked NoSeGraba.
QStringList ColumnasGrabadas(const std::vector<CampoFicha> &campos);

// Sets the insert, modify, delete and refresh statements of `conjunto` for rows of `tabla`: the rows
// are known by the table's primary key and exactly `columnas` are written, each checked against the
// table (a column it does not have, or a computed one, is a fault of the window: db::Error). A save
// writes only the columns the row changed, and is refused (db::Error::IsRecordChanged) when another
// workstation committed a change to one of them after the row was read (db::UpdateMode::WhereChanged).
void PreparaEscritura(db::Dataset &conjunto, const QString &tabla, const QStringList &columnas);
