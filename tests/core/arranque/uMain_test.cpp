/*
 * Builds the main window on a test program environment and compares its ribbon, menus, status bar
 * and icons with the tables and globals they come from. Tests on TMain alone use the state the
 * constructor leaves, while those on TMainArranque also call FormShow, which opens the databases
 * and logs in. Messages go to a GuionMensajes, which supplies scripted answers and records what
 * was shown. Global state such as the paths, the start flag, the registered actions and the
 * installation settings outlives a window, so tests that change it set it back or prepare it
 * before building the next one.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLocale>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "core/arranque/idioma.h"
#include "core/base/instalacion.h"
#include "core/base/moduloDatos.h"
#include "core/arranque/uFondo.h"
#include "core/arranque/uMain.h"
#include "core/arranque/ventanasHijas.h"
#include "core/comun/umensajes.h"
#include "globales_prueba.h"
#include "support/entorno_prueba.h"
#include "support/ficheros_prueba.h"
#include "ui/ribbon.h"

namespace {

// Which ribbon button or menu entry shows an action: tab, group and menu it sits in.
struct Lugar
{
    // An empty menu means the action has a button of its own in the group; otherwise it holds the
    // title of the drop-down that contains it.
    QString pestana, grupo, menu;
};

// Walks tabs, groups and buttons in order and returns the first place found, or nullopt when no
// button or drop-down offers the action. It searches the built widgets and not the command table,
// so the table can be checked against the result.
std::optional<Lugar> LugarDe(const ui::Ribbon &cinta, QAction *accion)
{
    for (const QString &pestana : cinta.TabCaptions())
        for (ui::RibbonGroup *grupo : const_cast<ui::Ribbon &>(cinta).Tab(pestana)->Groups()) {
            for (QToolButton *b : grupo->findChildren<QToolButton *>()) {
                // This button repeats the whole group, so searching it could report an item under
                // a menu the table doesn't give it.
                if (b == grupo->CollapsedButton())      // drops every item of the group down
                    continue;
                // A direct hit is tested before the button's menu, so an action that is itself a
                // button comes back with an empty menu.
                if (b->defaultAction() == accion)
                    return Lugar{pestana, grupo->Caption(), QString()};
                // The default action may be missing or have no menu, and both cases leave a null
                // pointer that the next condition skips.
                const QMenu *menu = b->defaultAction() ? b->defaultAction()->menu<QMenu *>() : nullptr;
                if (menu && menu->actions().contains(accion))
                    return Lugar{pestana, grupo->Caption(), menu->title()};
            }
        }
    return std::nullopt;
}

} // namespace

// Compares the ribbon with ComandosCinta row by row, then checks which commands are enabled when
// no test has registered an action.
TEST(TMain, CintaConSusFichasGruposYMenus)
{
    ProgramaPrueba programa;
    TMain frm;
    // The constructor publishes the window through the global Main.
    EXPECT_EQ(Main, &frm);
    EXPECT_EQ(frm.windowTitle(), "Quorvante Pendaril Gestión de Alquileres");
    EXPECT_EQ(frm.Cinta->TabCaptions(), PestanasCinta());

    // Every command of the table sits in its tab, group and menu, with an icon the theme has.
    for (const TComandoCinta &c : ComandosCinta()) {
        // A combo box is no QAction, so the search below could not find it; the language combo is
        // checked separately further down.
        if (c.tipo == TTipoComando::Combo)
            continue;
        // Two actions may share a title, so the text alone doesn't settle it: an action counts
        // only if its tab, group and menu match the row too.
        QAction *accion = nullptr;
        for (QAction *a : frm.findChildren<QAction *>())
            if (a->text() == c.titulo) {
                const auto lugar = LugarDe(*frm.Cinta, a);
                if (lugar && lugar->pestana == c.pestana && lugar->grupo == c.grupo && lugar->menu == c.menu)
                    accion = a;
            }
        // Names the row in each failure message, since one loop covers the whole table.
        const std::string donde = c.pestana.toStdString() + " / " + c.grupo.toStdString() + " / " +
                                  c.menu.toStdString() + " / " + c.titulo.toStdString();
        EXPECT_NE(accion, nullptr) << donde;
        // Asks the theme by name as well as testing the action's icon below, so a failure prints
        // the icon name that is missing.
        EXPECT_TRUE(QIcon::hasThemeIcon(IconoAccion(c.accion))) << donde << ": " << IconoAccion(c.accion).toStdString();
        if (accion) {
            EXPECT_FALSE(accion->icon().isNull()) << donde;
        }
        // Rows inside a drop-down also need the drop-down's own button, which must exist and carry
        // an icon.
        if (!c.menu.isEmpty()) {
            QToolButton *menu = frm.Cinta->Tab(c.pestana)->Group(c.grupo)->MenuButton(c.menu);
            ASSERT_NE(menu, nullptr) << donde;
            EXPECT_FALSE(menu->icon().isNull()) << donde;
        }
    }

    // The main window's own commands run now; the others wait for their subsystem.
    const struct { const char *titulo; bool activo; } estados[] = {
        {"Salir", true},
        {"Configuracion", true},
        {"Obtener el nombre del ordenador", true},
        {"Manual", true},
        {"Usuarios", true},
        {"Cambiar Usuario", true},
        {"Fincas", false},
        {"Generar Facturas/Recibos", false},
        {"Ficheros Devoluciones", false},
        {"Enviar notificación a inquilinos de la subida I.P.C.", false},
    };
    // Comando finds an action by its visible caption, accents included, hence the conversion from
    // UTF-8.
    for (const auto &e : estados) {
        QAction *a = frm.Comando(QString::fromUtf8(e.titulo));
        ASSERT_NE(a, nullptr) << e.titulo;
        EXPECT_EQ(a->isEnabled(), e.activo) << e.titulo;
    }

    ASSERT_NE(frm.edIdioma, nullptr);
    EXPECT_EQ(frm.edIdioma->count(), 2);
    EXPECT_EQ(frm.edIdioma->itemText(0), "Castellano");
    EXPECT_EQ(frm.edIdioma->itemText(1), "Catalán");
    EXPECT_EQ(frm.edIdioma->currentIndex(), 0) << "no language kept yet";

    EXPECT_EQ(frm.Cinta->BackstageView()->PageTitles(),
              (QStringList{"Gestion de usuarios", "Escanear documentos", "Versión", "Salir del programa"}));
    EXPECT_TRUE(frm.ComandoBackstage("Usuarios")->isEnabled());
    EXPECT_TRUE(frm.ComandoBackstage("Cambiar")->isEnabled());
    EXPECT_FALSE(frm.ComandoBackstage("Escanear")->isEnabled());
    EXPECT_EQ(frm.Cinta->TabAreaToolBar()->findChildren<QToolButton *>().size() >= 2, true);
    // Without captions of their own, the two tab-area buttons are their icons.
    EXPECT_FALSE(frm.bCalculadora->icon().isNull());
    EXPECT_FALSE(frm.bWeb->icon().isNull());
    EXPECT_EQ(frm.statusBar()->findChildren<QLabel *>().size(), 2);
}

// Covers the way from registration to call: a command is enabled once its action name is
// registered, and triggering it runs the registered function once with the text "false".
TEST(TMain, UnaAccionRegistradaEnciendeSuComandoYRecibeSuArgumento)
{
    ProgramaPrueba programa;
    QStringList llamadas;
    // Registered before the window is built, so the constructor already finds it and no
    // ActualizaComandos is needed.
    RegistraAccionCinta("ListadoGastos", [&](const QString &a) { llamadas << a; return true; });
    {
        TMain frm;
        QAction *a = frm.Comando("Informe de Gastos por fincas");
        ASSERT_TRUE(a->isEnabled());
        a->trigger();
        EXPECT_EQ(llamadas, QStringList{"false"});
    }
    // The registry outlives the window, and the function refers to the local list llamadas, so it
    // has to go before the test returns.
    QuitaAccionCinta("ListadoGastos");
}

// Each block has its own GuionMensajes, so the count of shown messages starts again from zero at
// every step.
TEST(TMain, SalirPreguntaYElManualQueFaltaAvisa)
{
    ProgramaPrueba programa;
    TMain frm;
    frm.show();
    {
        // The scripted No answers the exit question.
        GuionMensajes guion({kNo});
        frm.Comando("Salir")->trigger();
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, "¿Desea salir de la aplicación?");
        EXPECT_EQ(guion.Mostrados()[0].tipo, kConfirmacion);
        EXPECT_TRUE(frm.isVisible()) << "No keeps the program open";
    }
    {
        // An empty script is enough here, because the notice about the manual needs no choice from
        // the user.
        GuionMensajes guion({});
        frm.Comando("Manual")->trigger();
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto,
                  "No se ha podido iniciar el manual de ayuda, necesita tener instalado el programa Adobe Reader.");
        EXPECT_EQ(guion.Mostrados()[0].tipo, kInformacion);
    }
    {
        // The same command with Yes closes the window, which is why this step comes last.
        GuionMensajes guion({kSi});
        frm.Comando("Salir")->trigger();
        EXPECT_FALSE(frm.isVisible());
    }
}

// A drop-down is enabled while at least one of its commands is. Verifactu starts with none, and
// registering one of its two turns the button on.
TEST(TMain, UnDesplegableSinComandosDisponiblesEstaDesactivado)
{
    ProgramaPrueba programa;
    {
        TMain frm;
        ui::RibbonGroup *ficheros = frm.Cinta->Tab("FICHEROS")->Group("Ficheros");
        QToolButton *verifactu = ficheros->MenuButton("Verifactu");
        EXPECT_FALSE(verifactu->isEnabled()) << "neither of its commands is registered";
        EXPECT_TRUE(ficheros->MenuButton("Tablas Auxiliares")->isEnabled()) << "banks and branches are the main window's own";
        RegistraAccionCinta("ConfiguraCertificado", [](const QString &) { return true; });
        // The window already exists, so the new registration shows only after this refresh;
        // compare the test above, which registers first.
        frm.ActualizaComandos();
        EXPECT_TRUE(verifactu->isEnabled());
    }
    QuitaAccionCinta("ConfiguraCertificado");
}

TEST(TMain, UnaPaginaWebSinNavegadorLoDice)
{
    ProgramaPrueba programa;
    // Instalacion is global; this copy is put back after the window is gone, so the sample
    // addresses don't reach later tests.
    const TConfiguracionInstalacion guardada = Instalacion;
    // Set before the table of cases is filled, since each case copies its address from here as the
    // text to expect.
    Instalacion.webProducto = "https://producto.example/";
    Instalacion.webFacturaeValidar = "https://facturae.example/validar";
    Instalacion.webFacturaePresentar = "https://facturae.example/presentar";
    {
        TMain frm;
        // The offscreen platform opens no link, as a desktop without a browser or xdg-open.
        const struct { QAction *comando; QToolButton *boton; QString direccion; } casos[] = {
            {nullptr, frm.bWeb, Instalacion.webProducto},
            {frm.Comando("Validar y Visualizar factura electrónica"), nullptr, Instalacion.webFacturaeValidar},
            {frm.Comando("Presentación  factura electrónica"), nullptr, Instalacion.webFacturaePresentar},
        };
        for (const auto &c : casos) {
            // A fresh script per case keeps the expected count at one; a shared one would hold two
            // messages by the second case.
            GuionMensajes guion({});
            if (c.comando)
                c.comando->trigger();
            else
                c.boton->click();
            ASSERT_EQ(guion.Mostrados().size(), 1u) << c.direccion.toStdString();
            EXPECT_EQ(guion.Mostrados()[0].texto, TextoSinNavegador(c.direccion));
            EXPECT_EQ(guion.Mostrados()[0].tipo, kInformacion);
        }
    }
    Instalacion = guardada;
}

// Prepares a start with the sample data: the environment supplies a database, SetUp closes it and
// stores its location, and FormShow then has to open it. A script created inside a test takes the
// messages while it lives; the rest land in imprevistos and fail the test.
class TMainArranque : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Runs after the test body, when its window is already destroyed, so messages shown during
        // that destruction count too.
        for (const auto &m : imprevistos.Mostrados())
            ADD_FAILURE() << m.texto.toStdString();
    }
    // Answers any message no step expects, so that none can wait for a user.
    GuionMensajes imprevistos{{}};
    void SetUp() override
    {
        // The location is read first, while the environment still has its databases open.
        ubicacion = entorno.Ubicacion();
        CierraBasesDatos();
        RutaBaseDatos = ubicacion;
    }
    EntornoPrueba entorno;
    ProgramaPrueba programa;
    QString ubicacion;
};

// Follows a whole session: login with an empty user table, the background child window, a pending
// change, and the close that must commit it.
TEST_F(TMainArranque, EntraConLosDatosDeMuestraYCierraEnOrden)
{
    TMain frm;
    frm.show();
    GuionMensajes guion({});
    frm.FormShow();
    EXPECT_TRUE(guion.Mostrados().empty());
    EXPECT_EQ(UsuarioActual, "TODOS") << "the sample USUARIOS is empty";
    EXPECT_EQ(IdiomaCatalan, "N");
    EXPECT_EQ(AplicacionIniciada, 1);
    ASSERT_NE(frm.frmFondo, nullptr);
    ASSERT_EQ(frm.mdiArea->subWindowList().size(), 1);
    EXPECT_TRUE(frm.mdiArea->subWindowList()[0]->isMaximized());
    EXPECT_TRUE(frm.isVisible());
    EXPECT_EQ(frm.frameGeometry(), frm.screen()->availableGeometry()) << "shown at its default size, then sized";

    {
        // Changes a row and leaves the transaction open. The block ends the dataset before the
        // window closes the connection it uses.
        db::Dataset q(dm->datos, dm->transacion);
        q.SetSQL("UPDATE EMPRESA SET NOMBRE = 'PENDIENTE'");
        q.ExecSQL();
    }
    // Closing frees the child windows, commits and disconnects; the checks below take these one at
    // a time.
    frm.close();
    EXPECT_TRUE(frm.mdiArea->subWindowList().isEmpty()) << "every child is freed";
    EXPECT_FALSE(dm->datos.Connected());
    // An empty result means the databases opened without error. Reading through a new connection
    // shows the change was stored and not just visible inside the old transaction.
    ASSERT_FALSE(AbreBasesDatos().has_value());
    EXPECT_EQ(entorno.Entero("SELECT COUNT(*) FROM EMPRESA WHERE NOMBRE = 'PENDIENTE'"), 1) << "committed on close";
}

// Checks every tab at a width of 1366 pixels: no horizontal scrolling, no group squeezed below its
// height, no visible button outside the viewport.
TEST_F(TMainArranque, CadaFichaCabeEn1366SinBarraDeDesplazamiento)
{
    TMain frm;
    frm.show();
    frm.FormShow();
    frm.resize(1366, 768);          // the offscreen screen has a size of its own
    // Lets the pending layout work finish, or the sizes measured below would be the old ones.
    QApplication::processEvents();
    ASSERT_EQ(frm.width(), 1366);
    QTabWidget *fichas = frm.Cinta->Tabs();
    for (int i = 0; i < fichas->count(); ++i) {
        // A page is laid out for real once it is current, so each is selected and its events
        // processed before measuring.
        fichas->setCurrentIndex(i);
        QApplication::processEvents();
        auto *area = qobject_cast<QScrollArea *>(fichas->widget(i));
        ASSERT_NE(area, nullptr);
        // A maximum of 0 means the content is no wider than the viewport; any excess would show up
        // here as the number of pixels left to scroll.
        EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0) << fichas->tabText(i).toStdString();
        // Compares the height the layout gave the widget with the height the group asks for.
        for (ui::RibbonGroup *g : frm.Cinta->Tab(fichas->tabText(i))->Groups())
            EXPECT_GE(g->height(), g->Height()) << "caption cut off: " << g->Caption().toStdString();
        // Button positions are mapped to the viewport. One starting at x = 1300 and 80 wide would
        // end near 1380 and fail. Hidden buttons are skipped, as they take no room.
        for (QToolButton *b : area->widget()->findChildren<QToolButton *>()) {
            if (b->isVisible()) {
                EXPECT_TRUE(area->viewport()->rect().contains(QRect(b->mapTo(area->viewport(), QPoint()), b->size())))
                    << fichas->tabText(i).toStdString() << ": " << b->text().toStdString();
            }
        }
    }
}

// A location with the LOCALHOST: prefix leads FormShow into recovery: it writes the plain path to
// the location file, tells the user and closes, without creating the background window.
TEST_F(TMainArranque, LaRecuperacionReescribeLaUbicacionYCierra)
{
    RutaBaseDatos = "LOCALHOST:" + ubicacion;
    TMain frm;
    frm.show();
    GuionMensajes guion({});
    frm.FormShow();
    EXPECT_FALSE(frm.isVisible());
    // The file must hold exactly the path, without prefix or line end.
    EXPECT_EQ(Contenido(programa.Fichero("quorvaV.sys")), ubicacion.toUtf8());
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    EXPECT_TRUE(guion.Mostrados()[0].texto.contains(ubicacion));
    EXPECT_EQ(frm.frmFondo, nullptr);
    EXPECT_FALSE(dm->datos.Connected()) << "closed in order by the close handler";
}

// Choosing a language stores it and closes the program; the next start applies it. Both starts run
// in one process, so the second needs its globals reset by hand.
TEST_F(TMainArranque, ElIdiomaElegidoValeEnElSiguienteArranque)
{
    {
        TMain frm;
        frm.show();
        {
            GuionMensajes guion({});
            frm.edIdioma->setCurrentIndex(idCatalan);    // before the show handler: ignored
            EXPECT_TRUE(guion.Mostrados().empty());
            EXPECT_EQ(LeeIdioma(FicheroIdioma(RutaProgramaBase)), idCastellano);
            // Back to the first entry, because Qt signals no change when the index stays the same,
            // and the later choice of Catalan has to be a change.
            frm.edIdioma->setCurrentIndex(idCastellano);
        }
        GuionMensajes guion({});
        frm.FormShow();
        EXPECT_EQ(IdiomaCatalan, "N");
        frm.edIdioma->setCurrentIndex(idCatalan);
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, "La aplicación se cerrará para que el cambio se realice");
        EXPECT_EQ(guion.Mostrados()[0].tipo, kInformacion);
        EXPECT_FALSE(frm.isVisible());
        EXPECT_EQ(LeeIdioma(FicheroIdioma(RutaProgramaBase)), idCatalan);
    }
    // The next start.
    RutaPrograma = RutaProgramaBase;
    // A new process would begin with the base path and this flag at 0. The first window is already
    // destroyed, so Main can refer to the new one.
    AplicacionIniciada = 0;
    TMain frm;
    EXPECT_EQ(frm.edIdioma->currentIndex(), idCatalan);
    frm.show();
    GuionMensajes guion({});
    frm.FormShow();
    EXPECT_EQ(IdiomaCatalan, "S");
    // The Catalan login moves the program path to the cat subfolder, while RutaProgramaBase stays
    // put; that is why the language file is looked up from the base.
    EXPECT_EQ(RutaPrograma, RutaProgramaBase + "/cat");
    frm.close();
}

// Qt's own windows speak the language of the login: a file dialog, the standard buttons, the
// calendars' months.
TEST_F(TMainArranque, LasVentanasDeQtHablanElIdiomaDelAcceso)
{
    // Keeps the default locale, which the login changes for the whole process, to restore it after
    // the loop.
    const QLocale anterior;
    // Catalan comes first, so the second pass also shows that a Spanish login replaces the Catalan
    // texts.
    const struct { TIdioma idioma; const char *cancelar, *mes, *fichero; } casos[] = {
        {idCatalan, "Cancel·la", "gener", "&Nom de fitxer:"},
        {idCastellano, "Cancelar", "enero", "&Nombre de fichero:"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.mes);
        ASSERT_FALSE(GuardaIdioma(FicheroIdioma(RutaProgramaBase), c.idioma).has_value());
        RutaPrograma = RutaProgramaBase;
        AplicacionIniciada = 0;
        TMain frm;
        frm.show();
        frm.FormShow();
        ASSERT_EQ(AplicacionIniciada, 1);
        QDialogButtonBox botones(QDialogButtonBox::Cancel);
        EXPECT_EQ(botones.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8(c.cancelar));
        QCalendarWidget calendario;
        EXPECT_EQ(calendario.locale().standaloneMonthName(1), QString::fromUtf8(c.mes));
        QFileDialog dialogo;
        // A native dialog would have no Qt labels to read.
        dialogo.setOption(QFileDialog::DontUseNativeDialog);
        QStringList rotulos;
        for (const QLabel *l : dialogo.findChildren<QLabel *>())
            rotulos << l->text();
        EXPECT_TRUE(rotulos.contains(QString::fromUtf8(c.fichero))) << rotulos.join(u'|').toStdString();
        frm.close();
    }
    QLocale::setDefault(anterior);
}

// Both status bar panels stand out as panels, also while the installation leaves the second empty.
TEST_F(TMainArranque, LaBarraDeEstadoTieneSusDosPaneles)
{
    TMain frm;
    frm.show();
    frm.FormShow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frm));
    // A precondition: with a support text set, the second panel would no longer be the empty case.
    ASSERT_TRUE(Instalacion.textoSoporte.isEmpty());
    const QLabel *producto = frm.panelProducto, *soporte = frm.panelSoporte;
    for (const QLabel *panel : {producto, soporte}) {
        EXPECT_TRUE(panel->isVisible());
        EXPECT_NE(panel->frameShape(), QFrame::NoFrame);
        EXPECT_GT(panel->frameWidth(), 0);
        // Without text a label could shrink to almost nothing; a quarter of the window shows that
        // the panel keeps its share.
        EXPECT_GT(panel->width(), frm.width() / 4);
    }
    EXPECT_LE(producto->geometry().right(), soporte->geometry().left()) << "side by side";
    frm.close();
}

// The windows show the program's icon, the main window's child windows too, where the style would
// draw its own.
TEST_F(TMainArranque, LasVentanasLlevanElIconoDelPrograma)
{
    const QIcon icono = IconoPrograma();
    for (const int lado : {16, 32, 48}) {
        const QImage imagen = icono.pixmap(lado, lado).toImage();
        ASSERT_EQ(imagen.width(), lado);
        // A blank picture has the same colour at centre and corner; the icon must differ between
        // them at each size.
        EXPECT_NE(imagen.pixel(lado / 2, lado / 2), imagen.pixel(0, 0)) << "drawn, not blank: " << lado;
    }
    TMain frm;
    frm.show();
    frm.FormShow();
    QWidget *hija = AbreVentanaHija<QWidget>(QStringLiteral("frmPrueba"), [] { return new QWidget; });
    ASSERT_NE(hija, nullptr);
    // The icon is on the frame that the MDI area puts around the child, and that frame is the
    // child's parent.
    const QMdiSubWindow *marco = qobject_cast<QMdiSubWindow *>(hija->parentWidget());
    ASSERT_NE(marco, nullptr);
    EXPECT_EQ(marco->windowIcon().pixmap(16, 16).toImage(), icono.pixmap(16, 16).toImage());
    EXPECT_EQ(frm.windowIcon().pixmap(16, 16).toImage(), icono.pixmap(16, 16).toImage());
    EXPECT_EQ(QApplication::windowIcon().pixmap(16, 16).toImage(), icono.pixmap(16, 16).toImage()) << "the dialogs' too";
    frm.close();
}

TEST(Tfrmfondo, ImagenDeRecurso)
{
    EXPECT_FALSE(ImagenFondo().isNull()) << "the picture resource is built in";
}
