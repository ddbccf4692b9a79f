#pragma once
// The owners window as the picker of the windows that name an owner (buildings, co-owners).

#include <functional>

#include <QString>

// Opens the owners window on the owner whose key is `codigo` (empty or unknown: its first owner) and
// returns the key of the owner current when the user closes it, empty when there is none. Set at
// start-up by RegistraMaestros; a test may put a stand-in. While none is set the buttons that open it
// are disabled.
inline std::function<QString(const QString &codigo)> SeleccionPropietario;
