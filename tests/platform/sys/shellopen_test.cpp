#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QObject>
#include <QUrl>

#include "sys/shellopen.h"

TEST(ShellUrl, LinksStayLinksAndTheRestAreFiles)
{
    const QString here = QDir::currentPath();
    const struct { QString target; QUrl expected; const char *why; } cases[] = {
        {"mailto:ana@example.com", QUrl("mailto:ana@example.com"), "the mail buttons of the record windows"},
        {"https://example.com/a?b=1", QUrl("https://example.com/a?b=1"), "a web page"},
        {"/tmp/recibos.xlsx", QUrl::fromLocalFile("/tmp/recibos.xlsx"), "an exported file"},
        {"/tmp/a:b/c d.pdf", QUrl::fromLocalFile("/tmp/a:b/c d.pdf"), "a colon inside an absolute path is no scheme"},
        {"informes/x.pdf", QUrl::fromLocalFile(here + "/informes/x.pdf"), "relative to the current folder"},
        {"C:\\datos", QUrl::fromLocalFile(here + "/C:\\datos"), "a drive letter is no scheme"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sys::ShellUrl(c.target), c.expected) << c.why;
}

namespace {

class Recorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace

TEST(ShellOpen, HandsLinksToTheDesktopAndFilesToTheLocalOpener)
{
    Recorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &recorder, "open");
    QStringList files;
    const auto previous = sys::LocalOpener();
    sys::LocalOpener() = [&files](const QString &path) {
        files << path;
        return !path.endsWith(QLatin1String(".ods"));
    };

    EXPECT_TRUE(sys::ShellOpen(QStringLiteral("mailto:ana@example.com")));
    EXPECT_TRUE(sys::ShellOpen(QStringLiteral("/tmp/recibos.xlsx")));
    EXPECT_FALSE(sys::ShellOpen(QStringLiteral("/tmp/sin-programa.ods"))) << "the opener's failure is the open's";
    EXPECT_FALSE(sys::ShellOpen(QString()));   // a blank address opens nothing

    sys::LocalOpener() = previous;
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    ASSERT_EQ(recorder.opened.size(), 1);
    EXPECT_EQ(recorder.opened[0], QUrl(QStringLiteral("mailto:ana@example.com")));
    EXPECT_EQ(files, QStringList({"/tmp/recibos.xlsx", "/tmp/sin-programa.ods"}));
}

TEST(ShellOpen, XdgOpensExitStatusTellsAnOpenFromNoProgram)
{
    // A stand-in xdg-open on the PATH: its exit status is what the desktop's would be.
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QByteArray path = qgetenv("PATH");
    const struct { const char *script; bool opened; const char *why; } cases[] = {
        {"exit 0", true, "the program started and returned"},
        {"exit 3", false, "xdg-open found no program for the file"},
        {nullptr, false, "no xdg-open at all"},
    };
    for (const auto &c : cases) {
        QFile::remove(bin.filePath("xdg-open"));
        if (c.script) {
            QFile script(bin.filePath("xdg-open"));
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            script.write(QByteArray("#!/bin/sh\n") + c.script + "\n");
            script.close();
            script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        qputenv("PATH", bin.path().toLocal8Bit());
        EXPECT_EQ(sys::ShellOpen(QStringLiteral("/tmp/recibos.xlsx")), c.opened) << c.why;
        qputenv("PATH", path);
    }
}

#include "shellopen_test.moc"
