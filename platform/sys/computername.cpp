#include "sys/computername.h"

#include <QSysInfo>

namespace sys {

QString ComputerName()
{
    // Without its domain: the short name is what the user knows the machine by.
    const QString host = QSysInfo::machineHostName();
    return host.section(QLatin1Char('.'), 0, 0);
}

} // namespace sys
