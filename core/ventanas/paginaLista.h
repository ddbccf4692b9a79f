#pragma once
// The list page of a register window beside its form pages: a grid over the window's rows under a
// row of search boxes. While a row is being edited no other page can be chosen, so what is typed is
// always in sight; a double click on the grid opens the first form page.

#include <functional>
#include <vector>

#include <QObject>
#include <QString>

#include "ui/dbgrid.h"

class QHBoxLayout;
class TfrmHijoM;
class QLineEdit;
class QTabWidget;
namespace db { class Dataset; }

class TPaginaLista : public QObject
{
    Q_OBJECT
public:
    // Adds the page `titulo` over the window's rows to the form pages it declared (DeclaraFicha with
    // pages), and places the pages in the window's panel.
    TPaginaLista(TfrmHijoM &ventana, const QString &titulo, std::vector<ui::GridColumn> columnas);

    QWidget *Pagina;
    ui::DBGrid *Rejilla;
    QHBoxLayout *Busqueda;     // the search boxes, left to right

    // A search box with its caption, after those already there; `caracteres` is the most it takes.
    QLineEdit *AnadeBusqueda(const QString &titulo, int caracteres, bool ocupaResto = false);

    void MuestraFicha();
    void MuestraLista();

private:
    void sigueEstado();

    QTabWidget *paginas_;
    db::Dataset &conjunto_;
};

// Opens `lista` again as `sql` with `condicion` (which brings its own WHERE or AND and names the
// parameter :TEXTO) bound to `texto`, or as `sql` alone when `texto` is empty. The typed text is
// always a parameter, never part of the statement: quotes and wildcards in it are searched as text.
// The list must have nothing pending (it is reopened).
void ReabreConFiltro(db::Dataset &lista, const QString &sql, const QString &condicion, const QString &texto);

// A search box in capitals: what is typed turns into upper case, and each change of the text runs
// `busca` with it, its failures reported.
void BuscaEnMayusculas(QLineEdit *caja, std::function<void(const QString &texto)> busca);
