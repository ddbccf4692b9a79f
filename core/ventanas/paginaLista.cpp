/*
 * Adds a searchable list page to a window's form pages and keeps the page tabs in step with the
 * dataset's state. A state change reaches sigueEstado, which leaves the list if need be and locks
 * the other tabs. The two free functions serve the search boxes: one reports the text in capitals,
 * the other reopens the dataset filtered by it.
 */
#include "core/ventanas/paginaLista.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/comun/sql.h"
#include "core/ventanas/edicion.h"
#include "core/ventanas/uHijoM.h"
#include "db/dataset.h"
#include "ui/errors.h"
#include "ui/uppercase.h"

// The window must already have its form pages and its dataset, as both are taken from it here. The
// list is added after those pages, which is why MuestraFicha can go to index 0.
TPaginaLista::TPaginaLista(TfrmHijoM &ventana, const QString &titulo, std::vector<ui::GridColumn> columnas)
    : QObject(&ventana), paginas_(ventana.Ficha->Paginas()), conjunto_(*ventana.qryDatos)
{
    (new QVBoxLayout(ventana.Panel3))->addWidget(paginas_);
    Pagina = new QWidget(paginas_);
    Busqueda = new QHBoxLayout;
    Rejilla = new ui::DBGrid(Pagina);
    Rejilla->SetColumns(std::move(columnas));
    Rejilla->SetDataset(&conjunto_);
    auto *layout = new QVBoxLayout(Pagina);
    layout->addLayout(Busqueda);
    layout->addWidget(Rejilla, 1);
    paginas_->addTab(Pagina, titulo);
    ui::Enlaza(Rejilla, &ui::DBGrid::doubleClicked, this, [this] { MuestraFicha(); });
    connect(&conjunto_, &db::Dataset::stateChanged, this, &TPaginaLista::sigueEstado);
}

QLineEdit *TPaginaLista::AnadeBusqueda(const QString &titulo, int caracteres, bool ocupaResto)
{
    auto *caja = new QLineEdit(Pagina);
    caja->setMaxLength(caracteres);
    auto *etiqueta = new QLabel(titulo, Pagina);
    etiqueta->setBuddy(caja);
    Busqueda->addWidget(etiqueta);
    Busqueda->addWidget(caja, ocupaResto ? 1 : 0);
    return caja;
}

void TPaginaLista::MuestraFicha() { paginas_->setCurrentIndex(0); }

void TPaginaLista::MuestraLista() { paginas_->setCurrentWidget(Pagina); }

// The page is switched before the tabs are locked, because the loop keeps the current one enabled.
// With form pages 0 and 1 and the list at 2, an edit begun on the list moves to 0 and disables 1
// and 2; leaving edit enables all three.
void TPaginaLista::sigueEstado()
{
    const bool editando = Editando(conjunto_);
    if (editando && paginas_->currentWidget() == Pagina)
        MuestraFicha();
    for (int i = 0; i < paginas_->count(); ++i)
        paginas_->setTabEnabled(i, !editando || i == paginas_->currentIndex());
}

void ReabreConFiltro(db::Dataset &lista, const QString &sql, const QString &condicion, const QString &texto)
{
    lista.Close();
    if (texto.isEmpty()) {
        lista.SetSQL(sql);
    } else {
        // The parameter exists only in this form of the statement, so it is bound in this branch
        // alone, before Open.
        lista.SetSQL(InsertaCondicionSQL(sql, condicion));
        lista.ParamByName(QStringLiteral("TEXTO")) = texto;
    }
    lista.Open();
}

void BuscaEnMayusculas(QLineEdit *caja, std::function<void(const QString &texto)> busca)
{
    // Typing "ab" makes KeepUpperCase set "AB", which fires textChanged again; the inner call
    // searches "AB" and the outer one stops, so one search runs.
    ui::Enlaza(caja, &QLineEdit::textChanged, caja, [caja, busca = std::move(busca)](const QString &texto) {
        if (ui::KeepUpperCase(caja, texto) != texto)
            return;    // it came back here with the upper-case text, and searched
        busca(texto);
    });
}
