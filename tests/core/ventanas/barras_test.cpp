#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QToolBar>

#include "core/arranque/uUsuarios.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/uHijo3.h"
#include "core/ventanas/uHijoM.h"
#include "core/ventanas/uMantenimiento2SQL.h"
#include "core/ventanas/uMantenimientoSQL.h"
#include "core/ventanas/uMantenimientoSQLNuevo.h"
#include "support/entorno_prueba.h"

namespace {

struct Barra
{
    QStringList titulos;         // the items shown, in their order
    QStringList sinIcono;
    QStringList tapados;         // shown by the bar, but off screen behind its overflow button
};

// What a window's bar shows once the window is on screen at its default size.
Barra Muestra(QWidget &ventana, QToolBar *barra)
{
    ventana.show();
    QApplication::processEvents();
    Barra r;
    for (QAction *a : barra->actions()) {
        if (!a->isVisible())
            continue;
        r.titulos << a->text();
        if (a->icon().isNull())
            r.sinIcono << a->text();
        QWidget *boton = barra->widgetForAction(a);
        if (!boton || !boton->isVisible() || !barra->rect().contains(boton->geometry()))
            r.tapados << a->text();
    }
    ventana.close();
    return r;
}

const QStringList kFicha = {"Nuevo", "Borrar", "Grabar", "Cancelar", "Anterior", "Siguiente", "Buscar", "Imprimir", "Cerrar"};
const QStringList kLista = {"Nuevo", "Modificar", "Borrar", "Anterior", "Siguiente", "Buscar", "Cambiar comunidad",
                            "Pagos", "Imprimir", "Cerrar"};
const QStringList kListaNueva = {"Nuevo", "Modificar", "Borrar", "Anterior", "Siguiente", "Buscar", "Cambiar comunidad",
                                 "Imprimir", "Cerrar"};

} // namespace

TEST(BarrasVentanasBase, CadaUnaMuestraSusBotonesConIconoYEnteros)
{
    EntornoPrueba entorno;
    GuionMensajes imprevistos({});
    const struct { const char *ventana; std::function<std::pair<QWidget *, QToolBar *>()> crea; QStringList titulos; } casos[] = {
        {"TfrmHijoM", [] { auto *w = new TfrmHijoM; return std::pair<QWidget *, QToolBar *>{w, w->menuBar1}; }, kFicha},
        {"TfrmHijo3", [] { auto *w = new TfrmHijo3; return std::pair<QWidget *, QToolBar *>{w, w->menuBar1}; }, kFicha},
        {"TwndMantenimientoSQL", [] { auto *w = new TwndMantenimientoSQL; return std::pair<QWidget *, QToolBar *>{w, w->dxBarManager1Bar1}; }, kLista},
        {"TwndMantenimiento2SQL", [] { auto *w = new TwndMantenimiento2SQL; return std::pair<QWidget *, QToolBar *>{w, w->dxBarManager1Bar1}; }, kLista},
        {"TwndMANTENIMIENTOSQL_NUEVO", [] { auto *w = new TwndMANTENIMIENTOSQL_NUEVO; return std::pair<QWidget *, QToolBar *>{w, w->menuBar1}; }, kListaNueva},
        // A narrow window of few buttons: neither search nor printing.
        {"TfrmUsuarios", [] { auto *w = new TfrmUsuarios; return std::pair<QWidget *, QToolBar *>{w, w->menuBar1}; },
         {"Nuevo", "Borrar", "Grabar", "Cancelar", "Anterior", "Siguiente", "Cerrar"}},
    };
    for (const auto &c : casos) {
        const auto [ventana, barra] = c.crea();
        QPointer<QWidget> viva(ventana);
        const Barra b = Muestra(*ventana, barra);
        EXPECT_EQ(b.titulos, c.titulos) << c.ventana;
        EXPECT_TRUE(b.sinIcono.isEmpty()) << c.ventana << ": " << b.sinIcono.join(", ").toStdString();
        EXPECT_TRUE(b.tapados.isEmpty()) << c.ventana << ": " << b.tapados.join(", ").toStdString();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete viva.data();
    }
    EXPECT_TRUE(imprevistos.Mostrados().empty());
}
