#pragma once
// The registers' features as the main window's ribbon names them.

#include <utility>
#include <vector>

#include "core/arranque/principal.h"

// The ribbon actions of the registers, by name.
const std::vector<std::pair<QString, TAccionCinta>> &AccionesMaestros();
// Registers every one of them (RegistraAccionCinta), and the field-table editors of the registers
// (masterdata/comun/editores.h); run once, before the main window is made.
void RegistraMaestros();
