// Test entry point: the engine root and template databases of the build, a QApplication for the
// widget tests (offscreen) and GoogleTest.
#include <gtest/gtest.h>

#include <QApplication>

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
    Default("FIREBIRD", QUORVANTE_FIREBIRD_ROOT);
    Default("FIREBIRD_LOCK", QUORVANTE_FIREBIRD_ROOT "/lock");
    Default("QUORVANTE_TEST_DATA", QUORVANTE_TEST_DATA);
    Default("QUORVANTE_SOURCE_DIR", QUORVANTE_SOURCE_DIR);
    Default("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
