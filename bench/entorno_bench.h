#pragma once
// The benchmark programs' entry: the build's embedded engine root and a time zone loaded once (see
// sys::KeepTimeZoneLoaded) before the first database call, and an offscreen application for the
// windows and reports they measure; the memory figures they report.

#include <cstdlib>
#include <cstring>

#include <malloc.h>

#include <QApplication>
#include <QFile>
#include <benchmark/benchmark.h>

#include "sys/timezone.h"

// A line of /proc/self/status in MiB: VmRSS (resident now) or VmHWM (the peak since the last reset).
inline double MemoriaMiB(const char *clave)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &linea : status.readAll().split('\n'))
        if (linea.startsWith(clave))
            return linea.mid(int(std::strlen(clave))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// Writing 5 to clear_refs starts VmHWM again from the resident size now (Linux 4.0 on). The heap
// that earlier runs freed is given back first, or it would count as this run's.
inline void ReiniciaPico()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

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
