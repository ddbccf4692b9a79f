#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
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

TEST(ShellOpen, HandsTheDesktopTheUrl)
{
    Recorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &recorder, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");

    EXPECT_TRUE(sys::ShellOpen(QStringLiteral("mailto:ana@example.com")));
    EXPECT_TRUE(sys::ShellOpen(QStringLiteral("/tmp/recibos.xlsx")));
    EXPECT_FALSE(sys::ShellOpen(QString()));   // a blank address opens nothing

    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(recorder.opened.size(), 2);
    EXPECT_EQ(recorder.opened[0], QUrl(QStringLiteral("mailto:ana@example.com")));
    EXPECT_EQ(recorder.opened[1], QUrl::fromLocalFile(QStringLiteral("/tmp/recibos.xlsx")));
}

#include "shellopen_test.moc"
