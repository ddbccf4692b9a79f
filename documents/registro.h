#pragma once
// Documents' part of start-up: its ribbon actions and the services the registers call it through.

#include <utility>
#include <vector>

#include "core/arranque/principal.h"

// The ribbon actions of the document, mail, agenda and listing windows, by action name.
const std::vector<std::pair<QString, TAccionCinta>> &AccionesDocumentos();

// Run once, before the main window is made.
void RegistraDocumentos();
