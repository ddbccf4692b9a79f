/*
 * Turns the owner's events into rectangles on screen and mouse actions back into times. Relayout
 * chooses the days and calls layoutPieces, which fills pieces_; painting, EventAt and EventRect
 * read that same list, and TimeAt is the way back from a point to a moment. Pieces hold indices
 * into the owner's events, so Relayout has to run after those change and before the next paint or
 * click. A drag lives in the drag fields from press to release. The view does not alter events
 * itself: it emits the owner's signals with the proposed times.
 */
#include "ui/scheduler.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QToolTip>

#include "ui/scheduler_p.h"

namespace ui {

using namespace scheduler_p;

SchedulerView::SchedulerView(Scheduler *owner) : QWidget(owner), owner_(owner)
{
    // Without tracking, move events come only while a button is held, and the cursor could not
    // change over an event or its edge.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

bool SchedulerView::timeGrid() const
{
    const auto v = owner_->view_;
    return v == SchedulerViewType::Day || v == SchedulerViewType::WorkWeek || v == SchedulerViewType::Week;
}

// How far the widget has been scrolled up under its parent: at pos().y() = -300 the visible part
// starts at 300. Views without a fixed heading give 0.
int SchedulerView::offset() const { return timeGrid() ? std::max(0, -pos().y()) : 0; }

bool SchedulerView::inHeading(const QPoint &point) const
{
    // With an offset of 300 and a heading of 44, points down to y = 343 are in the heading, the
    // corner above the ruler included.
    return timeGrid() && point.y() - offset() < headingHeight();
}

QRect SchedulerView::placed(const Piece &piece) const
{
    // Heading pieces are stored as if unscrolled and shifted when used, so scrolling needs no new
    // layout.
    return piece.heading ? piece.rect.translated(0, offset()) : piece.rect;
}

int SchedulerView::columnWidth() const
{
    // Both lower limits matter: days_ may be empty, and TimeAt divides by the result.
    return std::max(1, (width() - SchedulerRulerWidth) / std::max<int>(1, int(days_.size())));
}

int SchedulerView::headingHeight() const
{
    // One row is kept even with no heading events, which leaves a place to click for the whole
    // day. Three events on the fullest day give 22 + 3 * 18 + 4 = 80.
    std::size_t rows = 1;
    for (const QDate &d : days_)
        rows = std::max(rows, HeadingEvents(owner_->events_, d).size());
    return kDayNameHeight + int(rows) * kHeadingRow + 4;
}

// Rebuilds the days, the height and the pieces, in that order: headingHeight reads days_, and the
// pieces are placed below the heading.
void SchedulerView::Relayout()
{
    const auto v = owner_->view_;
    if (timeGrid())
        days_ = GridDays(v, owner_->selected_, owner_->work_);
    else if (v == SchedulerViewType::Month)
        days_ = MonthGrid(owner_->selected_);
    else if (v == SchedulerViewType::Timeline) {
        days_.clear();
        for (int i = 0; i < TimelineDays; ++i)
            days_ << owner_->selected_.addDays(i);
    } else
        days_.clear();
    if (timeGrid())
        setMinimumHeight(headingHeight() + SlotCount(owner_->scale_) * SchedulerSlotHeight + 1);
    else
        setMinimumHeight(0);
    // Called directly because a changed minimum height need not resize the widget, and then
    // resizeEvent would not come.
    layoutPieces();
    update();
}

bool SchedulerView::event(QEvent *event)
{
    // An event too small for its text (a short one in the timeline) tells it under the pointer.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int index = EventAt(help->pos());
        if (index < 0) {
            QToolTip::hideText();
            // Over empty space the old tip is hidden and the event is marked as ignored, so no
            // help text stays behind.
            event->ignore();
            return true;
        }
        const SchedulerEvent &e = owner_->events_[std::size_t(index)];
        const QString when = e.allDay ? DayName(e.start.date(), "dd/MM/yyyy")
                                      : e.start.toString(QStringLiteral("dd/MM/yyyy HH:mm")) + QStringLiteral(" - ") +
                                            e.finish.toString(QStringLiteral("HH:mm"));
        QToolTip::showText(help->globalPos(), when + QLatin1Char('\n') + e.caption +
                                                   (e.location.isEmpty() ? QString() : QLatin1Char('\n') + e.location), this);
        return true;
    }
    return QWidget::event(event);
}

void SchedulerView::resizeEvent(QResizeEvent *)
{
    // A new size moves the rectangles but not the days, so the pieces alone are rebuilt.
    layoutPieces();
}

QRect SchedulerView::monthCell(int cell) const
{
    const int w = std::max(1, width() / 7), h = std::max(1, (height() - kDayNameHeight) / 6);
    // Cells run by rows from 0: cell 10 is column 3 of the second week.
    return {(cell % 7) * w, kDayNameHeight + (cell / 7) * h, w, h};
}

QRect SchedulerView::yearMonthRect(int month) const
{
    const int w = width() / 4, h = height() / 3;
    // Four months across and three down: month 5, June, is column 1 of row 1.
    return {(month % 4) * w, (month / 4) * h, w, h};
}

void SchedulerView::layoutPieces()
{
    pieces_.clear();
    const SchedulerEvents &events = owner_->events_;
    const int scale = owner_->scale_;
    switch (owner_->view_) {
    case SchedulerViewType::Day:
    case SchedulerViewType::WorkWeek:
    case SchedulerViewType::Week: {
        const int cw = columnWidth(), top = headingHeight();
        for (int c = 0; c < int(days_.size()); ++c) {
            const int x = SchedulerRulerWidth + c * cw;
            const std::vector<int> heading = HeadingEvents(events, days_[c]);
            for (int i = 0; i < int(heading.size()); ++i)
                pieces_.push_back({heading[std::size_t(i)], QRect(x + 2, kDayNameHeight + 2 + i * kHeadingRow, cw - 4, kHeadingRow - 2), true});
            for (const DayPlacement &p : LayoutDay(events, days_[c])) {
                // Lanes split the column evenly: with cw = 208 and two lanes each gets 100, and
                // the second starts 102 pixels from the column's edge.
                const int w = (cw - 8) / p.lanes;
                // Multiplied before dividing so that minutes inside a slot count: at a scale of
                // 30, 09:15 is minute 555 and lies 18.5 slots down.
                const int y1 = top + p.startMinute * SchedulerSlotHeight / scale;
                // At least 8 pixels, so that an event of a few minutes can still be seen and
                // clicked.
                const int y2 = std::max(y1 + 8, top + p.endMinute * SchedulerSlotHeight / scale);
                pieces_.push_back({p.index, QRect(x + 2 + p.lane * w, y1, w - 2, y2 - y1)});
            }
        }
        break;
    }
    case SchedulerViewType::Month:
        for (int c = 0; c < 42; ++c) {
            const QRect cell = monthCell(c);
            const std::vector<int> found = EventsOnDay(events, days_[c]);
            // The top 18 pixels are left to the day number. Events that do not fit get no piece;
            // paintMonth shows their number instead.
            const int fit = std::max(0, (cell.height() - 18) / kMonthLine);
            for (int i = 0; i < int(found.size()) && i < fit; ++i)
                pieces_.push_back({found[std::size_t(i)], QRect(cell.x() + 2, cell.y() + 17 + i * kMonthLine, cell.width() - 4, kMonthLine - 1)});
        }
        break;
    case SchedulerViewType::Timeline: {
        // Calendar days, not 7 * 24 hours, so the range ends at midnight even when the clocks
        // change within it.
        const QDateTime from = owner_->selected_.startOfDay(), to = owner_->selected_.addDays(TimelineDays).startOfDay();
        const int w = width() - 4;
        for (const TimelineBar &b : LayoutTimeline(events, from, to)) {
            const int x1 = 2 + int(b.from * w), x2 = std::max(x1 + 6, 2 + int(b.to * w));
            pieces_.push_back({b.index, QRect(x1, kDayNameHeight * 2 + 4 + b.lane * kTimelineLane, x2 - x1, kTimelineLane - 4)});
        }
        break;
    }
    case SchedulerViewType::Year: break;
    }
}

// Gives the slot start in a time grid, the day start in a heading, month or year, and the moment
// itself in the timeline. An invalid value means that the point stands for no time, and callers
// must test for it.
QDateTime SchedulerView::TimeAt(const QPoint &pt) const
{
    const int scale = owner_->scale_;
    switch (owner_->view_) {
    case SchedulerViewType::Day:
    case SchedulerViewType::WorkWeek:
    case SchedulerViewType::Week: {
        if (pt.x() < SchedulerRulerWidth)
            return {};
        const int c = (pt.x() - SchedulerRulerWidth) / columnWidth();
        // Integer column widths can leave a few pixels at the right that belong to no day.
        if (c < 0 || c >= int(days_.size()))
            return {};
        const int top = headingHeight();
        if (inHeading(pt))
            return days_[c].startOfDay();
        // Points below the last slot count as the last slot.
        return SlotStart(days_[c], std::min(SlotCount(scale) - 1, (pt.y() - top) / SchedulerSlotHeight), scale);
    }
    case SchedulerViewType::Month:
        for (int c = 0; c < 42; ++c)
            if (monthCell(c).contains(pt))
                return days_[c].startOfDay();
        return {};
    case SchedulerViewType::Timeline: {
        const QDateTime from = owner_->selected_.startOfDay();
        const double share = std::clamp(double(pt.x() - 2) / std::max(1, width() - 4), 0.0, 1.0);
        // Half of the width is 3.5 days, noon of the fourth day.
        return from.addSecs(qint64(share * TimelineDays * 86400));
    }
    case SchedulerViewType::Year:
        for (int m = 0; m < 12; ++m) {
            const QRect r = yearMonthRect(m);
            if (!r.contains(pt))
                continue;
            const QDate first(owner_->selected_.year(), m + 1, 1);
            const QList<QDate> days = MonthGrid(first);
            const int cw = (r.width() - 8) / 7, ch = (r.height() - 40) / 6;
            const int col = (pt.x() - r.x() - 4) / std::max(1, cw), row = (pt.y() - r.y() - 36) / std::max(1, ch);
            // The height is tested separately because division truncates towards zero: a point 5
            // pixels above the cells would otherwise come out as row 0.
            if (pt.y() < r.y() + 36 || col < 0 || col > 6 || row < 0 || row > 5)
                return {};
            const QDate day = days[row * 7 + col];
            return day.month() == m + 1 ? day.startOfDay() : QDateTime();
        }
        return {};
    }
    return {};
}

int SchedulerView::EventAt(const QPoint &point) const
{
    // Heading pieces lie over the grid: they are hit first.
    for (const Piece &p : pieces_)
        if (p.heading && placed(p).contains(point))
            return p.index;
    // A grid event scrolled under the heading is hidden there and must not be hit.
    if (inHeading(point))
        return -1;
    // Searched backwards because later pieces are painted over earlier ones.
    for (auto it = pieces_.rbegin(); it != pieces_.rend(); ++it)
        if (!it->heading && it->rect.contains(point))
            return it->index;
    return -1;
}

QRect SchedulerView::EventRect(int index) const
{
    // Gives the first piece of an event shown on several days, and an empty rectangle when it has
    // none.
    for (const Piece &p : pieces_)
        if (p.index == index)
            return placed(p);
    return {};
}

void SchedulerView::mousePressEvent(QMouseEvent *event)
{
    const QPoint pt = event->position().toPoint();
    const int index = EventAt(pt);
    // A read-only event cannot be dragged; pressing it falls through and selects the time under
    // it.
    if (event->button() == Qt::LeftButton && index >= 0 && !owner_->events_[std::size_t(index)].readOnly) {
        dragIndex_ = index;
        dragFrom_ = dragNow_ = pt;
        dragMoved_ = false;
        dragEdge_ = false;
        for (const Piece &piece : pieces_)
            if (piece.index == index && placed(piece).contains(pt))
                dragEdge_ = timeGrid() && !piece.heading && piece.rect.height() > 10 && pt.y() >= piece.rect.bottom() - 4;
        return;
    }
    const QDateTime t = TimeAt(pt);
    if (!t.isValid())
        return;
    if (timeGrid() && !inHeading(pt))
        owner_->SelectSpan(t, t.addSecs(owner_->scale_ * 60));
    else
        owner_->SelectSpan(t.date().startOfDay(), t.date().addDays(1).startOfDay());
    owner_->navigator_->update();
}

void SchedulerView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pt = event->position().toPoint();
    if (dragIndex_ >= 0) {
        dragNow_ = pt;
        // More than 3 pixels makes a press into a drag, and it stays one even if the pointer comes
        // back.
        dragMoved_ = dragMoved_ || (dragNow_ - dragFrom_).manhattanLength() > 3;
        update();
        return;
    }
    const int index = EventAt(pt);
    bool onEdge = false;
    if (index >= 0 && timeGrid())
        for (const Piece &piece : pieces_)
            if (piece.index == index && !piece.heading && piece.rect.contains(pt))
                onEdge = pt.y() >= piece.rect.bottom() - 4;
    setCursor(onEdge ? Qt::SizeVerCursor : index >= 0 ? Qt::SizeAllCursor : Qt::ArrowCursor);
}

void SchedulerView::mouseReleaseEvent(QMouseEvent *event)
{
    if (dragIndex_ < 0)
        return;
    // The drag state is cleared before a signal goes out, so a handler that repaints or lays out
    // the view finds no drag in progress.
    const int index = dragIndex_;
    dragIndex_ = -1;
    const bool moved = dragMoved_;
    dragMoved_ = false;
    update();
    if (!moved)
        return;
    // A copy, because a handler of the signal may replace the owner's events while the values are
    // in use.
    const SchedulerEvent e = owner_->events_[std::size_t(index)];
    const QPoint pt = event->position().toPoint();
    if (dragEdge_) {
        // The column is taken from the event itself, so drifting sideways while pulling the edge
        // does not change the day.
        const QDateTime at = TimeAt(QPoint(EventRect(index).center().x(), pt.y()));
        if (at.isValid())
            emit owner_->EventChanged(e, e.start, ResizedFinish(e, at, owner_->scale_));
        return;
    }
    QPoint from = dragFrom_, to = pt;
    if (owner_->view_ == SchedulerViewType::Timeline) {
        from.setY(0);
        to.setY(0);
    }
    const QDateTime a = TimeAt(from), b = TimeAt(to);
    if (!a.isValid() || !b.isValid())
        return;
    // Days move by whole days; the time grid and the timeline by slots of the time scale.
    const bool byDays = owner_->view_ == SchedulerViewType::Month || inHeading(from);
    // The move is the difference between two times, not the pointer's time, so it does not matter
    // where the box was grabbed. With 1440 the step is a day, and a day of 23 hours (82800
    // seconds) still rounds to one.
    const auto [start, finish] = MovedSpan(e, a.secsTo(b), byDays ? 1440 : owner_->scale_);
    if (start != e.start)
        emit owner_->EventChanged(e, start, finish);
}

void SchedulerView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint pt = event->position().toPoint();
    // The second press arrives as this event; without an active drag the release that follows does
    // nothing.
    dragIndex_ = -1;
    const int index = EventAt(pt);
    if (index >= 0) {
        emit owner_->EditRequested(owner_->events_[std::size_t(index)]);
        return;
    }
    const QDateTime t = TimeAt(pt);
    if (!t.isValid())
        return;
    if (owner_->view_ == SchedulerViewType::Year) {
        owner_->SelectDate(t.date());
        owner_->SetView(SchedulerViewType::Day);
        return;
    }
    // The last argument is true for a whole day, as asked for from a heading, a month cell or the
    // timeline.
    if (timeGrid() && !inHeading(pt))
        emit owner_->NewEventRequested(t, t.addSecs(owner_->scale_ * 60), false);
    else
        emit owner_->NewEventRequested(t.date().startOfDay(), t.date().addDays(1).startOfDay(), true);
}

void SchedulerView::contextMenuEvent(QContextMenuEvent *event)
{
    const int index = EventAt(event->pos());
    if (index < 0) {
        const QDateTime t = TimeAt(event->pos());
        if (t.isValid()) {
            if (timeGrid() && !inHeading(event->pos())) {
                // A right click inside the current selection keeps it, so the menu can apply to
                // several slots.
                if (!(t >= owner_->selStart_ && t < owner_->selFinish_))
                    owner_->SelectSpan(t, t.addSecs(owner_->scale_ * 60));
            } else
                owner_->SelectSpan(t.date().startOfDay(), t.date().addDays(1).startOfDay());
        }
    }
    const SchedulerEvent copy = index >= 0 ? owner_->events_[std::size_t(index)] : SchedulerEvent{};
    // The pointer is to a local copy and holds only during the signal; a receiver must copy what
    // it wants to keep. Null means that no event was under the pointer.
    emit owner_->ContextMenuRequested(event->globalPos(), index >= 0 ? &copy : nullptr);
}

} // namespace ui
