#pragma once
// What the user reads when something fails: a database refusal says in Spanish what happened,
// followed by the engine's own text; report and other failures give their own text.

#include <exception>

#include <QString>

namespace db { class Error; }

// The sentence for a refusal of the database, followed by the engine's text where there is one.
QString TextoRechazo(const db::Error &error);
// The text of any failure: TextoRechazo for the database, the report's own text, what() otherwise.
QString TextoError(const std::exception &error);
// Every failure caught by a slot (ui::Guarded) is shown by the message box with TextoError.
void InstalaAvisoErrores();
