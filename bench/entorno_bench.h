#pragma once
// The benchmark programs' entry: the build's embedded engine root and a time zone loaded once (see
// sys::KeepTimeZoneLoaded) before the first database call, and an offscreen application for the
// windows and reports they measure.

#include <cstdlib>

#include <QApplication>
#include <benchmark/benchmark.h>

#include "sys/timezone.h"

inline int EjecutaBenchmarks(int argc, char **argv)
{
    sys::KeepTimeZoneLoaded();
    if (!std::getenv("FIREBIRD")) {
        setenv("FIREBIRD", QUORVANTE_FIREBIRD_ROOT, 1);
        setenv("FIREBIRD_LOCK", QUORVANTE_FIREBIRD_ROOT "/lock", 1);
    }
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
