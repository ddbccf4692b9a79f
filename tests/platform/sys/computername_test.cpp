#include <gtest/gtest.h>

#include <QSysInfo>

#include "sys/computername.h"

TEST(ComputerName, HostNameWithoutDomain)
{
    const QString name = sys::ComputerName();
    EXPECT_FALSE(name.isEmpty());
    EXPECT_FALSE(name.contains(QLatin1Char('.')));
    EXPECT_TRUE(QSysInfo::machineHostName().startsWith(name));
}
