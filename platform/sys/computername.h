#pragma once
// The name of this computer, as its users know it on the local network.

#include <QString>

namespace sys {

// The host name without its DNS domain ("oficina2" for "oficina2.example.com"); empty when the
// system reports none.
QString ComputerName();

} // namespace sys
