// A process killed while it writes a PDF leaves the file whole: the previous one, never a partial
// file under its name.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "herramientas_pdf.h"

namespace {

TEST(PdfInterrumpido, AKilledExportLeavesTheFileWhole)
{
    constexpr int kPaginas = 300;
    QTemporaryDir carpeta;
    const QString pdf = carpeta.filePath(QStringLiteral("informe.pdf"));
    // Kill points early in a write, in its middle and after several whole files; the file written
    // alone and as one of several.
    for (const QStringList &modo : {QStringList{}, QStringList{QStringLiteral("varios")}}) {
        for (const int espera : {5, 60, 400}) {
            QProcess hijo;
            hijo.start(QStringLiteral(QUORVANTE_PDF_EN_BUCLE), QStringList{pdf, QString::number(kPaginas)} + modo);
            ASSERT_TRUE(hijo.waitForStarted(10000));
            ASSERT_TRUE(hijo.waitForReadyRead(60000)) << hijo.readAllStandardError().toStdString();
            QThread::msleep(espera);
            hijo.kill();
            ASSERT_TRUE(hijo.waitForFinished(10000));

            QFile f(pdf);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << espera;
            EXPECT_TRUE(f.readAll().trimmed().endsWith("%%EOF")) << "killed after " << espera << " ms " << modo.join(u' ').toStdString();
            EXPECT_EQ(pruebas::NumeroPaginas(pdf), kPaginas) << espera;
        }
    }
}

} // namespace
