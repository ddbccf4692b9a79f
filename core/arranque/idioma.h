#pragma once
// The language chosen in the main window, kept for the next start: the change only takes effect
// once the program starts again.

#include <optional>

#include <QString>

// The items of the language combo, by index.
enum TIdioma { idCastellano = 0, idCatalan = 1 };

// A small file of its own in the program folder that is never extended by "/cat", so that the
// installation's settings file is never rewritten by the program.
QString FicheroIdioma(const QString &rutaProgramaBase);
// Castellano when the file or its key is missing or holds anything else.
TIdioma LeeIdioma(const QString &fichero);
// Returns the Spanish text of the failure; nothing on success.
std::optional<QString> GuardaIdioma(const QString &fichero, TIdioma idioma);

// Qt's own texts (file dialogs, standard buttons, context menus) from Qt's catalogs of `idioma`, and
// the default locale of that language for the names of months and days that calendars and date
// editors show; windows made afterwards take both. False when Qt's catalog of that language is not
// installed: those texts stay in English.
bool TraduceQt(TIdioma idioma);
