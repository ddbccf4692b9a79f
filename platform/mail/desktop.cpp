#include "mail/desktop.h"

#include <csignal>
#include <utility>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

namespace mail {

namespace {

const QString kNoMailProgram = QStringLiteral("No hay ningún programa de correo configurado en el escritorio");

// The commands xdg-email runs on its way to the mail program: the scripts themselves and the
// shells and text tools they call.
const QSet<QString> kOnTheWay = {QStringLiteral("sh"),       QStringLiteral("bash"),     QStringLiteral("dash"),
                                 QStringLiteral("xdg-email"), QStringLiteral("xdg-open"), QStringLiteral("xdg-mime"),
                                 QStringLiteral("xdg-settings")};

struct ProcessInfo
{
    qint64 parent = 0;
    QString name;
};

// Every process's parent and command name, from /proc.
QHash<qint64, ProcessInfo> Processes()
{
    QHash<qint64, ProcessInfo> all;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold spaces and parentheses.
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (rest.size() < 2)
            continue;
        all.insert(pid, {rest[1].toLongLong(), QString::fromLocal8Bit(line.mid(open + 1, close - open - 1))});
    }
    return all;
}

QList<qint64> Descendants(qint64 root, const QHash<qint64, ProcessInfo> &all)
{
    QList<qint64> found{root};
    for (qsizetype i = 0; i < found.size(); ++i)
        for (auto p = all.cbegin(); p != all.cend(); ++p)
            if (p->parent == found[i])
                found.append(p.key());
    found.removeFirst();
    return found;
}

} // namespace

bool HasDesktopMailProgram()
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty())
        return false;
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/mailto")});
    if (!query.waitForFinished(10000)) {
        query.kill();
        query.waitForFinished();
        return false;
    }
    return query.exitCode() == 0 && !query.readAllStandardOutput().trimmed().isEmpty();
}

DesktopResult OpenInDesktopMail(const QString &to, const QString &subject, const QString &body,
                                const QStringList &attachments, int timeoutSeconds)
{
    if (!HasDesktopMailProgram())
        return {false, kNoMailProgram};
    QTemporaryDir folder;
    if (!folder.isValid())
        return {false, QStringLiteral("El programa de correo del escritorio no ha podido abrir el mensaje")};
    const QString status = folder.filePath(QStringLiteral("status"));
    // xdg-email runs a mail program that was not open yet in the foreground until the user closes
    // it, so it runs apart from this process and its end is read from a file. The arguments reach
    // it as they are: the shell only passes "$@" on, and the status file is its first argument.
    // xdg-email refuses an option with an empty value.
    QStringList arguments{QStringLiteral("-c"), QStringLiteral("xdg-email \"$@\" > \"$0.out\" 2>&1; echo $? > \"$0.part\" && mv \"$0.part\" \"$0\""),
                          status, QStringLiteral("--utf8"), QStringLiteral("--to"), to};
    if (!subject.isEmpty())
        arguments << QStringLiteral("--subject") << subject;
    if (!body.isEmpty())
        arguments << QStringLiteral("--body") << body;
    for (const QString &file : attachments)
        arguments << QStringLiteral("--attach") << file;
    qint64 pid = 0;
    if (!QProcess::startDetached(QStringLiteral("/bin/sh"), arguments, QString(), &pid))
        return {false, kNoMailProgram};

    // Handed over once xdg-email ends well, or once a program of its own has run below it for a
    // second: the mail program, showing the message.
    QElapsedTimer clock;
    clock.start();
    QHash<qint64, std::pair<QString, qint64>> seen;     // programs below it: name, first seen
    while (clock.elapsed() < qint64(timeoutSeconds) * 1000) {
        QFile file(status);
        if (file.open(QIODevice::ReadOnly)) {
            switch (file.readAll().trimmed().toInt()) {
            case 0:
                return {true, QString()};
            case 2: {
                QFile output(status + QStringLiteral(".out"));
                const QString said = output.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(output.readAll()).trimmed() : QString();
                return {false, QStringLiteral("Falta un fichero adjunto: %1").arg(said)};
            }
            case 3:
                return {false, kNoMailProgram};
            default:
                return {false, QStringLiteral("El programa de correo del escritorio no ha podido abrir el mensaje")};
            }
        }
        const QHash<qint64, ProcessInfo> all = Processes();
        QHash<qint64, std::pair<QString, qint64>> below;
        for (const qint64 child : Descendants(pid, all)) {
            const QString &name = all[child].name;
            if (kOnTheWay.contains(name))
                continue;
            const auto before = seen.constFind(child);
            const qint64 since = before != seen.cend() && before->first == name ? before->second : clock.elapsed();
            if (clock.elapsed() - since >= 1000)
                return {true, QString()};
            below.insert(child, {name, since});
        }
        seen = below;
        QThread::msleep(200);
    }
    const QHash<qint64, ProcessInfo> all = Processes();
    for (const qint64 child : Descendants(pid, all))
        ::kill(pid_t(child), SIGKILL);
    ::kill(pid_t(pid), SIGKILL);
    return {false, QStringLiteral("El programa de correo del escritorio no ha respondido en %1 segundos").arg(timeoutSeconds)};
}

} // namespace mail
