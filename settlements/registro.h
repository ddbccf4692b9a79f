#pragma once
// Settlements' part of start-up: its ribbon actions and the services the registers call it through.

#include <utility>
#include <vector>

#include "core/arranque/principal.h"

// The ribbon actions of the settlement, expense and tax windows, by action name.
const std::vector<std::pair<QString, TAccionCinta>> &AccionesLiquidaciones();

// Run once, before the main window is made.
void RegistraLiquidaciones();
