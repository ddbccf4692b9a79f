#include "office/writer.h"

#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

namespace office {

namespace {

// Drives the Writer window of one document through UNO; arguments: pipe, document URL, command...
constexpr char UnoScript[] = R"PY(
import sys, time
import uno
from com.sun.star.beans import PropertyValue

def documento(pipe, url):
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    limite = time.time() + 45
    while True:
        try:
            ctx = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
            break
        except Exception:
            if time.time() > limite:
                raise
            time.sleep(0.3)
    desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
    while True:
        componentes = desktop.getComponents().createEnumeration()
        while componentes.hasMoreElements():
            c = componentes.nextElement()
            if hasattr(c, "getURL") and c.getURL() == url:
                return c, desktop
        if time.time() > limite:
            raise RuntimeError("documento no abierto")
        time.sleep(0.3)

def propiedad(nombre, valor):
    p = PropertyValue()
    p.Name = nombre
    p.Value = valor
    return p

pipe, url, orden = sys.argv[1], sys.argv[2], sys.argv[3]
doc, desktop = documento(pipe, url)
if orden == "texto":
    cursor = doc.getCurrentController().getViewCursor()
    cursor.setString(sys.argv[4])
    cursor.collapseToEnd()
elif orden == "orientacion":
    cursor = doc.getCurrentController().getViewCursor()
    estilo = doc.getStyleFamilies().getByName("PageStyles").getByName(cursor.PageStyleName)
    apaisada = sys.argv[4] == "1"
    if estilo.IsLandscape != apaisada:
        ancho, alto = estilo.Width, estilo.Height
        estilo.IsLandscape = apaisada
        estilo.Width, estilo.Height = alto, ancho
elif orden == "guardar":
    doc.storeToURL(uno.systemPathToFileUrl(sys.argv[4]), (propiedad("FilterName", "MS Word 2007 XML"),))
elif orden == "cerrar":
    doc.close(True)
    # The profile is this session's own: with no document left, Writer has nothing more to do.
    if not desktop.getComponents().createEnumeration().hasMoreElements():
        desktop.terminate()
)PY";

QTemporaryDir *Folder()
{
    static std::unique_ptr<QTemporaryDir> folder;
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/quorvante-docs-XXXXXX"));
        if (!folder->isValid())
            folder.reset();
    }
    return folder.get();
}

QString NewProfile()
{
    const QString folder = PrivateFolder();
    if (folder.isEmpty())
        throw Error(QStringLiteral("No se ha podido crear la carpeta temporal de los documentos"));
    const QString profile = folder + QStringLiteral("/perfil-%1").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                                         QLatin1Char('0'));
    QDir().mkpath(profile);
    return profile;
}

QString ProfileArgument(const QString &profile)
{
    return QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(QUrl::FullyEncoded);
}

QString Filter(const QString &target)
{
    const QString extension = QFileInfo(target).suffix().toLower();
    if (extension == QLatin1String("pdf"))
        return QStringLiteral("pdf:writer_pdf_Export");
    if (extension == QLatin1String("docx"))
        return QStringLiteral("docx:MS Word 2007 XML");
    if (extension == QLatin1String("doc"))
        return QStringLiteral("doc:MS Word 97");
    throw Error(QStringLiteral("Formato de documento no admitido: %1").arg(extension));
}

QString ScriptFile()
{
    static QString path;
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        const QString file = PrivateFile(QStringLiteral("uno"), QStringLiteral("py"));
        QFile f(file);
        if (file.isEmpty() || !f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(UnoScript) < 0)
            throw Error(QStringLiteral("No se ha podido preparar la comunicación con LibreOffice Writer"));
        path = file;
    }
    return path;
}

// Writer outlives this call: it gets no standard input or output of ours, which it would hold open.
bool StartDetached(const QString &program, const QStringList &arguments, qint64 *pid = nullptr)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached(pid);
}

} // namespace

QString PrivateFolder()
{
    QTemporaryDir *folder = Folder();
    return folder ? folder->path() : QString();
}

QString PrivateFile(const QString &prefix, const QString &extension)
{
    const QString folder = PrivateFolder();
    if (folder.isEmpty() || prefix.contains(u'/') || extension.contains(u'/'))
        return {};
    for (int i = 0; i < 1000; ++i) {
        const QString path = QStringLiteral("%1/%2%3.%4")
                                 .arg(folder, prefix)
                                 .arg(QRandomGenerator::global()->generate() & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                                 .arg(extension);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return path;
    }
    return {};
}

QString SofficeProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

QString MissingWriterText()
{
    return QStringLiteral("No se encuentra LibreOffice Writer (paquete libreoffice-writer-nogui): "
                          "no se pueden preparar los documentos de texto.");
}

void Convert(const QString &source, const QString &target, int timeoutMs)
{
    const QString program = SofficeProgram();
    if (program.isEmpty())
        throw Error(MissingWriterText());
    const QString filter = Filter(target);
    const QString profile = NewProfile();
    const QString output = profile + QStringLiteral("/salida");
    QDir().mkpath(output);
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, {ProfileArgument(profile), QStringLiteral("--headless"), QStringLiteral("--norestore"),
                            QStringLiteral("--nolockcheck"), QStringLiteral("--convert-to"), filter,
                            QStringLiteral("--outdir"), output, source});
    const bool started = process.waitForStarted(20000);
    const bool finished = started && process.waitForFinished(timeoutMs);
    if (!finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    const QString produced = output + u'/' + QFileInfo(source).completeBaseName() + u'.' + QFileInfo(target).suffix();
    const bool ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0
        && QFileInfo::exists(produced);
    if (ok) {
        QFile::remove(target);
        if (!QFile::rename(produced, target) && !QFile::copy(produced, target)) {
            QDir(profile).removeRecursively();
            throw Error(QStringLiteral("No se ha podido escribir el documento %1").arg(target));
        }
    }
    QDir(profile).removeRecursively();
    if (!started)
        throw Error(MissingWriterText());
    if (!finished)
        throw Error(QStringLiteral("LibreOffice no ha terminado de convertir el documento en %1 segundos")
                        .arg(timeoutMs / 1000));
    if (!ok)
        throw Error(QStringLiteral("LibreOffice no ha podido convertir el documento %1").arg(source));
}

WriterSession::WriterSession(const QString &file, bool headless) : file_(QFileInfo(file).absoluteFilePath())
{
    const QString program = SofficeProgram();
    if (program.isEmpty())
        throw Error(MissingWriterText());
    const QString profile = NewProfile();
    pipe_ = QStringLiteral("quorvante-%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    QStringList arguments = {ProfileArgument(profile), QStringLiteral("--norestore"), QStringLiteral("--nolockcheck"),
                             QStringLiteral("--nologo"), QStringLiteral("--writer"),
                             QStringLiteral("--accept=pipe,name=%1;urp;StarOffice.ComponentContext").arg(pipe_), file_};
    if (headless)
        arguments.prepend(QStringLiteral("--headless"));
    if (!StartDetached(program, arguments, &pid_))
        throw Error(MissingWriterText());
}

void WriterSession::Run(const QStringList &arguments, int timeoutMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("/usr/bin/python3"),
                  QStringList{ScriptFile(), pipe_, QUrl::fromLocalFile(file_).toString(QUrl::FullyEncoded)} + arguments);
    const bool finished = process.waitForStarted(10000) && process.waitForFinished(timeoutMs);
    if (!finished) {
        process.kill();
        process.waitForFinished(5000);
        throw Error(QStringLiteral("LibreOffice Writer no responde"));
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw Error(QStringLiteral("LibreOffice Writer no ha podido completar la orden (paquete python3-uno)"));
}

void WriterSession::TypeText(const QString &text)
{
    Run({QStringLiteral("texto"), text});
}

void WriterSession::SetLandscape(bool landscape)
{
    Run({QStringLiteral("orientacion"), landscape ? QStringLiteral("1") : QStringLiteral("0")});
}

void WriterSession::StoreDocx(const QString &target)
{
    Run({QStringLiteral("guardar"), QFileInfo(target).absoluteFilePath()});
}

void WriterSession::Close()
{
    Run({QStringLiteral("cerrar")});
    // Writer leaves once its last document is closed; its profile folder is free only then.
    QElapsedTimer espera;
    espera.start();
    while (pid_ > 0 && QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid_)) && espera.elapsed() < 15000) {
        QThread::msleep(50);
        QCoreApplication::processEvents();
    }
}

bool ShowInWriter(const QString &file)
{
    const QString program = SofficeProgram();
    if (program.isEmpty())
        return false;
    try {
        return StartDetached(program, {ProfileArgument(NewProfile()), QStringLiteral("--norestore"),
                                       QStringLiteral("--nolockcheck"), QStringLiteral("--writer"), file});
    } catch (const Error &) {
        return false;
    }
}

} // namespace office
