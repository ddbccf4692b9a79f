// The modal-window watchers of the tests (support/modal.h) and the watchdog of the test entry point.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QCoreApplication>
#include <QEventLoop>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>

#include "support/modal.h"

namespace {

std::string Texto(const QMessageBox *caja)
{
    return caja->text().toStdString();
}

// Each window goes to the oldest watcher of its class, also one opened inside another's action, and
// a watcher of another class lets it pass.
TEST(VigilantesModales, CadaVentanaVaAlVigilanteMasAntiguoDeSuClase)
{
    std::vector<std::string> vistos;
    AlAbrirse<QMessageBox>([&](QMessageBox *caja) {
        vistos.push_back("1:" + Texto(caja));
        caja->done(0);
    });
    AlAbrirse<QInputDialog>([&](QInputDialog *entrada) {
        vistos.push_back("entrada");
        AlAbrirse<QMessageBox>([&](QMessageBox *caja) {
            vistos.push_back("2:" + Texto(caja));
            caja->done(0);
        });
        QMessageBox anidada;
        anidada.setText(QStringLiteral("anidada"));
        anidada.exec();
        entrada->reject();
    });
    QInputDialog entrada;
    entrada.exec();
    QMessageBox segunda;
    segunda.setText(QStringLiteral("segunda"));
    segunda.exec();
    EXPECT_EQ(vistos, (std::vector<std::string>{"entrada", "1:anidada", "2:segunda"}));
    EXPECT_TRUE(modal::Pendientes().empty());
}

TEST(VigilantesModales, UnaVentanaYaAbiertaSeAtiende)
{
    QMessageBox abierta;
    abierta.setText(QStringLiteral("abierta"));
    abierta.setWindowModality(Qt::ApplicationModal);
    abierta.show();
    std::string visto;
    AlAbrirse<QMessageBox>([&](QMessageBox *caja) {
        visto = Texto(caja);
        caja->done(0);
    });
    QEventLoop bucle;
    QObject::connect(&abierta, &QDialog::finished, &bucle, &QEventLoop::quit);
    bucle.exec();
    EXPECT_EQ(visto, "abierta");
}

// What the end of a test drops names the watcher, and it no longer acts on a window.
TEST(VigilantesModales, UnVigilanteDescartadoNoActua)
{
    bool actuo = false;
    const int linea = __LINE__ + 1;
    AlAbrirse<QMessageBox>([&](QMessageBox *) { actuo = true; });
    const std::vector<modal::Pendiente> quedaban = modal::Descarta();
    ASSERT_EQ(quedaban.size(), 1u);
    EXPECT_EQ(quedaban[0].clase, "QMessageBox");
    EXPECT_EQ(quedaban[0].donde, "support/modal_test.cpp:" + std::to_string(linea));
    EXPECT_TRUE(modal::Pendientes().empty());

    const SinVentanasModales sinVentanas;
    QMessageBox caja;
    caja.exec();    // closed by sinVentanas
    EXPECT_FALSE(actuo);
    EXPECT_EQ(sinVentanas.Abiertas(), (std::vector<std::string>{"QMessageBox"}));
}

// The same test run as a child whose watcher's window never opens: the child fails, naming it.
TEST(VigilantesModales, UnVigilanteSinVentanaHaceFallarLaPrueba)
{
    if (qEnvironmentVariableIsSet("QUORVANTE_VIGILANTE_SOBRANTE")) {
        AlAbrirse<QInputDialog>([](QInputDialog *) {});
        return;
    }
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("QUORVANTE_VIGILANTE_SOBRANTE"), QStringLiteral("1"));
    QProcess hijo;
    hijo.setProcessEnvironment(entorno);
    hijo.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=VigilantesModales.UnVigilanteSinVentanaHaceFallarLaPrueba")});
    ASSERT_TRUE(hijo.waitForFinished(60000));
    EXPECT_EQ(hijo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(hijo.exitCode(), 1);
    const QString salida = QString::fromUtf8(hijo.readAllStandardOutput());
    EXPECT_TRUE(salida.contains(u"AlAbrirse<QInputDialog> set at support/modal_test.cpp:")) << salida.toStdString();
    EXPECT_TRUE(salida.contains(u"no modal window of that class opened")) << salida.toStdString();
    EXPECT_TRUE(salida.contains(u"[  FAILED  ] VigilantesModales.UnVigilanteSinVentanaHaceFallarLaPrueba"))
        << salida.toStdString();
}

// Run again as a child that hangs on a window nobody answers: the watchdog stops it past the limit
// and names the test, the watcher still waiting and the window open.
TEST(GuardianDePruebas, UnaPruebaColgadaSeDetieneYDiceQueEsperaba)
{
    if (qEnvironmentVariableIsSet("QUORVANTE_PRUEBA_COLGADA")) {
        AlAbrirse<QInputDialog>([](QInputDialog *) {});
        QMessageBox caja;
        caja.setObjectName(QStringLiteral("cajaSinRespuesta"));
        caja.setWindowTitle(QStringLiteral("Sin respuesta"));
        caja.exec();
        return;
    }
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("QUORVANTE_PRUEBA_COLGADA"), QStringLiteral("1"));
    entorno.insert(QStringLiteral("QUORVANTE_LIMITE_PRUEBA"), QStringLiteral("1"));
    QProcess hijo;
    hijo.setProcessEnvironment(entorno);
    hijo.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=GuardianDePruebas.UnaPruebaColgadaSeDetieneYDiceQueEsperaba")});
    ASSERT_TRUE(hijo.waitForFinished(60000));
    EXPECT_EQ(hijo.exitStatus(), QProcess::CrashExit);
    const QString salida = QString::fromUtf8(hijo.readAllStandardError());
    EXPECT_TRUE(salida.contains(u"GuardianDePruebas.UnaPruebaColgadaSeDetieneYDiceQueEsperaba has run for more than 1 s"))
        << salida.toStdString();
    EXPECT_TRUE(salida.contains(u"AlAbrirse<QInputDialog> set at support/modal_test.cpp:")) << salida.toStdString();
    EXPECT_TRUE(salida.contains(u"QMessageBox \"cajaSinRespuesta\" \"Sin respuesta\" (the active modal window)"))
        << salida.toStdString();
}

} // namespace
