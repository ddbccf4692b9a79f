#include "mail/desktop.h"

#include <QProcess>
#include <QStandardPaths>

namespace mail {

namespace {

const QString kNoMailProgram = QStringLiteral("No hay ningún programa de correo configurado en el escritorio");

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
    // Arguments go to the program as they are, never through a shell.
    // xdg-email refuses an option with an empty value.
    QStringList arguments{QStringLiteral("--utf8"), QStringLiteral("--to"), to};
    if (!subject.isEmpty())
        arguments << QStringLiteral("--subject") << subject;
    if (!body.isEmpty())
        arguments << QStringLiteral("--body") << body;
    for (const QString &file : attachments)
        arguments << QStringLiteral("--attach") << file;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("xdg-email"), arguments);
    if (!process.waitForStarted(10000))
        return {false, kNoMailProgram};
    if (!process.waitForFinished(timeoutSeconds * 1000)) {
        process.kill();
        process.waitForFinished();
        return {false, QStringLiteral("El programa de correo del escritorio no ha respondido en %1 segundos").arg(timeoutSeconds)};
    }
    switch (process.exitCode()) {
    case 0:
        return {true, QString()};
    case 2:
        return {false, QStringLiteral("Falta un fichero adjunto: %1").arg(QString::fromLocal8Bit(process.readAll()).trimmed())};
    case 3:
        return {false, kNoMailProgram};
    default:
        return {false, QStringLiteral("El programa de correo del escritorio no ha podido abrir el mensaje")};
    }
}

} // namespace mail
