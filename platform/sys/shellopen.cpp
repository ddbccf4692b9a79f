#include "sys/shellopen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace sys {

namespace {

// Long enough for xdg-open to find there is no program for the file; short enough not to be felt
// when it runs the program itself.
constexpr int kXdgWait = 2000;

} // namespace

QUrl ShellUrl(const QString &target)
{
    // At least two characters: "C:\datos" copied from a Windows setting is a path, not a "c" scheme.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (!target.startsWith(QLatin1Char('/')) && scheme.match(target).hasMatch())
        return QUrl(target, QUrl::TolerantMode);
    return QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
}

std::function<bool(const QString &path)> &LocalOpener()
{
    static std::function<bool(const QString &)> opener = OpenWithXdg;
    return opener;
}

bool OpenWithXdg(const QString &path)
{
    // QDesktopServices starts xdg-open and reports success whatever it finds: its exit status is
    // what tells an open from a file the desktop has no program for.
    const QString xdg = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdg.isEmpty())
        return false;
    auto *process = new QProcess;
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(xdg, {path});
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    if (process->waitForFinished(kXdgWait)) {
        const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        delete process;
        return opened;
    }
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return true;
}

bool ShellOpen(const QString &target)
{
    if (target.isEmpty())
        return false;
    const QUrl url = ShellUrl(target);
    if (url.isLocalFile())
        return LocalOpener() && LocalOpener()(url.toLocalFile());
    return QDesktopServices::openUrl(url);
}

} // namespace sys
