#include "sys/shellopen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QRegularExpression>

namespace sys {

QUrl ShellUrl(const QString &target)
{
    // At least two characters: "C:\datos" copied from a Windows setting is a path, not a "c" scheme.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (!target.startsWith(QLatin1Char('/')) && scheme.match(target).hasMatch())
        return QUrl(target, QUrl::TolerantMode);
    return QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
}

bool ShellOpen(const QString &target)
{
    if (target.isEmpty())
        return false;
    return QDesktopServices::openUrl(ShellUrl(target));
}

} // namespace sys
