#pragma once
// A ribbon: tabs of captioned groups holding buttons, drop-down menus and small widgets, a tab-area
// toolbar, and an application button that opens a backstage view of pages.

#include <QFrame>
#include <QMap>
#include <QWidget>

class QAction;
class QBoxLayout;
class QGridLayout;
class QLabel;
class QListWidget;
class QMenu;
class QStackedWidget;
class QTabWidget;
class QToolBar;
class QToolButton;

namespace ui {

// One group of a tab: its items above its caption (none for an untitled group). It shows them at
// one of three sizes, which its tab chooses to fit the width it has: large buttons with the icon
// over a caption of up to two lines, small buttons with the icon beside the caption in columns of
// four, or one button that drops every item down.
class RibbonGroup : public QFrame
{
    Q_OBJECT
public:
    enum class Size { Large, Small, Collapsed };
    RibbonGroup(const QString &caption, QWidget *parent);

    const QString &Caption() const { return caption_; }
    // A button for the action; the large one is returned.
    QToolButton *AddButton(QAction *action);
    // A button that drops the menu down; added on first use, found by caption afterwards. Its icon
    // is the menu's (QMenu::setIcon), and it is disabled while every item of the menu is.
    QMenu *Menu(const QString &caption);
    // The large button of that menu; the menu is its default action's.
    QToolButton *MenuButton(const QString &caption) const;
    // A captioned widget (a combo). It stays at its own size: the group then never collapses.
    void AddWidget(const QString &caption, QWidget *widget);

    Size CurrentSize() const { return size_; }
    void SetSize(Size size);
    // The width the group takes at that size, and the height it needs at the tallest.
    int WidthAt(Size size) const;
    int Height() const;
    // A titled group of buttons and menus only: the caption names the one button left.
    bool CanCollapse() const;
    // The one button of the collapsed group; it drops every item down.
    QToolButton *CollapsedButton() const { return collapsed_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QToolButton *addSmall(QAction *action);
    void watch(QMenu *menu);

    QString caption_;
    Size size_ = Size::Large;
    QWidget *large_;
    QBoxLayout *largeRow_;
    QWidget *small_;
    QGridLayout *smallGrid_;
    int smallCount_ = 0;
    QWidget *widgets_;
    QBoxLayout *widgetsRow_;
    QToolButton *collapsed_;
    QMenu *collapsedMenu_;
    QLabel *label_;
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
    // Sizes the groups to the width: large ones become small where that is narrower, the widest
    // first, then groups collapse from the last one back, until the tab fits; room left over then
    // goes back to the first groups. Only a tab too wide even then scrolls.
    void Fit(int width);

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

    // A page of items under a heading; AddItem puts one in it (its icon is set on the button returned).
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
    int tabHeight_;
};

} // namespace ui
