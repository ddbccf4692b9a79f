/*
 * Exports a report to a temporary file and passes it to the mail composer the program has
 * installed. The composer is one shared function, set through SetMailComposer and read through
 * CurrentMailComposer; ExportForMail uses the one it is given.
 */
#include "report/mail.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "report/error.h"

namespace report {

namespace {

// A local static is built on first use, so a composer can be installed even during static
// initialisation.
MailComposer &Composer()
{
    static MailComposer composer;
    return composer;
}

} // namespace

void SetMailComposer(MailComposer composer) { Composer() = std::move(composer); }

const MailComposer &CurrentMailComposer() { return Composer(); }

QString MailFileName(const QString &reportName, const QString &templateFile, Format format)
{
    QString name = reportName.trimmed();
    if (name.isEmpty())
        name = QFileInfo(templateFile).completeBaseName();
    if (name.isEmpty())
        name = QStringLiteral("informe");
    // Applied to either source of the name: "Ventas 1/2" becomes "Ventas 1_2".
    for (QChar &c : name)
        if (c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>' || c == u'|')
            c = u'_';
    return name + Extension(format);
}

void ExportForMail(const PreparedReport &report, const QString &templateFile, Format format, const MailComposer &composer)
{
    if (!composer)
        throw Error(QStringLiteral("No hay ningún programa de correo configurado"));
    // Deleted with its contents when this scope ends, also when Export or the composer throws.
    QTemporaryDir folder;
    if (!folder.isValid())
        throw Error(QStringLiteral("No se puede crear una carpeta temporal: %1").arg(folder.errorString()));
    const QString file = QDir(folder.path()).filePath(MailFileName(report.name, templateFile, format));
    Export(report, format, file);
    composer(file);
}

} // namespace report
