// Test entry point: the engine root and template databases of the build, a temporary folder of the
// run's own, a QApplication for the widget tests (offscreen) and GoogleTest.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "sys/timezone.h"

namespace {
void Default(const char *name, const char *value)
{
    if (qEnvironmentVariableIsEmpty(name))
        qputenv(name, value);
}
} // namespace

int main(int argc, char **argv)
{
    sys::KeepTimeZoneLoaded();
    // Every temporary file of the run, the program's own exports among them, goes into one folder
    // removed at the end: no test leaves files behind in the system's temporary folder.
    QTemporaryDir temporal(QDir::tempPath() + QStringLiteral("/quorvante-prueba-XXXXXX"));
    if (temporal.isValid())
        qputenv("TMPDIR", QFile::encodeName(temporal.path()));
    Default("FIREBIRD", QUORVANTE_FIREBIRD_ROOT);
    Default("FIREBIRD_LOCK", QUORVANTE_FIREBIRD_ROOT "/lock");
    Default("QUORVANTE_TEST_DATA", QUORVANTE_TEST_DATA);
    Default("QUORVANTE_SOURCE_DIR", QUORVANTE_SOURCE_DIR);
    Default("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
