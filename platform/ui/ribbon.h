#pragma once
// A ribbon: tabs of captioned groups holding buttons, drop-down menus and small widgets, a tab-area
// toolbar, and an application button that opens a backstage view of pages.

#include <QFrame>
#include <QMap>
#include <QWidget>

class QAction;
class QBoxLayout;
class QLabel;
class QListWidget;
class QMenu;
class QStackedWidget;
class QTabWidget;
class QToolBar;
class QToolButton;

namespace ui {

// One group of a tab: its items in a row above its caption (none for an untitled group).
class RibbonGroup : public QFrame
{
    Q_OBJECT
public:
    RibbonGroup(const QString &caption, QWidget *parent);

    const QString &Caption() const { return caption_; }
    // A large button for the action.
    QToolButton *AddButton(QAction *action);
    // A button that drops the menu down; added on first use, found by caption afterwards.
    QMenu *Menu(const QString &caption);
    QToolButton *MenuButton(const QString &caption) const;
    // A captioned widget (a combo).
    void AddWidget(const QString &caption, QWidget *widget);

private:
    QString caption_;
    QBoxLayout *items_;
    QMap<QString, QToolButton *> menus_;
};

class RibbonTab : public QWidget
{
    Q_OBJECT
public:
    explicit RibbonTab(QWidget *parent);
    // Found by caption, or added at the end.
    RibbonGroup *Group(const QString &caption);
    QList<RibbonGroup *> Groups() const { return groups_; }

private:
    QBoxLayout *layout_;
    QList<RibbonGroup *> groups_;
};

// The application button's view: a list of pages on the left, the chosen page on the right. A page
// is content (a heading and items, or any widget) or a command that runs when it is chosen.
class Backstage : public QWidget
{
    Q_OBJECT
public:
    explicit Backstage(QWidget *parent = nullptr);

    // A page of items under a heading; AddItem puts one in it.
    QWidget *AddPage(const QString &title, const QString &heading);
    QToolButton *AddItem(QWidget *page, const QString &caption, const QString &description);
    // A page showing the widget.
    void AddContentPage(const QString &title, QWidget *content);
    // A page that is a command: choosing it triggers the action.
    void AddCommandPage(const QString &title, QAction *action);

    QStringList PageTitles() const;
    // Shows the page of that title (a command page triggers instead). False when there is none.
    bool ChoosePage(const QString &title);
    QWidget *Page(const QString &title) const;

signals:
    // The user left the view (its back button, Escape, or an item or command was chosen).
    void closed();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void pageChosen(int row);

    QListWidget *list_;
    QStackedWidget *pages_;
    QMap<int, QAction *> commands_;       // list row -> command
    QMap<int, int> contents_;             // list row -> stacked page
};

class Ribbon : public QWidget
{
    Q_OBJECT
public:
    explicit Ribbon(QWidget *parent = nullptr);

    // Found by caption, or added at the end.
    RibbonTab *Tab(const QString &caption);
    QStringList TabCaptions() const;
    QTabWidget *Tabs() const { return tabs_; }
    // The small toolbar at the right of the tab row.
    QToolBar *TabAreaToolBar() const { return tabArea_; }
    QToolButton *ApplicationButton() const { return applicationButton_; }
    Backstage *BackstageView() const { return backstage_; }

signals:
    // The application button was pressed: the host shows BackstageView() in place of its work area.
    void backstageRequested();

private:
    QTabWidget *tabs_;
    QToolBar *tabArea_;
    QToolButton *applicationButton_;
    Backstage *backstage_;
};

} // namespace ui
