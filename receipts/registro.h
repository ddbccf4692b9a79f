#pragma once
// Receipts' part of start-up: its ribbon actions.

#include <QString>
#include <utility>
#include <vector>

#include "core/arranque/principal.h"

// The ribbon actions of the receipt windows, by action name.
const std::vector<std::pair<QString, TAccionCinta>> &AccionesRecibos();

// Run once, before the main window is made.
void RegistraRecibos();
