#pragma once
// TFicha: the editors of a register window or dialog, made from its table of fields
// (core/ventanas/campos.h) and bound to the window's dataset by column, with their captions, in the
// pages and rows the window states.
//
// A register window is built this way (TfrmHijoM; TFichaCodigo for a dialog over the opener's row):
//   1. Its fields, once, in a table: column, caption, editor, options, width. A column the row saves
//      but the window does not show is an Editor::Ninguno entry; a column it shows but does not write
//      (joined, or owned by another window) is NoSeGraba; a column of the table not listed is never
//      written.
//   2. Its layout, in a few lines (core/ventanas/campos.h): pages of rows of cells, group boxes with
//      their captions, inner pages, and named places where the window puts its own grid or buttons.
//      Without one, a field per row.
//   3. In the constructor: DeclaraFicha(table, fields, pages[, select]) — the statements that write the
//      row come from the table's primary key and the fields; qryDatos' own setters still take
//      hand-written SQL where a window has its own. Valida = its checks, in their order (each failure
//      through MuestraRechazo); ui::Enlaza(item, handler) for each toolbar handler it replaces
//      and for each button or signal of its own (ui/connect.h); DeclaraClave for a key it takes anew.
//   The save, delete and close flow, the questions and the commits are the base's (core/ventanas/edicion.h).

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>

#include "core/comun/rechazo.h"
#include "core/ventanas/campos.h"
#include "ui/connect.h"

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QTabWidget;
class QWidget;
namespace db { class Dataset; }

// The editor of a kind that lives outside this folder (Notas, Imagen): made bound to `campo` of
// `conjunto` inside `padre`. Registered once, before the first window that uses the kind.
using TCreaEditor = std::function<QWidget *(db::Dataset &conjunto, const CampoFicha &campo, QWidget *padre)>;
void RegistraEditorFicha(Editor tipo, TCreaEditor crea);

class TFicha : public QObject
{
    Q_OBJECT
public:
    // `tabla` gives the editors their sizes; every field that is written must be one of its columns.
    TFicha(db::Dataset &conjunto, const QString &tabla, std::vector<CampoFicha> campos, QObject *parent = nullptr);
    // A form that only shows the current row of `lista` (a detail beside a grid): every field read
    // only, written by nothing here, sized from the list's own columns.
    static TFicha *SoloLecturaSobre(db::Dataset &lista, std::vector<CampoFicha> campos, QObject *parent);

    // The captions and editors, laid out as `paginas`: a page control when there are pages (one
    // page without a title is laid out bare), else a field per row. Every field shown must be laid out once, and every place named once.
    QWidget *Monta(QWidget *padre, const std::vector<PaginaFicha> &paginas = {});
    // A row of the window's own under the fields of the last page (a box that is not bound), known
    // by `nombre` to Editor and Enfoca (a refusal of the window's checks names it).
    void AnadeFila(const QString &titulo, QWidget *editor, const QString &nombre = {});
    // Puts `control` in the place "@nombre" of the layout, after `titulo` when given; a box of the
    // window's own is then known by `nombre` to Editor and Enfoca.
    void Coloca(const QString &nombre, QWidget *control, const QString &titulo = {});

    // A control of the window's own (a picker's button) right beside the editor of a column.
    void AnadeJunto(const QString &columna, QWidget *control);

    const std::vector<CampoFicha> &Campos() const { return campos_; }
    // The table's primary key, its columns separated by ";" (as Locate takes them).
    const QString &Clave() const { return clave_; }
    // The editor of a column (nullptr for one not shown).
    QWidget *Editor(const QString &columna) const;
    template <class T> T *EditorDe(const QString &columna) const { return qobject_cast<T *>(Editor(columna)); }
    // The caption made for a column's editor (nullptr when it has none).
    QLabel *Etiqueta(const QString &columna) const;
    // The editor of the column focused, its page (and the pages around it) shown first.
    void Enfoca(const QString &columna) const;
    // The outer page control (nullptr without pages), and the set of inner pages of the page `titulo`.
    QTabWidget *Paginas() const { return paginas_; }
    QTabWidget *PaginasDe(const QString &titulo) const;

private:
    TFicha(db::Dataset &conjunto, std::vector<CampoFicha> campos, QObject *parent);
    QWidget *creaEditor(const CampoFicha &campo, QWidget *padre);
    int caracteres(const CampoFicha &campo) const;
    QWidget *montaPagina(const PaginaFicha &pagina, QWidget *padre);
    QGridLayout *montaFilas(const FilasFicha &filas, QWidget *hoja);
    QHBoxLayout *montaCelda(const QString &entrada, QWidget *hoja, QLabel *&titulo);
    const CampoFicha &campoMostrado(const QString &columna) const;

    db::Dataset &conjunto_;
    std::vector<CampoFicha> campos_;
    std::map<QString, int> tamanos_;           // characters of each text column of the table
    std::map<QString, QWidget *> editores_;
    std::map<QString, QLabel *> etiquetas_;
    std::map<QString, QHBoxLayout *> celdas_;  // the cell of each editor and place, by column or name
    std::map<QString, QGridLayout *> enteras_;  // the places across their rows, by name
    std::map<QString, QTabWidget *> interiores_;
    std::vector<QTabWidget *> juegos_;         // every page control made, the outer one first
    std::vector<db::Dataset *> listas_;        // the lists of Consulta fields, owned here
    QTabWidget *paginas_ = nullptr;
    QGridLayout *ultima_ = nullptr;
    QString clave_;
};

// Shows the refusal (Error, OK) and focuses its field; true when there is none.
bool MuestraRechazo(const std::optional<TRechazo> &rechazo, const TFicha &ficha);
