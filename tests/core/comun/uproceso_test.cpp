#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "core/comun/uproceso.h"

TEST(TfrmProceso, VentanaDeEspera)
{
    TfrmProceso frm;
    EXPECT_EQ(frm.windowTitle(), "Proceso");
    EXPECT_EQ(frm.Label1->text(), "Espere un momento");
    EXPECT_TRUE(frm.Label1->alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(frm.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(frm.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(frm.Timer1->interval(), 1500);
    EXPECT_FALSE(frm.Timer1->isActive());

    frm.Label1->setText("Generando Documentos ...");
    frm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frm));
    EXPECT_FALSE(frm.isModal());
    EXPECT_TRUE(frm.Timer1->isActive());
    frm.hide();
    EXPECT_FALSE(frm.Timer1->isActive());
}

TEST(TfrmProceso, ElTemporizadorAtiendeLosEventosPendientes)
{
    TfrmProceso frm;
    bool atendido = false;
    QTimer::singleShot(0, [&] { atendido = true; });
    frm.Timer1Timer();
    EXPECT_TRUE(atendido);
}
