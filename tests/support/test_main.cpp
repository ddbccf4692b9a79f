// Test entry point: a QApplication for the widget tests (offscreen) and GoogleTest.
#include <gtest/gtest.h>

#include <QApplication>

#include "sys/timezone.h"

int main(int argc, char **argv)
{
    sys::KeepTimeZoneLoaded();
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
