/*
 * Gives the list window a toolbar of ten items and the keys F2, F3, F10 and Escape. Adding and
 * changing go through the base's btnAltaClick and btnModiClick, whose enabled test reads the two
 * items stored in accionAlta_ and accionModi_. Deleting is done here and is written and committed
 * at once, unlike the base's btnBClick, which only caches it.
 */
#include "core/ventanas/uMantenimientoSQL.h"

#include "core/base/moduloDatos.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/edicion.h"
#include "ui/connect.h"
#include "ui/icons.h"

TwndMantenimientoSQL::TwndMantenimientoSQL(QWidget *parent) : TwndListaSQL(parent)
{
    // CustomizeWindowHint drops the default title bar buttons and only the title is asked for, so
    // the window is closed with Cerrar or Escape.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dxBarManager1 = new ui::BarManager(this);
    dxBarManager1Bar1 = dxBarManager1->AddBar(QStringLiteral("dxBarManager1Bar1"), this);
    const QString titulos[] = {QStringLiteral("Nuevo"),     QStringLiteral("Modificar"), QStringLiteral("Borrar"),
                               QStringLiteral("Anterior"),  QStringLiteral("Siguiente"), QStringLiteral("Buscar"),
                               QStringLiteral("Cambiar comunidad"), QStringLiteral("Pagos"), QStringLiteral("Imprimir"),
                               QStringLiteral("Cerrar")};
    const char *const iconos[] = {"document-new", "document-edit", "edit-delete", "go-previous", "go-next",
                                  "edit-find", "go-home", "format-currency", "document-print", "window-close"};
    // The three arrays run in parallel: position 0 gives dxBarLargeButton1 the title Nuevo and the
    // icon document-new. A new item needs its entry at the same position in each array, and the
    // loop's count of 10 changed too.
    ui::BarItem **botones[] = {&dxBarLargeButton1, &dxBarLargeButton2, &dxBarLargeButton3, &dxBarLargeButton4,
                               &dxBarLargeButton5, &dxBarLargeButton6, &dxBarLargeButton7, &dxBarLargeButton8,
                               &dxBarLargeButton9, &dxBarLargeButton10};
    for (int i = 0; i < 10; ++i) {
        *botones[i] = dxBarManager1->AddItem(QStringLiteral("dxBarLargeButton%1").arg(i + 1), titulos[i], QString(),
                                             ui::ThemeIcon(QString::fromLatin1(iconos[i])));
        dxBarManager1->Link(dxBarManager1Bar1, *botones[i]);
    }
    dxBarLargeButton1->OnClick = [this] { btnAltaClick(); };
    dxBarLargeButton2->OnClick = [this] { btnModiClick(); };
    dxBarLargeButton3->OnClick = [this] { btnBorrarClick(); };
    dxBarLargeButton4->OnClick = [this] { btnAnteriorClick(); };
    dxBarLargeButton5->OnClick = [this] { btnSiguienteClick(); };
    dxBarLargeButton6->OnClick = [this] { btnBuscarClick(); };
    dxBarLargeButton10->OnClick = [this] { close(); };
    accionAlta_ = dxBarLargeButton1;
    accionModi_ = dxBarLargeButton2;
    layout_->insertWidget(0, dxBarManager1Bar1);
    ui::Enlaza(grTabla, &ui::DBGrid::doubleClicked, this, [this] { grTablaDblClick(); });
    OnKeyDown = [this](int &key, Qt::KeyboardModifiers shift) { FormKeyDown(key, shift); };
}

void TwndMantenimientoSQL::btnBorrarClick()
{
    if (!qryDatos->HasCurrentRow())
        return;
    // A search still waiting would change the list, so it runs before the user is asked about the
    // current row.
    busqueda_->Ahora();
    if (MostrarMensaje(QStringLiteral("¿Está seguro de eliminar el registro actual? "), kConfirmacion, kBotonesSiNo) != kSi)
        return;
    BorraRegistro(*qryDatos, QStringLiteral("Imposible eliminar el registro porque está incluido en otras tablas"),
                  TConfirmacion::Confirmar);
}

void TwndMantenimientoSQL::btnBuscarClick() { AlternaBusqueda(); }

// Going through the item rather than btnModiClick means that a derived window which gives the item
// another OnClick changes the double click as well.
void TwndMantenimientoSQL::grTablaDblClick() { dxBarLargeButton2->Click(); }

void TwndMantenimientoSQL::FormKeyDown(int &Key, Qt::KeyboardModifiers)
{
    // Escape is handled before the focus test, so it closes the window even when Foco is still 0.
    if (Key == Qt::Key_Escape) {
        Key = 0;
        close();
        return;
    }
    if (Foco != 1)
        return;
    const std::pair<int, ui::BarItem *> teclas[] = {
        {Qt::Key_F2, dxBarLargeButton1}, {Qt::Key_F3, dxBarLargeButton2}, {Qt::Key_F10, dxBarLargeButton3}};
    for (const auto &[tecla, boton] : teclas)
        if (Key == tecla && boton->isEnabled()) {
            // The key is cleared before the click, so it counts as used whatever the handler does,
            // and no later pair can match it.
            Key = 0;
            boton->Click();
        }
}
