/*
 * Checks that ribbons, bars and forms arrange themselves to show what they hold, and that icons
 * are found by name. A helper builds a tab of three groups and adds up how wide they would be at
 * given sizes; the shrinking test holds that sum against what the layout chose as the ribbon
 * narrows and widens again. The other tests build their own widgets, for drop-downs with no
 * enabled item, bars in narrow windows and long window titles. Where a layout is measured, events
 * are processed first, since a resize alone does not settle it.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/barmanager.h"
#include "ui/form.h"
#include "ui/icons.h"
#include "ui/ribbon.h"

namespace {

using Size = ui::RibbonGroup::Size;

// One tab shaped like the program's widest: a large group of long captions with a menu, a smaller
// titled group, and an untitled one.
struct CintaPrueba
{
    CintaPrueba()
    {
        ficha = cinta.Tab(QStringLiteral("FICHA"));
        ui::RibbonGroup *primero = ficha->Group(QStringLiteral("Listados e informes"));
        // Nine long captions make this the widest group, the one expected to shrink first.
        for (int i = 1; i <= 9; ++i)
            primero->AddButton(Accion(QStringLiteral("Listado de inmuebles por propietario %1").arg(i)));
        QMenu *mas = primero->Menu(QStringLiteral("Más Listados"));
        mas->setIcon(ui::ThemeIcon(QStringLiteral("office-report")));
        mas->addAction(Accion(QStringLiteral("Informe de gastos por inmueble")));
        ui::RibbonGroup *segundo = ficha->Group(QStringLiteral("Liquidaciones"));
        for (const char *titulo : {"Saldo Fincas", "Saldo Propietarios", "Generar Liquidaciones", "Impresión Masiva / PDF",
                                   "Envio de Liquidaciones por mail"})
            segundo->AddButton(Accion(QString::fromUtf8(titulo)));
        ficha->Group(QString())->AddButton(Accion(QStringLiteral("Salir")));
        cinta.show();
    }
    QAction *Accion(const QString &titulo)
    {
        // The ribbon is the parent, so the actions live as long as the widgets that show them.
        return new QAction(ui::ThemeIcon(QStringLiteral("document-new")), titulo, &cinta);
    }
    // An unchecked cast: it relies on the page in the tab widget being the scroll area itself. If
    // pages were ever wrapped in another widget, this has to change with them.
    QScrollArea *Area() const { return static_cast<QScrollArea *>(cinta.Tabs()->widget(0)); }
    std::vector<Size> Tamanos() const
    {
        std::vector<Size> r;
        for (ui::RibbonGroup *g : ficha->Groups())
            r.push_back(g->CurrentSize());
        return r;
    }
    // The width the tab's groups take at those sizes.
    int Ancho(const std::vector<Size> &tamanos) const
    {
        const QMargins m = ficha->layout()->contentsMargins();
        // Both margins and one gap between neighbours: three groups have two gaps.
        int ancho = m.left() + m.right() + ficha->layout()->spacing() * int(tamanos.size() - 1);
        for (size_t i = 0; i < tamanos.size(); ++i)
            ancho += ficha->Groups()[int(i)]->WidthAt(tamanos[i]);
        return ancho;
    }
    // The narrowest the tab can be made: each group at its narrowest size.
    int AnchoMinimo() const
    {
        std::vector<Size> tamanos;
        for (ui::RibbonGroup *g : ficha->Groups()) {
            // Small is not taken to be narrower than Large, since a group with a single short
            // button may gain nothing by shrinking. On a tie Large stays.
            Size menor = g->WidthAt(Size::Small) < g->WidthAt(Size::Large) ? Size::Small : Size::Large;
            if (g->CanCollapse() && g->WidthAt(Size::Collapsed) < g->WidthAt(menor))
                menor = Size::Collapsed;
            tamanos.push_back(menor);
        }
        return Ancho(tamanos);
    }
    ui::Ribbon cinta;
    ui::RibbonTab *ficha;
};

} // namespace

TEST(ThemeIcon, IconosDelTemaBreezeTambienSinEscritorio)
{
    // The offscreen platform, like a session without a desktop, names no icon folder of its own.
    for (const char *nombre : {"document-new", "go-previous", "window-close", "accessories-calculator"})
        EXPECT_FALSE(ui::ThemeIcon(QString::fromLatin1(nombre)).isNull()) << nombre;
    EXPECT_EQ(QIcon::themeName(), QStringLiteral("breeze"));
    EXPECT_TRUE(ui::ThemeIcon(QStringLiteral("no-existe-en-ningun-tema")).isNull());
}

TEST(RibbonTab, LosGruposSeEncogenAntesDeQueLaFichaDesplace)
{
    CintaPrueba c;
    // Worked out from WidthAt and not from the sizes in use, so it serves for every width below.
    const int minimo = c.AnchoMinimo();
    bool encogido = false;
    // From wide to narrow: no scroll bar while some arrangement fits, and no group smaller than the
    // width leaves room for.
    for (int ancho = 2400; ancho >= 200; ancho -= 20) {
        c.cinta.resize(ancho, 200);
        QApplication::processEvents();
        const std::vector<Size> tamanos = c.Tamanos();
        // The viewport and not the ribbon's width, because frames and margins take their share
        // before the groups get any.
        const int disponible = c.Area()->viewport()->width();
        const bool desplaza = c.Area()->horizontalScrollBar()->maximum() > 0;
        EXPECT_EQ(desplaza, disponible < minimo) << "at " << ancho;
        // Looked at once, at the first width where some group is no longer Large.
        if (!encogido && tamanos != std::vector<Size>(3, Size::Large)) {
            encogido = true;
            EXPECT_EQ(tamanos, (std::vector<Size>{Size::Small, Size::Large, Size::Large}))
                << "the widest group gives up its large buttons first";
        }
        // Below the minimum the groups cannot follow the viewport any further, so the limit is
        // then the minimum itself.
        EXPECT_LE(c.Ancho(tamanos), std::max(disponible, minimo)) << "at " << ancho;
        for (size_t i = 0; i < tamanos.size() && !desplaza; ++i)
            for (const Size mayor : {Size::Large, Size::Small}) {
                // Relies on the enumerators running Large, Small, Collapsed. A Large group has
                // nothing to try, a Small one tries Large, and a collapsed one tries both.
                if (mayor >= tamanos[i])
                    break;
                std::vector<Size> otro = tamanos;
                otro[i] = mayor;
                // One group grows while the others stay as they are; if that fitted, the layout
                // would have shrunk it for nothing.
                EXPECT_GT(c.Ancho(otro), disponible) << "group " << i << " had room to grow at " << ancho;
            }
        EXPECT_NE(tamanos.back(), Size::Collapsed) << "an untitled group has no caption to collapse under";
    }
    EXPECT_EQ(c.Tamanos().front(), Size::Collapsed);
    EXPECT_TRUE(c.Area()->horizontalScrollBar()->maximum() > 0) << "200 px is narrower than any arrangement";

    // The way back matters too: sizes must follow from the width at hand, not from how far the
    // groups had shrunk before.
    c.cinta.resize(2400, 200);
    QApplication::processEvents();
    EXPECT_EQ(c.Tamanos(), std::vector<Size>(3, Size::Large)) << "room again: every group large";
    for (QLabel *titulo : c.ficha->findChildren<QLabel *>())
        EXPECT_TRUE(titulo->isEnabled()) << "a caption is not drawn as disabled: " << titulo->text().toStdString();
}

TEST(RibbonGroup, UnDesplegableSinNingunElementoActivoSeDesactiva)
{
    ui::Ribbon cinta;
    ui::RibbonGroup *grupo = cinta.Tab(QStringLiteral("FICHA"))->Group(QStringLiteral("Grupo"));
    auto *directa = new QAction(QStringLiteral("Directa"), &cinta);
    grupo->AddButton(directa);
    QMenu *menu = grupo->Menu(QStringLiteral("Menú"));
    auto *a = new QAction(QStringLiteral("A"), &cinta);
    auto *b = new QAction(QStringLiteral("B"), &cinta);
    menu->addAction(a);
    menu->addAction(b);
    // The menu has a second button besides the one MenuButton returns. It is looked for as the
    // other button whose default action is the menu's own, and it must follow the menu's state as
    // well.
    QToolButton *pequeno = nullptr;
    for (QToolButton *boton : grupo->findChildren<QToolButton *>())
        if (boton->defaultAction() == menu->menuAction() && boton != grupo->MenuButton(QStringLiteral("Menú")))
            pequeno = boton;
    ASSERT_NE(pequeno, nullptr);

    // The cases run in order on the same group. In the third the direct button alone keeps the
    // group enabled; the fourth turns off everything, so the last one proves that a single item
    // brings back both menu and group.
    const struct { bool a, b, directa, menu, grupo; const char *porque; } casos[] = {
        {true, true, true, true, true, "everything enabled"},
        {false, true, true, true, true, "one item is enough"},
        {false, false, true, false, true, "no item enabled: the drop-down is disabled"},
        {false, false, false, false, false, "nothing at all: the collapsed group is disabled too"},
        {true, false, false, true, true, "an item enabled again wakes the drop-down and the group"},
    };
    for (const auto &c : casos) {
        // No events are processed before the checks, so the buttons must follow the actions at
        // once.
        a->setEnabled(c.a);
        b->setEnabled(c.b);
        directa->setEnabled(c.directa);
        EXPECT_EQ(grupo->MenuButton(QStringLiteral("Menú"))->isEnabled(), c.menu) << c.porque;
        EXPECT_EQ(pequeno->isEnabled(), c.menu) << c.porque;
        EXPECT_EQ(grupo->CollapsedButton()->isEnabled(), c.grupo) << c.porque;
    }
    EXPECT_EQ(grupo->Menu(QStringLiteral("Menú")), menu) << "found again by its caption";
    // Asking for a caption not used before creates the menu, which is why this one exists but is
    // empty.
    EXPECT_FALSE(grupo->Menu(QStringLiteral("Vacío"))->menuAction()->isEnabled()) << "a menu that starts empty offers nothing";
}

TEST(BarManager, LaBarraSeVeEnteraAlTamanoDeSuVentana)
{
    const struct { int ancho; int ocultos; const char *porque; } casos[] = {
        {200, 0, "a window made narrower than its bar"},
        {200, 2, "hidden items take no room and show no button"},
        {2000, 0, "a wide window"},
    };
    for (const auto &c : casos) {
        ui::Form ventana;
        auto *columna = new QVBoxLayout(&ventana);
        ui::BarManager barras;
        QToolBar *barra = barras.AddBar(QStringLiteral("barra"), &ventana);
        columna->addWidget(barra);
        columna->addStretch();
        QList<ui::BarItem *> items;
        for (const char *titulo : {"Nuevo", "Borrar", "Grabar", "Cancelar", "Anterior", "Siguiente", "Buscar",
                                   "Imprimir", "Cerrar"}) {
            items << barras.AddItem(QString::fromLatin1(titulo), QString::fromLatin1(titulo), QString(),
                                    ui::ThemeIcon(QStringLiteral("document-new")));
            barras.Link(barra, items.back());
        }
        // Hiding starts at the seventh item: with two hidden, Buscar and Imprimir go and Cerrar
        // stays behind them, so a gap left in their place could push it out of the bar.
        for (int i = 0; i < c.ocultos; ++i)
            items[6 + i]->SetVisibility(ui::BarItem::Visibility::Never);
        ventana.resize(c.ancho, 300);
        ventana.show();
        QApplication::processEvents();
        for (int i = 0; i < items.size(); ++i) {
            QWidget *boton = barra->widgetForAction(items[i]);
            ASSERT_NE(boton, nullptr);
            const bool oculto = i >= 6 && i < 6 + c.ocultos;
            EXPECT_EQ(boton->isVisible(), !oculto) << c.porque << ": " << items[i]->Caption().toStdString();
            if (!oculto) {
                // Being visible is not enough, as a button may be cut at the edge. The 200 pixels
                // asked for need not be the width the window ends up with; what counts is that
                // each button shown lies whole inside the bar.
                EXPECT_TRUE(barra->rect().contains(boton->geometry())) << c.porque << ": " << items[i]->Caption().toStdString();
            }
        }
    }
}

TEST(Form, LaVentanaEsTanAnchaComoSuTitulo)
{
    ui::Form ventana;
    ventana.setWindowTitle(QStringLiteral("Alta y Modificación de Sucursales de la entidad bancaria elegida"));
    // Far less than the title needs, so the width checked below has to come from the form itself.
    ventana.resize(120, 100);
    ventana.show();
    QApplication::processEvents();
    // The window system draws the title bar, so the text is measured with the application's font
    // and the form only has to be wider than that, not of an exact width.
    const int titulo = QFontMetrics(QApplication::font()).horizontalAdvance(ventana.windowTitle());
    EXPECT_GT(ventana.width(), titulo);
    EXPECT_GT(ventana.minimumWidth(), titulo) << "nor can it be made narrower";
}
