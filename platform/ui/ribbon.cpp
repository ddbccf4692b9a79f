#include "ui/ribbon.h"

#include <QAction>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace ui {

namespace {

constexpr int AltoFicha = 112;

QToolButton *LargeButton(QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setIconSize(QSize(32, 32));
    b->setMinimumHeight(64);
    // Never narrower than its caption: a tab too wide for the window scrolls instead.
    b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    return b;
}

} // namespace

RibbonGroup::RibbonGroup(const QString &caption, QWidget *parent) : QFrame(parent), caption_(caption)
{
    setFrameShape(QFrame::StyledPanel);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 2, 4, 2);
    column->setSpacing(0);
    items_ = new QHBoxLayout;
    items_->setSpacing(2);
    column->addLayout(items_, 1);
    auto *label = new QLabel(caption, this);
    label->setAlignment(Qt::AlignHCenter);
    label->setEnabled(false);        // drawn in the palette's muted text colour
    label->setVisible(!caption.isEmpty());
    column->addWidget(label);
}

QToolButton *RibbonGroup::AddButton(QAction *action)
{
    QToolButton *b = LargeButton(this);
    b->setDefaultAction(action);
    items_->addWidget(b);
    return b;
}

QMenu *RibbonGroup::Menu(const QString &caption)
{
    if (QToolButton *b = menus_.value(caption))
        return b->menu();
    QToolButton *b = LargeButton(this);
    b->setText(caption);
    b->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(caption, b);
    b->setMenu(menu);
    items_->addWidget(b);
    menus_.insert(caption, b);
    return menu;
}

QToolButton *RibbonGroup::MenuButton(const QString &caption) const { return menus_.value(caption); }

void RibbonGroup::AddWidget(const QString &caption, QWidget *widget)
{
    auto *box = new QVBoxLayout;
    box->addStretch();
    box->addWidget(new QLabel(caption, this));
    box->addWidget(widget);
    box->addStretch();
    items_->addLayout(box);
}

RibbonTab::RibbonTab(QWidget *parent) : QWidget(parent)
{
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(2, 2, 2, 2);
    layout_->addStretch();
}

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

Backstage::Backstage(QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    auto *back = new QToolButton(this);
    back->setIcon(QIcon::fromTheme(QStringLiteral("go-previous")));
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

QToolButton *Backstage::AddItem(QWidget *page, const QString &caption, const QString &description)
{
    auto *b = new QToolButton(page);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    b->setText(caption + QLatin1Char('\n') + description);
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(b, &QToolButton::clicked, this, &Backstage::closed);
    auto *column = static_cast<QVBoxLayout *>(page->layout());
    column->insertWidget(column->count() - 1, b);
    return b;
}

void Backstage::AddContentPage(const QString &title, QWidget *content)
{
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

    backstage_ = new Backstage;
    backstage_->setParent(this);
    backstage_->hide();
}

RibbonTab *Ribbon::Tab(const QString &caption)
{
    for (int i = 0; i < tabs_->count(); ++i)
        if (tabs_->tabText(i) == caption)
            return static_cast<RibbonTab *>(static_cast<QScrollArea *>(tabs_->widget(i))->widget());
    auto *scroll = new QScrollArea(tabs_);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedHeight(AltoFicha);
    auto *tab = new RibbonTab(scroll);
    scroll->setWidget(tab);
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
