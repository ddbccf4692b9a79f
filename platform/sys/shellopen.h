#pragma once
// The shell's "open": a file or folder in the program the desktop associates with it, a link
// ("mailto:", "https:") in the desktop's mail program or browser.

#include <functional>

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

// How ShellOpen opens a local file or folder (an absolute path): OpenWithXdg unless replaced (tests
// record what would open instead).
std::function<bool(const QString &path)> &LocalOpener();

// xdg-open on the path, waited for a moment: its failure (no program for the file's type) is false.
// One still running then has started the program itself (xdg-open without a desktop environment
// lasts as long as the program it runs): that is an open, and it is left to finish on its own.
bool OpenWithXdg(const QString &path);

} // namespace sys
