#pragma once
// The shell's "open": a file or folder in the program the desktop associates with it, a link
// ("mailto:", "https:") in the desktop's mail program or browser.

#include <QString>
#include <QUrl>

namespace sys {

// What ShellOpen hands the desktop: a text starting with a scheme of two or more characters
// ("mailto:ana@example.com", "https://...") is a link; anything else is a file or folder path,
// made absolute against the current folder.
QUrl ShellUrl(const QString &target);

// False when the desktop could start nothing for it (no associated program, no xdg-open).
// Needs a QGuiApplication.
bool ShellOpen(const QString &target);

} // namespace sys
