#pragma once
// The delete confirmation's check: the access word typed back as the dialog shows it.

#include <optional>

#include <QString>

// The message for a typed word that does not let the delete go on, or none when it does: the text
// is trimmed and then compared exactly (the box has already turned it to upper case).
std::optional<QString> CompruebaPalabraAcceso(const QString &tecleado, const QString &palabra);
