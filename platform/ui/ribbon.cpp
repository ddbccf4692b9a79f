/*
 * Builds a tabbed ribbon whose groups change form with the width they get. Each action or menu put
 * in a group gets a large button, a small one and an entry in the collapsed drop-down, all on one
 * shared QAction, and SetSize picks which form shows. A resize of a tab's scroll area calls
 * RibbonTab::Fit, which compares WidthAt across the groups and then applies the sizes. Backstage
 * looks up what a list row does by its number and reports through closed that the user left.
 */
#include "ui/ribbon.h"

#include <algorithm>
#include <climits>

#include <QAction>
#include <QActionEvent>
#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include "ui/icons.h"

namespace ui {

namespace {

// Four rows of small buttons: a group of fifteen long captions then fits a 1366-pixel screen.
constexpr int kSmallRows = 4;
// Used for the tab layout's margins and again in the fixed tab height; the two must agree, or the
// groups no longer fit that height exactly.
constexpr int kTabMargin = 2;

// The caption split into two lines of the most even width, as a large button shows it.
QString TwoLines(const QString &text, const QFontMetrics &metrics)
{
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < 2)
        return text;
    QString best;
    int bestWidth = INT_MAX;
    // Tries each gap between words and keeps the cut whose wider line is narrowest. With words 30,
    // 20 and 60 wide and spaces of 5, the cuts give max(30, 85) = 85 and max(55, 60) = 60, so the
    // second wins.
    for (qsizetype cut = 1; cut < words.size(); ++cut) {
        const QString first = words.mid(0, cut).join(QLatin1Char(' '));
        const QString second = words.mid(cut).join(QLatin1Char(' '));
        const int width = std::max(metrics.horizontalAdvance(first), metrics.horizontalAdvance(second));
        if (width < bestWidth) {
            bestWidth = width;
            best = first + QLatin1Char('\n') + second;
        }
    }
    return best;
}

// A large button: the icon over the action's caption wrapped into two lines, which keeps a long
// caption about half as wide.
class LargeButton : public QToolButton
{
public:
    explicit LargeButton(QWidget *parent) : QToolButton(parent)
    {
        setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        setAutoRaise(true);
        setIconSize(QSize(32, 32));
        setMinimumHeight(64);
        setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    }
    // Use this rather than setDefaultAction alone: wrap reads the caption that setDefaultAction
    // has just put in text(), so the two go in this order.
    void SetAction(QAction *action)
    {
        setDefaultAction(action);
        wrap();
    }

protected:
    void actionEvent(QActionEvent *event) override
    {
        QToolButton::actionEvent(event);
        // The base takes the action's caption again on every change.
        if (event->type() == QEvent::ActionChanged && event->action() == defaultAction())
            wrap();
    }

private:
    void wrap() { setText(TwoLines(text(), fontMetrics())); }
};

QToolButton *SmallButton(QWidget *parent, QAction *action)
{
    auto *b = new QToolButton(parent);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    b->setIconSize(QSize(16, 16));
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    b->setDefaultAction(action);
    return b;
}

// A menu's action follows its items: enabled while any of them is.
void FollowItems(QMenu *menu)
{
    bool any = false;
    // Separators do not count, and an empty menu ends up disabled.
    for (const QAction *a : menu->actions())
        any = any || (a->isEnabled() && !a->isSeparator());
    menu->menuAction()->setEnabled(any);
}

} // namespace

// Builds all three forms in one row and hides the small and collapsed ones, which matches the
// initial size_ of Large. Later size changes just switch visibility.
RibbonGroup::RibbonGroup(const QString &caption, QWidget *parent) : QFrame(parent), caption_(caption)
{
    setFrameShape(QFrame::StyledPanel);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 2, 4, 2);
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setSpacing(2);
    column->addLayout(row, 1);

    large_ = new QWidget(this);
    largeRow_ = new QHBoxLayout(large_);
    largeRow_->setContentsMargins(0, 0, 0, 0);
    largeRow_->setSpacing(2);
    row->addWidget(large_);

    small_ = new QWidget(this);
    smallGrid_ = new QGridLayout(small_);
    smallGrid_->setContentsMargins(0, 0, 0, 0);
    smallGrid_->setSpacing(0);
    smallGrid_->setHorizontalSpacing(2);
    small_->hide();
    row->addWidget(small_);

    collapsedMenu_ = new QMenu(caption, this);
    watch(collapsedMenu_);
    auto *collapsed = new LargeButton(this);
    collapsed->SetAction(collapsedMenu_->menuAction());
    collapsed->setPopupMode(QToolButton::InstantPopup);
    collapsed->hide();
    collapsed_ = collapsed;
    row->addWidget(collapsed_);

    widgets_ = new QWidget(this);
    widgetsRow_ = new QHBoxLayout(widgets_);
    widgetsRow_->setContentsMargins(0, 0, 0, 0);
    widgets_->hide();
    row->addWidget(widgets_);

    label_ = new QLabel(caption, this);
    label_->setAlignment(Qt::AlignHCenter);
    label_->setVisible(!caption.isEmpty());
    column->addWidget(label_);
}

// Fills the grid column by column: counting from 0, item 3 goes to row 3 of column 0 and item 4 to
// row 0 of column 1.
QToolButton *RibbonGroup::addSmall(QAction *action)
{
    QToolButton *b = SmallButton(small_, action);
    smallGrid_->addWidget(b, smallCount_ % kSmallRows, smallCount_ / kSmallRows);
    ++smallCount_;
    return b;
}

// Fills all three forms at once, so SetSize can switch at any time. What a caller sets on the
// returned button, rather than on the action, does not reach the small one.
QToolButton *RibbonGroup::AddButton(QAction *action)
{
    auto *b = new LargeButton(large_);
    b->SetAction(action);
    largeRow_->addWidget(b);
    addSmall(action);
    collapsedMenu_->addAction(action);
    return b;
}

QMenu *RibbonGroup::Menu(const QString &caption)
{
    if (QToolButton *b = menus_.value(caption))
        return b->defaultAction()->menu<QMenu *>();
    auto *menu = new QMenu(caption, this);
    watch(menu);
    // No event has come from the new menu yet, so its state is set by hand: without items it
    // starts disabled, and the first enabled item turns it on through eventFilter.
    FollowItems(menu);
    // The menu's own action on each button (not setMenu as well, which would drop it again): the
    // buttons then follow its icon and enabled state.
    auto *b = new LargeButton(large_);
    b->SetAction(menu->menuAction());
    b->setPopupMode(QToolButton::InstantPopup);
    largeRow_->addWidget(b);
    addSmall(menu->menuAction())->setPopupMode(QToolButton::InstantPopup);
    collapsedMenu_->addMenu(menu);
    menus_.insert(caption, b);
    return menu;
}

QToolButton *RibbonGroup::MenuButton(const QString &caption) const { return menus_.value(caption); }

// The widget is reparented into this group and stands beside the large or small buttons. It also
// fills widgetsRow_, which CanCollapse tests.
void RibbonGroup::AddWidget(const QString &caption, QWidget *widget)
{
    auto *box = new QVBoxLayout;
    box->addStretch();
    box->addWidget(new QLabel(caption, widgets_));
    widget->setParent(widgets_);
    box->addWidget(widget);
    box->addStretch();
    widgetsRow_->addLayout(box);
    widgets_->show();
}

void RibbonGroup::watch(QMenu *menu) { menu->installEventFilter(this); }

// A submenu's change travels upwards: FollowItems alters its menuAction, which is an item of
// collapsedMenu_, so that menu gets ActionChanged and is checked in turn. The menus still receive
// the events themselves.
bool RibbonGroup::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::ActionAdded || type == QEvent::ActionChanged || type == QEvent::ActionRemoved)
        if (auto *menu = qobject_cast<QMenu *>(watched)) {
            FollowItems(menu);
            // The collapsed group shows its first item's icon, once that item has one.
            if (menu == collapsedMenu_ && collapsedMenu_->icon().isNull() && !menu->actions().isEmpty())
                collapsedMenu_->setIcon(menu->actions().first()->icon());
        }
    return QFrame::eventFilter(watched, event);
}

bool RibbonGroup::CanCollapse() const { return !caption_.isEmpty() && widgetsRow_->isEmpty(); }

// Takes the taller of the large and small forms whichever is shown. The column's spacing is 0, so
// no gap is added above the caption.
int RibbonGroup::Height() const
{
    const int items = std::max(large_->sizeHint().height(), small_->sizeHint().height());
    const QMargins frame = contentsMargins();
    const QMargins inner = layout()->contentsMargins();
    return items + label_->sizeHint().height() + frame.top() + frame.bottom() + inner.top() + inner.bottom();
}

// Works from size hints, so Fit can ask about sizes the group is not showing. A Collapsed request
// for a group that cannot collapse gets the Small width, matching what SetSize would show.
int RibbonGroup::WidthAt(Size size) const
{
    int content = 0;
    if (size == Size::Collapsed && CanCollapse())
        content = collapsed_->sizeHint().width();
    else {
        content = (size == Size::Large ? large_ : small_)->sizeHint().width();
        if (!widgetsRow_->isEmpty())
            content += layout()->spacing() + widgets_->sizeHint().width();
        if (!caption_.isEmpty())
            content = std::max(content, label_->sizeHint().width());
    }
    const QMargins frame = contentsMargins();
    const QMargins inner = layout()->contentsMargins();
    return content + frame.left() + frame.right() + inner.left() + inner.right();
}

void RibbonGroup::SetSize(Size size)
{
    // The size really shown is what goes into size_, so CurrentSize returns Small after a refused
    // collapse.
    if (size == Size::Collapsed && !CanCollapse())
        size = Size::Small;
    size_ = size;
    large_->setVisible(size == Size::Large);
    small_->setVisible(size == Size::Small);
    collapsed_->setVisible(size == Size::Collapsed);
    widgets_->setVisible(size != Size::Collapsed && !widgetsRow_->isEmpty());
    label_->setVisible(size != Size::Collapsed && !caption_.isEmpty());
}

RibbonTab::RibbonTab(QWidget *parent) : QWidget(parent)
{
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(kTabMargin, kTabMargin, kTabMargin, kTabMargin);
    layout_->addStretch();
}

// Calls with an empty caption share one untitled group. A new group stays large until the next
// Fit.
RibbonGroup *RibbonTab::Group(const QString &caption)
{
    for (RibbonGroup *g : groups_)
        if (g->Caption() == caption)
            return g;
    auto *g = new RibbonGroup(caption, this);
    layout_->insertWidget(layout_->count() - 1, g);    // before the closing stretch
    groups_.append(g);
    return g;
}

// Sizes are tried in a list and applied at the end. Say margins and spacing take 10, A is
// 200/120/60 wide (large/small/collapsed), B is 300/250/50 and the width is 300. All large needs
// 510; B small gives 460, A small 380, B collapsed 180. Then A returns to large at 260, while B
// fits neither at large (510) nor at small (460) and stays collapsed.
void RibbonTab::Fit(int width)
{
    using Size = RibbonGroup::Size;
    // Starts from all large, not from the current sizes, so a width gives the same result whether
    // the window grew or shrank.
    QList<Size> sizes(groups_.size(), Size::Large);
    const QMargins m = layout_->contentsMargins();
    const auto total = [&] {
        int sum = m.left() + m.right() + layout_->spacing() * int(std::max<qsizetype>(0, groups_.size() - 1));
        for (qsizetype i = 0; i < groups_.size(); ++i)
            sum += groups_[i]->WidthAt(sizes[i]);
        return sum;
    };
    // The widest group first: it frees the most room, and the small groups beside it keep their
    // large buttons. Equal widths go from the last group back.
    QList<qsizetype> order;
    for (qsizetype i = groups_.size() - 1; i >= 0; --i)
        order << i;
    std::stable_sort(order.begin(), order.end(), [this](qsizetype a, qsizetype b) {
        return groups_[a]->WidthAt(Size::Large) > groups_[b]->WidthAt(Size::Large);
    });
    for (qsizetype k = 0; k < order.size() && total() > width; ++k)
        if (groups_[order[k]]->WidthAt(Size::Small) < groups_[order[k]]->WidthAt(Size::Large))
            sizes[order[k]] = Size::Small;
    // Then from the last group back, each into one drop-down.
    for (qsizetype i = groups_.size() - 1; i >= 0 && total() > width; --i)
        if (groups_[i]->CanCollapse() && groups_[i]->WidthAt(Size::Collapsed) < groups_[i]->WidthAt(sizes[i]))
            sizes[i] = Size::Collapsed;
    // Room that a later step left over goes back, to the first groups first: the small group next
    // to a collapsed large one shows its buttons again.
    for (qsizetype i = 0; i < groups_.size(); ++i)
        for (const Size larger : {Size::Large, Size::Small}) {
            // Relies on the enum's order, Large before Small before Collapsed: a small group is
            // tried only at Large, a collapsed one at Large and then Small.
            if (larger >= sizes[i])
                break;
            const Size before = sizes[i];
            sizes[i] = larger;
            if (total() <= width)
                break;
            sizes[i] = before;
        }
    for (qsizetype i = 0; i < groups_.size(); ++i)
        if (groups_[i]->CurrentSize() != sizes[i])
            groups_[i]->SetSize(sizes[i]);
}

namespace {

// The scroll area of a tab: each new width sizes the tab's groups first.
class TabScroll : public QScrollArea
{
public:
    explicit TabScroll(QWidget *parent) : QScrollArea(parent) {}
    RibbonTab *tab = nullptr;

protected:
    // The groups are sized before the base handles the event, so that it works with their new
    // widths. Resizes that come before Ribbon::Tab has set the pointer go to the base alone.
    void resizeEvent(QResizeEvent *event) override
    {
        if (tab)
            tab->Fit(event->size().width());
        QScrollArea::resizeEvent(event);
    }
};

} // namespace

Backstage::Backstage(QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    auto *back = new QToolButton(this);
    back->setIcon(ThemeIcon(QStringLiteral("go-previous")));
    back->setText(QStringLiteral("←"));
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, &Backstage::closed);
    left->addWidget(back);
    list_ = new QListWidget(this);
    list_->setFixedWidth(220);
    left->addWidget(list_);
    row->addLayout(left);
    pages_ = new QStackedWidget(this);
    row->addWidget(pages_, 1);
    // A click, not a change of current row: the same command can be chosen twice running, and
    // ChoosePage, which sets the current item itself, does not run pageChosen twice.
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { pageChosen(list_->row(item)); });
}

QWidget *Backstage::AddPage(const QString &title, const QString &heading)
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    auto *label = new QLabel(heading, page);
    QFont f = label->font();
    f.setPointSizeF(f.pointSizeF() * 1.6);
    label->setFont(f);
    column->addWidget(label);
    column->addStretch();
    AddContentPage(title, page);
    return page;
}

// The page must come from AddPage: its layout is cast to QVBoxLayout unchecked, and the item goes
// in before its closing stretch.
QToolButton *Backstage::AddItem(QWidget *page, const QString &caption, const QString &description)
{
    auto *b = new QToolButton(page);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setIconSize(QSize(32, 32));
    b->setAutoRaise(true);
    b->setText(caption + QLatin1Char('\n') + description);
    // At its own width, on the left of the page.
    b->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // Connected before the button is returned, so closed goes out before a handler that the caller
    // connects to the same click.
    connect(b, &QToolButton::clicked, this, &Backstage::closed);
    auto *column = static_cast<QVBoxLayout *>(page->layout());
    column->insertWidget(column->count() - 1, b);
    return b;
}

void Backstage::AddContentPage(const QString &title, QWidget *content)
{
    // The count is the row the title is about to get, so it is read before addItem. Rows and stack
    // indexes differ once there are commands: content, command, content puts stack pages 0 and 1
    // at rows 0 and 2.
    contents_.insert(list_->count(), pages_->addWidget(content));
    list_->addItem(title);
    if (list_->count() == 1 || pages_->count() == 1)
        pages_->setCurrentWidget(content);
}

void Backstage::AddCommandPage(const QString &title, QAction *action)
{
    commands_.insert(list_->count(), action);
    list_->addItem(title);
}

QStringList Backstage::PageTitles() const
{
    QStringList titles;
    for (int i = 0; i < list_->count(); ++i)
        titles << list_->item(i)->text();
    return titles;
}

bool Backstage::ChoosePage(const QString &title)
{
    const auto found = list_->findItems(title, Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    list_->setCurrentItem(found.first());
    pageChosen(list_->row(found.first()));
    return true;
}

// Null for an unknown title and also for a command page, which has no entry in contents_.
QWidget *Backstage::Page(const QString &title) const
{
    const auto found = list_->findItems(title, Qt::MatchExactly);
    if (found.isEmpty() || !contents_.contains(list_->row(found.first())))
        return nullptr;
    return pages_->widget(contents_.value(list_->row(found.first())));
}

void Backstage::pageChosen(int row)
{
    if (QAction *command = commands_.value(row)) {
        // closed goes out first, so the host can put its work area back before the command runs.
        emit closed();
        command->trigger();
        return;
    }
    if (contents_.contains(row))
        pages_->setCurrentIndex(contents_.value(row));
}

void Backstage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        emit closed();
        return;
    }
    QWidget::keyPressEvent(event);
}

Ribbon::Ribbon(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    tabs_ = new QTabWidget(this);
    tabs_->setDocumentMode(true);
    tabs_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    column->addWidget(tabs_);

    applicationButton_ = new QToolButton(tabs_);
    applicationButton_->setText(QStringLiteral("Archivo"));
    applicationButton_->setAutoRaise(true);
    tabs_->setCornerWidget(applicationButton_, Qt::TopLeftCorner);
    connect(applicationButton_, &QToolButton::clicked, this, &Ribbon::backstageRequested);

    tabArea_ = new QToolBar(tabs_);
    tabArea_->setIconSize(QSize(16, 16));
    tabs_->setCornerWidget(tabArea_, Qt::TopRightCorner);

    // The tallest a group can be in this font: four small buttons or a large one of two lines.
    // Its buttons need an icon of some kind: a button without one is laid out as text only.
    QPixmap blank(32, 32);
    blank.fill(Qt::transparent);
    // A group used just for measuring; its buttons and actions are its children and go with it.
    // kSmallRows buttons fill one grid column, and more would start another column without adding
    // height.
    RibbonGroup probe(QStringLiteral("Xg"), nullptr);
    for (int i = 0; i < kSmallRows; ++i)
        probe.AddButton(new QAction(QIcon(blank), QStringLiteral("Xg Xg"), &probe));
    tabHeight_ = probe.Height() + 2 * kTabMargin;

    backstage_ = new Backstage;
    backstage_->setParent(this);
    backstage_->hide();
}

RibbonTab *Ribbon::Tab(const QString &caption)
{
    // Pages of tabs_ must be the TabScroll made below, since the cast is unchecked; another widget
    // added through Tabs() under the same caption would break this lookup.
    for (int i = 0; i < tabs_->count(); ++i)
        if (tabs_->tabText(i) == caption)
            return static_cast<TabScroll *>(tabs_->widget(i))->tab;
    auto *scroll = new TabScroll(tabs_);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedHeight(tabHeight_);
    auto *tab = new RibbonTab(scroll);
    scroll->setWidget(tab);
    scroll->tab = tab;
    tabs_->addTab(scroll, caption);
    return tab;
}

QStringList Ribbon::TabCaptions() const
{
    QStringList captions;
    for (int i = 0; i < tabs_->count(); ++i)
        captions << tabs_->tabText(i);
    return captions;
}

} // namespace ui
