#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QTimer>

#include "core/arranque/uInicio.h"

TEST(TfrmInicio, VentanaDeBienvenida)
{
    TfrmInicio frm;
    EXPECT_TRUE(frm.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(frm.size(), QSize(800, 600));
    EXPECT_EQ(frm.minimumSize(), frm.maximumSize());
    EXPECT_TRUE(frm.Image1->hasScaledContents());
    EXPECT_EQ(frm.Image1->frameShape(), QFrame::Box);
    EXPECT_FALSE(frm.Image1->pixmap().isNull());
    EXPECT_EQ(frm.Timer1->interval(), 5000);
    EXPECT_EQ(frm.Timer1->timerType(), Qt::PreciseTimer) << "a coarse timer closes it up to 250 ms early";

    frm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frm));
    EXPECT_TRUE(frm.Timer1->isActive());
    frm.Timer1Timer();
    EXPECT_FALSE(frm.isVisible());
}

TEST(TfrmInicio, ElTemporizadorLaCierraDuranteExec)
{
    TfrmInicio frm;
    frm.Timer1->setInterval(50);   // the five seconds, shortened
    // Should the timer not close it, the test hangs here and the test watchdog names the window.
    frm.exec();
    EXPECT_FALSE(frm.isVisible());
}

TEST(ImagenInicio, DibujaElTamanoPedido)
{
    const QPixmap imagen = ImagenInicio(QSize(800, 600));
    EXPECT_EQ(imagen.size(), QSize(800, 600));
    // The product name is drawn in white across the upper part; the background has no white.
    const QImage img = imagen.toImage();
    int blancos = 0;
    for (int y = 100; y < 230; ++y)
        for (int x = 0; x < 800; ++x)
            blancos += img.pixel(x, y) == qRgb(255, 255, 255);
    EXPECT_GT(blancos, 2000);
}
