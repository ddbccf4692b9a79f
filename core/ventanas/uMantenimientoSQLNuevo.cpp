/*
 * Builds the other list window: a maximized one with the search bar open from the start, a wider
 * set of toolbar items and a menu on the grid's headers that reorders the list. Choosing an order
 * changes CadenaOrden and reopens the list through BuscaEnLista, so the order holds for later
 * searches as well. Indices, Campos and the grid's columns are read in FormShow and must be filled
 * before it. Deletes are only cached, then written by the next search or on closing.
 */
#include "core/ventanas/uMantenimientoSQLNuevo.h"

#include <QHeaderView>

#include "db/error.h"
#include "ui/connect.h"
#include "ui/errors.h"
#include "ui/icons.h"

TwndMANTENIMIENTOSQL_NUEVO::TwndMANTENIMIENTOSQL_NUEVO(QWidget *parent) : TwndListaSQL(parent)
{
    setWindowFlags(Qt::Window);
    // The window is freed once closed, so a pointer kept to it must not be used afterwards.
    SetFreeOnClose(true);
    menu = new ui::BarManager(this);
    menuBar1 = menu->AddBar(QStringLiteral("menuBar1"), this);
    binsert = menu->AddItem(QStringLiteral("binsert"), QStringLiteral("Nuevo"), QStringLiteral("Inserta un nuevo registro (F2)"),
        ui::ThemeIcon(QStringLiteral("document-new")));
    btnModi = menu->AddItem(QStringLiteral("btnModi"), QStringLiteral("Modificar"), QStringLiteral("Modificación del registro actual (F3)"),
        ui::ThemeIcon(QStringLiteral("document-edit")));
    btnBorrar = menu->AddItem(QStringLiteral("btnBorrar"), QStringLiteral("Borrar"), QStringLiteral("Eliminar el registro actual (F10)"),
        ui::ThemeIcon(QStringLiteral("edit-delete")));
    banterior = menu->AddItem(QStringLiteral("banterior"), QStringLiteral("Anterior"), QString(),
        ui::ThemeIcon(QStringLiteral("go-previous")));
    bsiguiente = menu->AddItem(QStringLiteral("bsiguiente"), QStringLiteral("Siguiente"), QString(),
        ui::ThemeIcon(QStringLiteral("go-next")));
    btnBuscar = menu->AddItem(QStringLiteral("btnBuscar"), QStringLiteral("Buscar"), QString(),
        ui::ThemeIcon(QStringLiteral("edit-find")));
    btnComunidad = menu->AddItem(QStringLiteral("btnComunidad"), QStringLiteral("Cambiar comunidad"), QString(),
        ui::ThemeIcon(QStringLiteral("go-home")));
    btnImprimir = menu->AddItem(QStringLiteral("btnImprimir"), QStringLiteral("Imprimir"), QString(),
        ui::ThemeIcon(QStringLiteral("document-print")));
    dxBarLargeButton3 = menu->AddItem(QStringLiteral("dxBarLargeButton3"), QStringLiteral("Cerrar"), QString(),
        ui::ThemeIcon(QStringLiteral("window-close")));
    // Only these nine items are linked to the bar, in this order from first to last. The ones
    // created below exist without a place on it until something links them.
    for (ui::BarItem *item : {binsert, btnModi, btnBorrar, banterior, bsiguiente, btnBuscar, btnComunidad, btnImprimir,
                              dxBarLargeButton3})
        menu->Link(menuBar1, item);
    btnCobro = menu->AddItem(QStringLiteral("btnCobro"), QStringLiteral("Pagos"), QString(),
        ui::ThemeIcon(QStringLiteral("format-currency")));
    btnFiltrar = menu->AddItem(QStringLiteral("btnFiltrar"), QStringLiteral("Filtrar"), QString(),
        ui::ThemeIcon(QStringLiteral("view-filter")));
    btnExcel = menu->AddItem(QStringLiteral("btnExcel"), QStringLiteral("Excel"), QString(),
        ui::ThemeIcon(QStringLiteral("x-office-spreadsheet")));
    btnDuplicar = menu->AddItem(QStringLiteral("btnDuplicar"), QStringLiteral("Duplicar"), QString(),
        ui::ThemeIcon(QStringLiteral("edit-copy")));
    bInternet = menu->AddItem(QStringLiteral("bInternet"), QStringLiteral("Publicar"), QString(),
        ui::ThemeIcon(QStringLiteral("document-share")));
    bNointernet = menu->AddItem(QStringLiteral("bNointernet"), QStringLiteral("No publicar"), QString(),
        ui::ThemeIcon(QStringLiteral("edit-delete-remove")));
    btnGrabar = menu->AddItem(QStringLiteral("btnGrabar"), QStringLiteral("&Grabar"), QStringLiteral("Graba los datos (F3)"),
        ui::ThemeIcon(QStringLiteral("document-save")));
    btnCancelar = menu->AddItem(QStringLiteral("btnCancelar"), QStringLiteral("&Cancelar"), QStringLiteral("Cancelar los cambios (F5)"),
        ui::ThemeIcon(QStringLiteral("dialog-cancel")));
    // Both start disabled, as there is nothing to save or cancel while the list is only being
    // browsed.
    btnGrabar->setEnabled(false);
    btnCancelar->setEnabled(false);
    banterior->OnClick = [this] { btnAnteriorClick(); };
    bsiguiente->OnClick = [this] { btnSiguienteClick(); };
    btnBuscar->OnClick = [this] { btnBuscarClick(); };
    dxBarLargeButton3->OnClick = [this] { close(); };
    accionAlta_ = binsert;
    accionModi_ = btnModi;
    layout_->insertWidget(0, menuBar1);
    // Undoes the hide of the base constructor, so the first use of Buscar closes the bar instead
    // of opening it.
    pmbuscar->show();
    pmOrden = new QMenu(this);
    pmOrden->setObjectName(QStringLiteral("pmOrden"));
    QHeaderView *titulos = grTabla->View()->horizontalHeader();
    titulos->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal is emitted only under the CustomContextMenu policy set above. The point arrives
    // in the header's coordinates and is converted for popup; with no entries in Indices no menu
    // appears.
    connect(titulos, &QWidget::customContextMenuRequested, this, [this, titulos](const QPoint &donde) {
        if (!pmOrden->isEmpty())
            pmOrden->popup(titulos->mapToGlobal(donde));
    });
    // Replaces the base's OnShow, which would call TwndListaSQL::FormShow and never build the
    // order menu.
    OnShow = [this] { FormShow(); };
    OnKeyDown = [this](int &key, Qt::KeyboardModifiers shift) { FormKeyDown(key, shift); };
    // The base constructor has already run its own FormCreate, as the method is not virtual; this
    // call adds the check on the grid and then repeats the base's step.
    FormCreate();
}

void TwndMANTENIMIENTOSQL_NUEVO::FormCreate()
{
    // Thrown from the constructor, so a window whose grid has no dataset never comes into being.
    if (!grTabla->Dataset())
        throw db::Misuse(QStringLiteral("Tabla no asignada al Grid de Muestra"), QStringLiteral("FormCreate"));
    TwndListaSQL::FormCreate();
}

void TwndMANTENIMIENTOSQL_NUEVO::FormShow()
{
    TwndListaSQL::FormShow();
    montaOrden();
    // Adding the flag to the current state keeps whatever other state the window already had.
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TwndMANTENIMIENTOSQL_NUEVO::montaOrden()
{
    // FormShow runs each time the window is shown, so the old entries go first or they would
    // appear twice.
    pmOrden->clear();
    for (const QString &columna : Indices) {
        // The column's title in the grid when it shows it, else its name.
        QString titulo = columna;
        // Names are compared without regard to case: with NOMBRE in Indices and a column nombre
        // captioned Cliente, the entry reads "Ordenar por Cliente". If several columns match, the
        // last one with a caption wins.
        for (const ui::GridColumn &c : grTabla->Model()->columns)
            if (c.field.compare(columna, Qt::CaseInsensitive) == 0 && !c.caption.isEmpty())
                titulo = c.caption;
        QAction *accion = pmOrden->addAction(QStringLiteral("Ordenar por ") + titulo);
        // The column is captured by value because the loop's reference is gone when the entry is
        // chosen. It is the column's name, not the title shown, that goes into the statement.
        ui::Enlaza(accion, &QAction::triggered, this, [this, columna] { OrdenaPor(columna); });
    }
}

void TwndMANTENIMIENTOSQL_NUEVO::OrdenaPor(const QString &columna)
{
    // Set before the waiting search runs, so that search already uses the new order. It replaces
    // the whole previous ORDER BY: choosing CODIGO leaves "ORDER BY CODIGO". If BuscaEnLista gives
    // up because a row is in edit, the new order still applies to the next search.
    CadenaOrden = QStringLiteral("ORDER BY ") + columna;
    busqueda_->Ahora();
    const int indice = cbCampos->currentIndex();
    // Without a chosen field the name is empty, yet the list is still reopened, because the order
    // has to change whether or not there is a search.
    const QString campo = indice >= 0 && indice < int(Campos.size()) ? Campos[size_t(indice)].Fieldname : QString();
    // Needed even after Ahora, which has nothing to run when no search was waiting.
    BuscaEnLista(*qryDatos, {CadenaSql, CadenaOrden}, campo, edBuscar->text());
}

// Unlike the delete of TwndMantenimientoSQL, this one asks and then leaves the row deleted in the
// cache, without applying or committing.
void TwndMANTENIMIENTOSQL_NUEVO::btnBorrarClick() { btnBClick(grTabla); }

void TwndMANTENIMIENTOSQL_NUEVO::btnBuscarClick()
{
    // Read before the toggle, which changes the very state being asked about.
    const bool ocultar = !pmbuscar->isHidden();
    AlternaBusqueda();
    if (ocultar) {    // the list without condition at once, also when the text was empty already
        // Hiding a bar whose text was already empty fires no textChanged, so the search is asked
        // for explicitly and then run without waiting.
        busqueda_->Pide();
        busqueda_->Ahora();
    }
}

void TwndMANTENIMIENTOSQL_NUEVO::FormKeyDown(int &Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_Escape) {
        Key = 0;
        close();
        return;
    }
    // Foco is not consulted, so the keys work wherever the focus is in the window. An item must be
    // both enabled and visible: one that a derived window hides loses its key too, and the key is
    // then left unconsumed.
    const std::pair<int, ui::BarItem *> teclas[] = {{Qt::Key_F2, binsert}, {Qt::Key_F3, btnModi}, {Qt::Key_F10, btnBorrar}};
    for (const auto &[tecla, boton] : teclas)
        if (Key == tecla && boton->isEnabled() && boton->visibility() == ui::BarItem::Visibility::Always) {
            Key = 0;
            boton->Click();
        }
}
