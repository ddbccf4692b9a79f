#pragma once
// The field-table editors of the registers that core leaves to others: the formatted notes editor
// (Editor::Notas) and the picture (Editor::Imagen).

#include <vector>

#include "ui/dbrichedit.h"

// The two colour sets of the notes editors: both have the sixteen named colours and an automatic
// entry; their white entry is pure white in set B and the panels' near-white (FCFCFC) in set A.
enum class TJuegoColores { A, B };
std::vector<ui::ColorEntry> ColoresNotas(TJuegoColores juego);

// Registers both editors (RegistraEditorFicha); a notes editor starts with colour set A, and a window
// of set B gives it ColoresNotas(TJuegoColores::B).
void RegistraEditoresMaestros();
