// A rent-review letter merged and shown in Writer on a virtual display, as the user sees it:
// Writer's window appears (seen by xwininfo, not by the program), the next letter opens in the same
// Writer, the template editor types its tag into the document on screen, and once the program has
// ended no Writer is left. The template editor opened by its ribbon command, with its own window on
// the display beside Writer's, types the field its button picks into the stored template. Skipped
// only when Xvfb cannot start (and the editor's test when Writer is not installed).
#include <gtest/gtest.h>

#include <cstdio>

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QListWidget>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTest>

#include "core/base/moduloDatos.h"
#include "core/arranque/principal.h"
#include "core/comun/umensajes.h"
#include "db/statements.h"
#include "documents/informes/uEditarWord.h"
#include "documents/informes/uSeleccionarCampo.h"
#include "documents/registro.h"
#include "documents/revisiones/revisiones.h"
#include "office/docx.h"
#include "office/writer.h"
#include "platform/office/lector_docx.h"
#include "support/entorno_prueba.h"
#include "support/modal.h"
#include "support/pantallaVirtual.h"
#include "support/procesos.h"

namespace {

// The half that runs as the program, on the display it is given: shows two letters, edits the
// letter template, tells its Writer's process group and waits for a line before it ends.
TEST(CartaEnWriterHija, MuestraLasCartasYTermina)
{
    if (qEnvironmentVariableIsEmpty("QUORVANTE_CARTA_HIJA"))
        GTEST_SKIP() << "run by CartaEnWriter.SuVentanaSeVeYNoQuedaWriterAlAcabar";
    EntornoPrueba entorno;
    {
        GuionMensajes guion({});
        ASSERT_TRUE(CartaRevision(1234, QDate(2025, 6, 30), {1}));
        ASSERT_TRUE(guion.Mostrados().empty()) << guion.Mostrados()[0].texto.toStdString();
    }
    const qint64 grupo = office::WriterProcessGroup();
    ASSERT_GT(grupo, 0);
    std::printf("GRUPO %lld\n", static_cast<long long>(grupo));
    std::fflush(stdout);
    {
        GuionMensajes guion({});
        ASSERT_TRUE(CartaRevision(1234, QDate(2025, 7, 15), {1}));
        ASSERT_TRUE(guion.Mostrados().empty()) << guion.Mostrados()[0].texto.toStdString();
    }
    EXPECT_EQ(office::WriterProcessGroup(), grupo);
    EXPECT_EQ(ProcesosDelGrupo(grupo).count(QStringLiteral("soffice.bin")), 1) << ProcesosDelGrupo(grupo).join(u' ').toStdString();

    // The editor's tag goes into the template shown in Writer, at its cursor (the start, as opened).
    {
        GuionMensajes guion({});
        TFormEditarWord editor(dm->dbInformes, dm->transacion, QStringLiteral("CARTA"));
        ASSERT_TRUE(editor.Abre());
        editor.Escribe(QStringLiteral("#APEYNOM#"));
        ASSERT_TRUE(editor.Guarda());
        ASSERT_TRUE(guion.Mostrados().empty()) << guion.Mostrados()[0].texto.toStdString();
    }
    const QByteArray guardada =
        db::ReadValue(dm->dbInformes, dm->transacion, QStringLiteral("select documento from list_informe where nombrecorto = 'CARTA'"))
            .toByteArray();
    const QString fichero = office::PrivateFile(QStringLiteral("carta"), QStringLiteral("docx"));
    office::Document::FromBytes(guardada).Save(fichero);
    const auto leido = pruebas::LeeDocx(fichero);
    ASSERT_TRUE(leido.valido) << leido.error.toStdString();
    EXPECT_TRUE(leido.parrafos.value(0).startsWith(QStringLiteral("#APEYNOM#"))) << leido.parrafos.value(0).toStdString();
    EXPECT_EQ(office::WriterProcessGroup(), grupo);

    std::printf("LISTA\n");
    std::fflush(stdout);
    std::getchar();
}

TEST(CartaEnWriter, SuVentanaSeVeYNoQuedaWriterAlAcabar)
{
    PantallaVirtual pantalla;
    if (!pantalla.Activa())
        GTEST_SKIP() << "Xvfb cannot start: " << pantalla.Fallo().toStdString();
    ASSERT_FALSE(office::SofficeProgram().isEmpty()) << office::MissingWriterText().toStdString();

    QProcess hija;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("DISPLAY"), pantalla.Nombre());
    entorno.insert(QStringLiteral("QUORVANTE_CARTA_HIJA"), QStringLiteral("1"));
    hija.setProcessEnvironment(entorno);
    hija.setProcessChannelMode(QProcess::MergedChannels);
    hija.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CartaEnWriterHija.*")});
    ASSERT_TRUE(hija.waitForStarted(10000));
    const auto termina = [&hija] {
        hija.write("\n");
        hija.closeWriteChannel();
        if (!hija.waitForFinished(60000)) {
            hija.kill();
            hija.waitForFinished(5000);
        }
    };
    QByteArray salida;
    const auto espera = [&](const QByteArray &marca) {
        while (!salida.contains(marca) && hija.state() == QProcess::Running && hija.waitForReadyRead(240000))
            salida += hija.readAll();
        salida += hija.readAll();
        return salida.contains(marca);
    };
    if (!espera("GRUPO ")) {
        termina();
        FAIL() << salida.toStdString() << "\nXvfb: " << pantalla.Dijo().toStdString();
    }
    const qint64 grupo = salida.mid(salida.indexOf("GRUPO ") + 6).split('\n').value(0).trimmed().toLongLong();
    const QStringList sockets = FicherosDeSocketDelGrupo(grupo);
    EXPECT_GE(sockets.size(), 2) << sockets.join(u' ').toStdString();
    // The program returned once Writer had the letter open with its window: it is on the screen.
    EXPECT_TRUE(pantalla.EsperaVentana(QStringLiteral("LibreOffice Writer"), 5000))
        << pantalla.Ventanas().value_or(QStringList()).join(u'|').toStdString();
    if (!espera("LISTA")) {
        termina();
        FAIL() << salida.toStdString() << "\nXvfb: " << pantalla.Dijo().toStdString();
    }
    EXPECT_TRUE(ProcesosDelGrupo(grupo).contains(QStringLiteral("soffice.bin")));
    termina();
    salida += hija.readAll();
    ASSERT_EQ(hija.exitStatus(), QProcess::NormalExit) << salida.toStdString();
    EXPECT_EQ(hija.exitCode(), 0) << salida.toStdString();
    EXPECT_TRUE(salida.contains("[  PASSED  ] 1 test")) << salida.toStdString();

    // The program has ended: its Writer with it, the socket files of its pipes, and no window of it is
    // left on the screen.
    EXPECT_EQ(ProcesosDelGrupo(grupo), QStringList());
    for (const QString &socket : sockets)
        EXPECT_FALSE(QFileInfo::exists(socket)) << socket.toStdString();
    EXPECT_TRUE(pantalla.Ventanas().value_or(QStringList{QStringLiteral("?")}).filter(QStringLiteral("LibreOffice")).isEmpty())
        << pantalla.Ventanas().value_or(QStringList()).join(u'|').toStdString();
}

// The half that runs as the program, its windows on the display it is given: the ribbon command
// "Diseños" opens the editor of the pending-receipts circular; with Writer showing it, the editor
// tells its Writer's process group and waits for a line, picks a field through "Insertar campos de
// datos", saves, and waits for another line before it ends.
TEST(EditorEnWriterHija, EscribeElCampoDeSuBotonYGuardaLaPlantilla)
{
    if (qEnvironmentVariableIsEmpty("QUORVANTE_EDITOR_HIJA"))
        GTEST_SKIP() << "run by EditorEnWriter.SuVentanaYLaDeWriterSeVenYNoQuedaWriterAlAcabar";
    EntornoPrueba entorno;
    RegistraDocumentos();
    GuionMensajes guion({});
    QString campo;
    AlAbrirse<TFormEditarWord>([&campo](TFormEditarWord *editor) {
        // On the display, as the user sees it, before the other half looks.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor));
        std::printf("GRUPO %lld\n", static_cast<long long>(office::WriterProcessGroup()));
        std::fflush(stdout);
        std::getchar();
        AlAbrirse<TdlgSeleccionarCampo>([&campo](TdlgSeleccionarCampo *dialogo) {
            dialogo->lbCampos->setCurrentRow(0);
            dialogo->bAceptar->click();
            campo = dialogo->Resultado();
        });
        editor->bInsertarCampo->trigger();
        editor->bGuardar->trigger();
    });
    ASSERT_TRUE((*AccionCinta(QStringLiteral("EditaPlantillaInforme")))(QStringLiteral("REC_PEND")));
    ASSERT_TRUE(guion.Mostrados().empty()) << guion.Mostrados()[0].texto.toStdString();
    ASSERT_FALSE(campo.isEmpty()) << "the field picker was answered";

    // Typed at Writer's cursor, the start of the template as it opened, and stored with the rest.
    const QByteArray guardada =
        db::ReadValue(dm->dbInformes, dm->transacion, QStringLiteral("select documento from list_informe where nombrecorto = 'REC_PEND'"))
            .toByteArray();
    const QString fichero = office::PrivateFile(QStringLiteral("rec_pend"), QStringLiteral("docx"));
    office::Document::FromBytes(guardada).Save(fichero);
    const auto leido = pruebas::LeeDocx(fichero);
    ASSERT_TRUE(leido.valido) << leido.error.toStdString();
    EXPECT_EQ(leido.parrafos.value(0), u'#' + campo + QStringLiteral("##NOMBRE_PAGADOR#"));
    EXPECT_TRUE(leido.parrafos.contains(QStringLiteral("RECIBOS PENDIENTES DE PAGO"))) << leido.parrafos.join(u'|').toStdString();

    // The editor's window gone from the display.
    QCoreApplication::processEvents();
    std::printf("LISTA\n");
    std::fflush(stdout);
    std::getchar();
}

TEST(EditorEnWriter, SuVentanaYLaDeWriterSeVenYNoQuedaWriterAlAcabar)
{
    if (office::SofficeProgram().isEmpty())
        GTEST_SKIP() << office::MissingWriterText().toStdString();
    PantallaVirtual pantalla;
    if (!pantalla.Activa())
        GTEST_SKIP() << "Xvfb cannot start: " << pantalla.Fallo().toStdString();

    QProcess hija;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("DISPLAY"), pantalla.Nombre());
    // The program's own windows on that display too, as a user's desktop shows them.
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    entorno.insert(QStringLiteral("QUORVANTE_EDITOR_HIJA"), QStringLiteral("1"));
    hija.setProcessEnvironment(entorno);
    hija.setProcessChannelMode(QProcess::MergedChannels);
    hija.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=EditorEnWriterHija.*")});
    ASSERT_TRUE(hija.waitForStarted(10000));
    const auto termina = [&hija] {
        hija.write("\n\n");
        hija.closeWriteChannel();
        if (!hija.waitForFinished(60000)) {
            hija.kill();
            hija.waitForFinished(5000);
        }
    };
    QByteArray salida;
    const auto espera = [&](const QByteArray &marca) {
        while (!salida.contains(marca) && hija.state() == QProcess::Running && hija.waitForReadyRead(240000))
            salida += hija.readAll();
        salida += hija.readAll();
        return salida.contains(marca);
    };
    if (!espera("GRUPO ")) {
        termina();
        FAIL() << salida.toStdString() << "\nXvfb: " << pantalla.Dijo().toStdString();
    }
    const qint64 grupo = salida.mid(salida.indexOf("GRUPO ") + 6).split('\n').value(0).trimmed().toLongLong();
    EXPECT_GT(grupo, 0) << "the editor opened once Writer had the template";
    // The editor waits with both windows up: Writer's with the template, and its own with the tags.
    EXPECT_TRUE(pantalla.EsperaVentana(QStringLiteral("LibreOffice Writer"), 5000))
        << pantalla.Ventanas().value_or(QStringList()).join(u'|').toStdString();
    EXPECT_TRUE(pantalla.EsperaVentana(QStringLiteral("Editando plantilla de Word"), 5000))
        << pantalla.Ventanas().value_or(QStringList()).join(u'|').toStdString();
    hija.write("\n");
    if (!espera("LISTA")) {
        termina();
        FAIL() << salida.toStdString() << "\nXvfb: " << pantalla.Dijo().toStdString();
    }
    // Saved and closed: the editor's window is gone, Writer stays for the run.
    EXPECT_TRUE(pantalla.Ventanas().value_or(QStringList{QStringLiteral("?")}).filter(QStringLiteral("Editando")).isEmpty())
        << pantalla.Ventanas().value_or(QStringList()).join(u'|').toStdString();
    termina();
    salida += hija.readAll();
    ASSERT_EQ(hija.exitStatus(), QProcess::NormalExit) << salida.toStdString();
    EXPECT_EQ(hija.exitCode(), 0) << salida.toStdString();
    EXPECT_TRUE(salida.contains("[  PASSED  ] 1 test")) << salida.toStdString();

    EXPECT_EQ(ProcesosDelGrupo(grupo), QStringList()) << "no soffice.bin left once the program ended";
    EXPECT_TRUE(pantalla.Ventanas().value_or(QStringList{QStringLiteral("?")}).filter(QStringLiteral("LibreOffice")).isEmpty())
        << pantalla.Ventanas().value_or(QStringList()).join(u'|').toStdString();
}

} // namespace
