// Every ribbon command walked as a user would at 1366 x 768: each window it opens (the pickers
// before it answered with their first row) is checked against the screen and closed, once by its
// Cerrar and once by Esc, its questions answered without being shown. The run fails when the
// program dies, when a window does not fit the screen with its title bar on it, when Esc or Cerrar
// leaves it open, or when a window is left behind once the command is over.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include "core/arranque/principal.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/uBuscar.h"
#include "documents/correo/uConfiguraMail.h"
#include "documents/registro.h"
#include "invoicing/registro.h"
#include "masterdata/registro.h"
#include "receipts/registro.h"
#include "settlements/registro.h"
#include "support/entorno_prueba.h"
#include "support/modal.h"
#include "support/pantalla.h"
#include "support/programa_prueba.h"
#include "ui/errors.h"

namespace {

// Run by the main window itself, or needing what a test cannot give: a chosen returns file, the
// Writer that shows a letter template (its own test runs it under a display).
const QStringList SinRecorrer = {"Salir", "AbreWebFacturaeValidar", "AbreWebFacturaePresentar", "AbreManual",
                                 "AbreConfiguracion", "AbreUsuarios", "CambiaUsuario", "MuestraNombreEquipo",
                                 "SeleccionaBancoSucursal", "CambiaIdioma", "AbreFicheroDevoluciones",
                                 "EditaPlantillaInforme"};

// Windows the toolbars of others open, walked as the commands are.
struct Dialogo
{
    const char *titulo;
    std::function<void()> abre;
};
const Dialogo DeLasBarras[] = {
    {"Cuentas de Correo electrónico", ConfiguraCuentasCorreo},
};

enum class Cierre { Cerrar, Esc };

QString SinAmpersand(QString texto) { return texto.remove(u'&').trimmed(); }

// The command, the window's class and its caption, as a failure names them.
QString Nombre(const QString &comando, const QWidget *ventana)
{
    return QStringLiteral("%1 / %2 \"%3\"").arg(comando, QLatin1String(ventana->metaObject()->className()), ventana->windowTitle());
}

// Its own "Cerrar": a toolbar item or a button so captioned, shown and enabled.
bool PulsaCerrar(QWidget *ventana)
{
    for (QAbstractButton *b : ventana->findChildren<QAbstractButton *>())
        if (b->window() == ventana && b->isVisible() && b->isEnabled() && SinAmpersand(b->text()) == u"Cerrar") {
            b->click();
            return true;
        }
    for (QAction *a : ventana->findChildren<QAction *>())
        if (a->isVisible() && a->isEnabled() && SinAmpersand(a->text()) == u"Cerrar") {
            a->trigger();
            return true;
        }
    return false;
}

class Recorrido
{
public:
    Recorrido(QString comando, Cierre cierre) : comando_(std::move(comando)), cierre_(cierre) {}

    // Checks the window as it stands and closes it as this walk closes windows.
    void Atiende(QWidget *ventana)
    {
        const QString nombre = Nombre(comando_, ventana);
        if (++vistas_[ventana] > 3) {
            // Asked to close three times and still open: closed by force, so that the walk goes on.
            fallos << nombre + (cierre_ == Cierre::Esc ? QStringLiteral(": Esc") : QStringLiteral(": Cerrar")) +
                          QStringLiteral(" leaves it open");
            ventana->close();
            return;
        }
        if (vistas_[ventana] == 1) {
            ++Vistas;
            // A child window fills the main window: only the least size its layout allows must fit.
            const bool llena = ventana->windowState() & Qt::WindowMaximized;
            const QSize minimo = ventana->minimumSizeHint().expandedTo(ventana->minimumSize());
            const QString desborda = !llena ? DesbordaPantalla(*ventana)
                                     : minimo.width() > kPantallaMinima.width() || minimo.height() > kPantallaMinima.height()
                                         ? QStringLiteral("at least %1 x %2").arg(minimo.width()).arg(minimo.height())
                                         : QString();
            if (!desborda.isEmpty())
                fallos << nombre + QStringLiteral(": ") + desborda;
            if (ventana->isWindow() && ventana->frameGeometry().top() < ventana->screen()->availableGeometry().top())
                fallos << nombre + QStringLiteral(": title bar above the screen");
            // A listing is left by its own buttons: its title bar has none.
            if (ventana->inherits("TfrmListado") &&
                (ventana->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint | Qt::WindowSystemMenuHint)))
                fallos << nombre + QStringLiteral(": title-bar buttons on a listing");
        }
        // A picker gives the window behind it its first row.
        if (auto *picker = qobject_cast<TTfrmBuscar *>(ventana); picker && !eligio_.contains(picker)) {
            eligio_.insert(picker);
            if (picker->qrybuscar->Active() && !picker->qrybuscar->IsEmpty()) {
                picker->FlatButton1->click();
                return;
            }
        }
        if (cierre_ == Cierre::Cerrar) {
            // Without a Cerrar of its own (the municipalities, the agenda): its title bar's.
            if (!PulsaCerrar(ventana))
                ventana->close();
        } else {
            QTest::keyClick(ventana, Qt::Key_Escape);
        }
        if (vistas_[ventana] == 1 && ventana->isVisible())
            cerradas_.insert(ventana);    // looked at again once the event loop ran
    }

    // Keeps answering the modal windows that open until the walk ends (and the walk is gone).
    static void Vigila(const std::shared_ptr<Recorrido> &recorrido)
    {
        AlAbrirseModal([vivo = std::weak_ptr<Recorrido>(recorrido)](QWidget *w) {
            const std::shared_ptr<Recorrido> r = vivo.lock();
            if (!r || r->terminado_)
                return;
            r->Atiende(w);
            Vigila(r);
        });
    }
    void Termina() { terminado_ = true; }

    // The windows closed that are still shown.
    void CompruebaCerradas()
    {
        for (const QPointer<QWidget> &w : cerradas_)
            if (w && w->isVisible() && vistas_[w.data()] <= 3)
                fallos << Nombre(comando_, w) + (cierre_ == Cierre::Esc ? QStringLiteral(": Esc") : QStringLiteral(": Cerrar")) +
                              QStringLiteral(" leaves it open");
    }

    QStringList fallos;
    // Windows checked, by every walk.
    static inline int Vistas = 0;

private:
    QString comando_;
    Cierre cierre_;
    bool terminado_ = false;
    std::map<QWidget *, int> vistas_;
    std::set<QWidget *> eligio_;
    std::set<QPointer<QWidget>> cerradas_;
};

std::set<QWidget *> Ventanas()
{
    const QWidgetList todas = QApplication::topLevelWidgets();
    std::set<QWidget *> ventanas;
    for (QWidget *w : todas)
        if (!w->parentWidget())
            ventanas.insert(w);
    return ventanas;
}

void Libera()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

TEST(VentanasCinta, CadaComandoAbreVentanasQueCabenYSeCierranSinDejarNada)
{
    const QSize pantalla = QApplication::primaryScreen()->geometry().size();
    ASSERT_EQ(pantalla, QSize(1366, 768)) << "run under ctest, whose platform is offscreen at 1366 x 768";
    EntornoPrueba entorno;
    pruebas::ProgramaConInformes programa;
    RegistraMaestros();
    RegistraFacturacion();
    RegistraRecibos();
    RegistraDocumentos();
    RegistraLiquidaciones();
    // Every question answered as the message box would answer it untouched.
    GuionMensajes respuestas({});

    std::vector<std::pair<QString, std::function<void()>>> aRecorrer;
    QSet<QString> hechos;
    for (const TComandoCinta &c : ComandosCinta()) {
        if (SinRecorrer.contains(c.accion) || !ComandoDisponible(c) || hechos.contains(c.accion + c.argumento))
            continue;
        hechos.insert(c.accion + c.argumento);
        aRecorrer.emplace_back(c.titulo, [c] { (*AccionCinta(c.accion))(c.argumento); });
    }
    EXPECT_GT(hechos.size(), 90) << "the commands walked";
    for (const Dialogo &d : DeLasBarras)
        aRecorrer.emplace_back(QString::fromUtf8(d.titulo), d.abre);

    QStringList fallos;
    for (const auto &[titulo, abre] : aRecorrer) {
        for (const Cierre cierre : {Cierre::Cerrar, Cierre::Esc}) {
            const QString comando = titulo + (cierre == Cierre::Esc ? QStringLiteral(" (Esc)") : QStringLiteral(" (Cerrar)"));
            SCOPED_TRACE(comando.toStdString());
            const std::set<QWidget *> antes = Ventanas();

            const auto vigilado = std::make_shared<Recorrido>(comando, cierre);
            Recorrido &recorrido = *vigilado;
            Recorrido::Vigila(vigilado);
            ui::Guarded(abre);
            // Windows that do not wait (the child windows, shown on their own without a main window).
            for (int vuelta = 0; vuelta < 3; ++vuelta) {
                QCoreApplication::processEvents();
                for (QWidget *w : Ventanas())
                    if (!antes.contains(w) && w->isVisible())
                        recorrido.Atiende(w);
            }
            Libera();
            recorrido.CompruebaCerradas();
            recorrido.Termina();
            // The walk's watcher waits for a next window that never comes: dropped with the command.
            modal::Descarta();
            for (QWidget *w : Ventanas())
                if (!antes.contains(w)) {
                    recorrido.fallos << Nombre(comando, w) + QStringLiteral(": left behind");
                    delete w;
                }
            fallos << recorrido.fallos;
        }
    }
    // Each command opens at least one window, and the ones that ask for a building first two.
    EXPECT_GT(Recorrido::Vistas, int(2 * aRecorrer.size())) << "windows checked";
    for (const QString &f : fallos)
        ADD_FAILURE() << f.toStdString();
}

} // namespace
