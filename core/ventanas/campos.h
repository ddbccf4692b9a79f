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

// One page of a window: rows of columns, laid out side by side with their captions.
struct PaginaFicha
{
    QString titulo;
    std::vector<QStringList> filas;
};

// The columns the statements write: every field but those marked NoSeGraba.
QStringList ColumnasGrabadas(const std::vector<CampoFicha> &campos);

// Sets the insert, modify, delete and refresh statements of `conjunto` for rows of `tabla`: the rows
// are known by the table's primary key and exactly `columnas` are written, each checked against the
// table (a column it does not have, or a computed one, is a fault of the window: db::Error). A save
// writes only the columns the row changed, and is refused (db::Error::IsRecordChanged) when another
// workstation committed a change to one of them after the row was read (db::UpdateMode::WhereChanged).
void PreparaEscritura(db::Dataset &conjunto, const QString &tabla, const QStringList &columnas);
