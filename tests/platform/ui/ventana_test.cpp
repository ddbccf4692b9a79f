// Which windows free themselves once closed: only those made with new. One built on the stack that
// asks to be freed is closed and run modally like any other, and its owner frees it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include "support/modal.h"
#include "ui/form.h"

namespace {

// Asks to be freed once closed, as the registers' base window does.
class Liberable : public ui::Form
{
public:
    Liberable() { SetFreeOnClose(true); }
};

void Libera() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

struct Cierre
{
    const char *como;
    void (*cierra)(ui::Form &);
};
const Cierre Cierres[] = {
    {"close", [](ui::Form &w) { w.close(); }},
    {"Esc", [](ui::Form &w) { QTest::keyClick(&w, Qt::Key_Escape); }},
};

TEST(Ventana, SoloSeLiberaAlCerrarLaHechaConNew)
{
    for (const Cierre &c : Cierres) {
        SCOPED_TRACE(c.como);
        {
            // Freed by its modal run or by the close, the stack would free it a second time here.
            Liberable w;
            EXPECT_FALSE(w.OnHeap());
            AlAbrirse<ui::Form>([&c](ui::Form *v) { c.cierra(*v); });
            w.exec();
            Libera();
            EXPECT_FALSE(w.isVisible());
        }
        {
            Liberable w;
            w.show();
            c.cierra(w);
            Libera();
            EXPECT_FALSE(w.isVisible());
        }
        {
            QPointer<Liberable> w = new Liberable;
            EXPECT_TRUE(w->OnHeap());
            AlAbrirse<ui::Form>([&c](ui::Form *v) { c.cierra(*v); });
            w->exec();
            Libera();
            EXPECT_TRUE(w.isNull());
        }
        {
            QPointer<Liberable> w = new Liberable;
            w->show();
            c.cierra(*w);
            Libera();
            EXPECT_TRUE(w.isNull());
        }
    }
}

TEST(Ventana, LaHechaConNewDentroDeOtraSabeQueEsSuya)
{
    // The inner window is made between the outer one's block and its construction.
    struct Exterior : ui::Form
    {
        explicit Exterior(ui::Form *interior) : interior(interior) {}
        std::unique_ptr<ui::Form> interior;
    };
    const std::unique_ptr<Exterior> w(new Exterior(new ui::Form));
    EXPECT_TRUE(w->OnHeap());
    EXPECT_TRUE(w->interior->OnHeap());
}

} // namespace

TEST(Ventana, SuBarraDeTituloVuelveALaPantallaSiLaPonenEncima)
{
    // What a window manager does to a tall window once it is mapped: its frame moved up past the top.
    ui::Form w;
    w.resize(300, 200);
    w.show();
    w.move(60, -120);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.frameGeometry().top(), w.screen()->availableGeometry().top());
    EXPECT_EQ(w.frameGeometry().left(), 60) << "only brought down";
    // Below the top it stays where it is put.
    w.move(60, 90);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.frameGeometry().topLeft(), QPoint(60, 90));
}

TEST(Ventana, LaMasGrandeQueLaPantallaAbreTanGrandeComoCabe)
{
    // Taller than what is left of the screen around its frame, a window would open with its title
    // bar above it; one whose layout needs more keeps what it needs.
    const int alto = QGuiApplication::primaryScreen()->availableGeometry().height();
    const struct { int minimo; bool cabe; } casos[] = {{0, true}, {alto + 10, false}};
    for (const auto &c : casos) {
        ui::Form w;
        w.setMinimumHeight(c.minimo);
        w.resize(300, alto + 50);
        w.show();
        const int marco = w.frameGeometry().height() - w.height();
        EXPECT_EQ(w.height(), c.cabe ? alto - marco : c.minimo) << c.minimo;
        EXPECT_EQ(w.width(), 300);
        w.hide();
    }
}
