#pragma once
// A new message opened in the desktop's mail program (xdg-email), filled in for the user to send
// from there with the accounts that program keeps.

#include <QString>
#include <QStringList>

namespace mail {

struct DesktopResult
{
    bool opened = false;
    QString text;                // Spanish: why not
};

// Whether the desktop names a program for "mailto:" links.
bool HasDesktopMailProgram();

// Opens the message; waits at most `timeoutSeconds` for xdg-email to hand it over: it has once
// xdg-email ends well, or once the mail program it starts keeps running (a program that was not
// open yet holds xdg-email until the user closes it, and is left open).
DesktopResult OpenInDesktopMail(const QString &to, const QString &subject, const QString &body,
                                const QStringList &attachments, int timeoutSeconds = 30);

} // namespace mail
