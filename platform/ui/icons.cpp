#include "ui/icons.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ui {

namespace {

const QString Theme = QStringLiteral("breeze");

bool HasTheme(const QStringList &paths)
{
    for (const QString &path : paths)
        if (QFileInfo(path + QLatin1Char('/') + Theme + QStringLiteral("/index.theme")).isFile())
            return true;
    return false;
}

} // namespace

void UseIconTheme()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString &path :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory))
        if (!paths.contains(QDir::cleanPath(path)) && !paths.contains(path))
            paths << QDir::cleanPath(path);
    // Without the theme the desktop's own stays: an icon of another style beats none.
    if (!HasTheme(paths))
        return;
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(Theme);
}

QIcon ThemeIcon(const QString &name)
{
    UseIconTheme();
    return QIcon::fromTheme(name);
}

} // namespace ui
