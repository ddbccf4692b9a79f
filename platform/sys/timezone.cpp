#include "timezone.h"

#include <cstdlib>
#include <ctime>

namespace sys {

void KeepTimeZoneLoaded()
{
    if (!std::getenv("TZ")) {
        setenv("TZ", ":/etc/localtime", 0);
        tzset();
    }
}

} // namespace sys
