// The large windows under a real window manager (openbox) on a virtual display at 1366 x 768, opened
// over the main window as a user opens them: once the manager has framed each one, its title bar is
// on the screen. Skipped where openbox or Xvfb is not installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include "core/arranque/uMain.h"
#include "documents/registro.h"
#include "invoicing/registro.h"
#include "masterdata/propietarios/uPropietarios.h"
#include "masterdata/registro.h"
#include "receipts/registro.h"
#include "receipts/remesas/uRemesa.h"
#include "settlements/registro.h"
#include "support/entorno_prueba.h"
#include "support/modal.h"
#include "support/pantallaVirtual.h"
#include "support/programa_prueba.h"

namespace {

// Its frame once the window manager has given it one, or its bare geometry when none came.
QRect MarcoDelGestor(QWidget &ventana)
{
    const QDeadlineTimer plazo(20000);
    while (ventana.frameGeometry() == ventana.geometry() && !plazo.hasExpired())
        QTest::qWait(50);
    return ventana.frameGeometry();
}

// The half that runs as the program, its windows on the display it is given.
TEST(VentanasConGestorHija, SusBarrasDeTituloQuedanEnLaPantalla)
{
    if (qEnvironmentVariableIsEmpty("QUORVANTE_GESTOR_HIJA"))
        GTEST_SKIP() << "run by VentanasConGestor.SusBarrasDeTituloQuedanEnLaPantalla";
    EntornoPrueba entorno;
    pruebas::ProgramaConInformes programa;
    RegistraMaestros();
    RegistraFacturacion();
    RegistraRecibos();
    RegistraDocumentos();
    RegistraLiquidaciones();
    TMain frm;
    frm.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frm));
    MarcoDelGestor(frm);
    const struct { const char *ventana; std::function<void()> abre; } casos[] = {
        {"Remesas", AbreRemesas},
        {"Fichero de Propietarios - Empresas", AbrePropietarios},
    };
    for (const auto &c : casos) {
        bool vista = false;
        AlAbrirseModal([&](QWidget *w) {
            vista = true;
            const QRect marco = MarcoDelGestor(*w);
            EXPECT_NE(marco, w->geometry()) << c.ventana << ": no frame came from the window manager";
            EXPECT_GE(marco.top(), w->screen()->availableGeometry().top())
                << c.ventana << ": title bar above the screen, frame at " << marco.x() << "," << marco.y();
            w->close();
        });
        c.abre();
        EXPECT_TRUE(vista) << c.ventana;
    }
    frm.close();
}

TEST(VentanasConGestor, SusBarrasDeTituloQuedanEnLaPantalla)
{
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty())
        GTEST_SKIP() << "openbox is not installed";
    PantallaVirtual pantalla;
    if (!pantalla.Activa())
        GTEST_SKIP() << "Xvfb cannot start: " << pantalla.Fallo().toStdString();
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("DISPLAY"), pantalla.Nombre());
    QProcess gestor;
    gestor.setProcessEnvironment(entorno);
    gestor.start(openbox, {});
    ASSERT_TRUE(gestor.waitForStarted(10000));
    // Openbox manages the display once its own window is up.
    EXPECT_TRUE(pantalla.EsperaVentana(QStringLiteral("Openbox"), 10000));

    QProcess hija;
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    entorno.insert(QStringLiteral("QUORVANTE_GESTOR_HIJA"), QStringLiteral("1"));
    hija.setProcessEnvironment(entorno);
    hija.setProcessChannelMode(QProcess::MergedChannels);
    hija.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=VentanasConGestorHija.*")});
    ASSERT_TRUE(hija.waitForStarted(10000));
    const bool acabo = hija.waitForFinished(120000);
    if (!acabo) {
        hija.kill();
        hija.waitForFinished(5000);
    }
    const QByteArray salida = hija.readAll();
    gestor.terminate();
    gestor.waitForFinished(5000);
    ASSERT_TRUE(acabo) << salida.toStdString();
    EXPECT_EQ(hija.exitCode(), 0) << salida.toStdString();
    EXPECT_TRUE(salida.contains("[  PASSED  ] 1 test")) << salida.toStdString();
}

} // namespace
