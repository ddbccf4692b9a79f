#include "core/ventanas/uMantenimientoSQLNuevo.h"

#include "db/error.h"

TwndMANTENIMIENTOSQL_NUEVO::TwndMANTENIMIENTOSQL_NUEVO(QWidget *parent) : TwndListaSQL(parent)
{
    setWindowFlags(Qt::Window);
    SetFreeOnClose(true);
    menu = new ui::BarManager(this);
    menuBar1 = menu->AddBar(QStringLiteral("menuBar1"), this);
    binsert = menu->AddItem(QStringLiteral("binsert"), QStringLiteral("Nuevo"), QStringLiteral("Inserta un nuevo registro (F2)"));
    btnModi = menu->AddItem(QStringLiteral("btnModi"), QStringLiteral("Modificar"), QStringLiteral("Modificación del registro actual (F3)"));
    btnBorrar = menu->AddItem(QStringLiteral("btnBorrar"), QStringLiteral("Borrar"), QStringLiteral("Eliminar el registro actual (F10)"));
    banterior = menu->AddItem(QStringLiteral("banterior"), QStringLiteral("Anterior"));
    bsiguiente = menu->AddItem(QStringLiteral("bsiguiente"), QStringLiteral("Siguiente"));
    btnBuscar = menu->AddItem(QStringLiteral("btnBuscar"), QStringLiteral("Buscar"));
    btnComunidad = menu->AddItem(QStringLiteral("btnComunidad"), QStringLiteral("Cambiar comunidad"));
    btnImprimir = menu->AddItem(QStringLiteral("btnImprimir"), QStringLiteral("Imprimir"));
    dxBarLargeButton3 = menu->AddItem(QStringLiteral("dxBarLargeButton3"), QStringLiteral("Cerrar"));
    for (ui::BarItem *item : {binsert, btnModi, btnBorrar, banterior, bsiguiente, btnBuscar, btnComunidad, btnImprimir,
                              dxBarLargeButton3})
        menu->Link(menuBar1, item);
    btnCobro = menu->AddItem(QStringLiteral("btnCobro"), QStringLiteral("Pagos"));
    btnFiltrar = menu->AddItem(QStringLiteral("btnFiltrar"), QStringLiteral("Filtrar"));
    btnExcel = menu->AddItem(QStringLiteral("btnExcel"), QStringLiteral("Excel"));
    btnDuplicar = menu->AddItem(QStringLiteral("btnDuplicar"), QStringLiteral("Duplicar"));
    bInternet = menu->AddItem(QStringLiteral("bInternet"), QStringLiteral("Publicar"));
    bNointernet = menu->AddItem(QStringLiteral("bNointernet"), QStringLiteral("No publicar"));
    btnGrabar = menu->AddItem(QStringLiteral("btnGrabar"), QStringLiteral("&Grabar"), QStringLiteral("Graba los datos (F3)"));
    btnCancelar = menu->AddItem(QStringLiteral("btnCancelar"), QStringLiteral("&Cancelar"), QStringLiteral("Cancelar los cambios (F5)"));
    btnGrabar->setEnabled(false);
    btnCancelar->setEnabled(false);
    banterior->OnClick = [this] { btnAnteriorClick(); };
    bsiguiente->OnClick = [this] { btnSiguienteClick(); };
    btnBuscar->OnClick = [this] { btnBuscarClick(); };
    dxBarLargeButton3->OnClick = [this] { close(); };
    accionAlta_ = binsert;
    accionModi_ = btnModi;
    layout_->insertWidget(0, menuBar1);
    pmbuscar->show();
    OnShow = [this] { FormShow(); };
    OnKeyDown = [this](int &key, Qt::KeyboardModifiers shift) { FormKeyDown(key, shift); };
    FormCreate();
}

void TwndMANTENIMIENTOSQL_NUEVO::FormCreate()
{
    if (!grTabla->Dataset())
        throw db::Error(0, 0, QStringLiteral("Tabla no asignada al Grid de Muestra"), QStringLiteral("FormCreate"));
    TwndListaSQL::FormCreate();
}

void TwndMANTENIMIENTOSQL_NUEVO::FormShow()
{
    TwndListaSQL::FormShow();
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TwndMANTENIMIENTOSQL_NUEVO::btnBorrarClick() { btnBClick(grTabla); }

void TwndMANTENIMIENTOSQL_NUEVO::btnBuscarClick()
{
    const bool ocultar = !pmbuscar->isHidden();
    AlternaBusqueda();
    if (ocultar) {    // the list without condition at once, also when the text was empty already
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
    const std::pair<int, ui::BarItem *> teclas[] = {{Qt::Key_F2, binsert}, {Qt::Key_F3, btnModi}, {Qt::Key_F10, btnBorrar}};
    for (const auto &[tecla, boton] : teclas)
        if (Key == tecla && boton->isEnabled() && boton->visibility() == ui::BarItem::Visibility::Always) {
            Key = 0;
            boton->Click();
        }
}
