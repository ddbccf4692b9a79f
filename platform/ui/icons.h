#pragma once
// Icons by their freedesktop names, drawn from the program's own theme.

#include <QIcon>
#include <QString>

namespace ui {

// The theme every icon comes from: breeze, which matches the light Fusion palette, whatever the
// desktop's own theme is. Its folders are added to the search paths where the platform gives none
// (the offscreen and minimal platforms, a session without a desktop). Runs once; ThemeIcon calls it.
void UseIconTheme();

// The icon of that name in the program's theme; a null icon when the theme has none.
QIcon ThemeIcon(const QString &name);

} // namespace ui
