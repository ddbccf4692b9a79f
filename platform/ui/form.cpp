#include "ui/form.h"

#include <algorithm>
#include <unordered_set>

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QScreen>

#include "ui/errors.h"

namespace ui {

namespace {

// What a window manager adds around a window, when the window's own frame is not known yet (before
// it is first mapped): borders of 6 and a title bar of 28.
constexpr QMargins kUnknownFrame{6, 28, 6, 6};

// Moves a window that stands partly off its screen to lie on it, its title bar first.
void KeepOnScreen(QWidget &window)
{
    const QScreen *display = window.screen();
    if (!display)
        return;
    // A window whose title bar is above the screen's top cannot be dragged back by it: centred on
    // a taller parent, or put there by hand, it comes down (and in from the sides) as far as needed.
    const QRect area = display->availableGeometry();
    const QRect frame = window.frameGeometry();
    // Before the window manager has framed it, the position given is the client's: room is left
    // above it for the title bar the manager will add, or the bar would stand above the screen.
    const QMargins room = frame == window.geometry() ? kUnknownFrame : QMargins();
    QPoint target = frame.topLeft();
    target.setX(std::max(area.left() + room.left(),
                         std::min(frame.left(), area.left() + area.width() - frame.width() - room.right())));
    target.setY(std::max(area.top() + room.top(),
                         std::min(frame.top(), area.top() + area.height() - frame.height() - room.bottom())));
    if (target != frame.topLeft())
        window.move(target);
}

// The blocks operator new gave to windows not constructed yet. A set, not the last block: the
// arguments of `new A(new B)` are made after A's block is taken and before A is constructed.
std::unordered_set<const void *> &BlocksBeingBuilt()
{
    static std::unordered_set<const void *> blocks;
    return blocks;
}

// Shrinks a window taller than what is left of its screen around its frame, as far as its layout
// allows: a window manager that centres it would put its title bar above the screen. (Too wide, it
// is only moved in from the sides.)
void FitOnScreen(QWidget &window)
{
    const QScreen *display = window.screen();
    if (!display || (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QRect area = display->availableGeometry();
    const QRect frame = window.frameGeometry(), client = window.geometry();
    const QMargins margins = frame == client ? kUnknownFrame
                                             : QMargins(client.left() - frame.left(), client.top() - frame.top(),
                                                        frame.right() - client.right(), frame.bottom() - client.bottom());
    const int room = area.height() - margins.top() - margins.bottom();
    const int least = std::max(window.minimumSizeHint().height(), window.minimumHeight());
    const int fitted = std::max(std::min(window.height(), room), least);
    if (fitted != window.height())
        window.resize(window.width(), fitted);
}

// Brings a title bar that stands above the screen's top down onto it, the rest as it was.
bool KeepTitleOnScreen(QWidget &window)
{
    const QScreen *display = window.screen();
    if (!display)
        return false;
    const int top = display->availableGeometry().top();
    const QRect frame = window.frameGeometry();
    if (frame.top() >= top)
        return false;
    window.move(frame.left(), top);
    return true;
}

} // namespace

void *Form::operator new(std::size_t size)
{
    void *memory = ::operator new(size);
    BlocksBeingBuilt().insert(memory);
    return memory;
}

void Form::operator delete(void *memory) noexcept
{
    // A constructor that threw leaves its block behind.
    BlocksBeingBuilt().erase(memory);
    ::operator delete(memory);
}

// A window of a class whose first base is not Form has another address than its block: it counts as
// not made with new, and is left to its owner (a leak at worst, never a double free).
Form::Form(QWidget *parent) : QDialog(parent), onHeap_(BlocksBeingBuilt().erase(this) > 0)
{
    // Through the application: a key pressed in any control of this window reaches the window first.
    qApp->installEventFilter(this);
}

Form::~Form()
{
    qApp->removeEventFilter(this);
}

void Form::reject() { close(); }

void Form::keepIfNotOnHeap()
{
    if (!onHeap_)
        setAttribute(Qt::WA_DeleteOnClose, false);
}

int Form::exec()
{
    // QDialog::exec deletes a window that frees itself once the run ends.
    keepIfNotOnHeap();
    return QDialog::exec();
}

void Form::showEvent(QShowEvent *event)
{
    // Wide enough for its caption as well as for its fields: the window manager cuts a title that
    // does not fit, room for its buttons included.
    const int titleWidth = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(windowTitle()) + 160;
    if (!event->spontaneous() && width() < titleWidth) {
        setMinimumWidth(std::max(minimumWidth(), titleWidth));
        resize(titleWidth, height());
    }
    if (!event->spontaneous() && isWindow())
        FitOnScreen(*this);
    QDialog::showEvent(event);
    if (!event->spontaneous() && isWindow()) {
        KeepOnScreen(*this);
        titleMoves_ = 0;
    }
    if (!event->spontaneous() && OnShow)
        Guarded(OnShow);
}


void Form::closeEvent(QCloseEvent *event)
{
    bool canClose = true;
    if (OnCloseQuery && !Guarded([&] { OnCloseQuery(canClose); }))
        canClose = false;
    if (!canClose) {
        event->ignore();
        return;
    }
    if (OnClose)
        Guarded(OnClose);
    keepIfNotOnHeap();
    event->accept();
    // Ends a modal run; the plain close that follows hides (and frees when asked).
    QDialog::done(result());
}

void Form::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && OnActivate)
        Guarded(OnActivate);
}

void Form::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    // The window manager learns the frame only once the window is mapped, and may then put a tall
    // window's title bar above the screen, where it cannot be dragged back. Twice at most, so that a
    // manager that insists is not fought for ever.
    if (isWindow() && isVisible() && titleMoves_ < 2 && KeepTitleOnScreen(*this))
        ++titleMoves_;
}

bool Form::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !KeyPreview || !OnKeyDown || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (widget->window() != this)
        return false;
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    int key = keyEvent->key();
    Guarded([&] { OnKeyDown(key, keyEvent->modifiers()); });
    return key == 0;
}

} // namespace ui
