#include "core/ventanas/paginaLista.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/comun/sql.h"
#include "core/ventanas/edicion.h"
#include "db/dataset.h"
#include "ui/errors.h"

TPaginaLista::TPaginaLista(QTabWidget *paginas, db::Dataset &conjunto, const QString &titulo,
                           std::vector<ui::GridColumn> columnas)
    : QObject(paginas), paginas_(paginas), conjunto_(conjunto)
{
    Pagina = new QWidget(paginas);
    Busqueda = new QHBoxLayout;
    Rejilla = new ui::DBGrid(Pagina);
    Rejilla->SetColumns(std::move(columnas));
    Rejilla->SetDataset(&conjunto);
    auto *layout = new QVBoxLayout(Pagina);
    layout->addLayout(Busqueda);
    layout->addWidget(Rejilla, 1);
    paginas->addTab(Pagina, titulo);
    connect(Rejilla, &ui::DBGrid::doubleClicked, this, &TPaginaLista::MuestraFicha);
    connect(&conjunto, &db::Dataset::stateChanged, this, &TPaginaLista::sigueEstado);
}

void TPaginaLista::MuestraFicha() { paginas_->setCurrentIndex(0); }

void TPaginaLista::MuestraLista() { paginas_->setCurrentWidget(Pagina); }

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
        lista.SetSQL(InsertaCondicionSQL(sql, condicion));
        lista.ParamByName(QStringLiteral("TEXTO")) = texto;
    }
    lista.Open();
}

void BuscaEnMayusculas(QLineEdit *caja, std::function<void(const QString &texto)> busca)
{
    QObject::connect(caja, &QLineEdit::textChanged, caja, [caja, busca = std::move(busca)](const QString &texto) {
        if (texto != texto.toUpper()) {
            const int posicion = caja->cursorPosition();
            caja->setText(texto.toUpper());    // comes back here with the upper-case text
            caja->setCursorPosition(posicion);
            return;
        }
        ui::Guarded([&] { busca(texto); });
    });
}
