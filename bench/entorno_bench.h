#pragma once
// What every benchmark sets before its first database call: the build's embedded engine root and a
// time zone loaded once (see sys::KeepTimeZoneLoaded).

#include <cstdlib>

#include "sys/timezone.h"

inline void PreparaEntornoBench()
{
    sys::KeepTimeZoneLoaded();
    if (!std::getenv("FIREBIRD")) {
        setenv("FIREBIRD", QUORVANTE_FIREBIRD_ROOT, 1);
        setenv("FIREBIRD_LOCK", QUORVANTE_FIREBIRD_ROOT "/lock", 1);
    }
}
