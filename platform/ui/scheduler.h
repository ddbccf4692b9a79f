#pragma once
// An appointment book: a three-month date navigator beside one view at a time (day with its minute
// ruler and work-hour shading, work week, week, month, timeline, year). Events come from a source
// asked for each range shown; a double click asks for a new event or the edit of one, dragging an
// event moves it and dragging its lower edge (time grids) changes its finish. The widget keeps no
// events of its own: the owner writes the change and calls Refresh.

#include <functional>

#include <QDate>
#include <QWidget>

#include "ui/datenavigator.h"
#include "ui/schedulerlayout.h"

class QLabel;
class QScrollArea;

namespace ui {

class SchedulerView;

class Scheduler : public QWidget
{
    Q_OBJECT
public:
    explicit Scheduler(QWidget *parent = nullptr);

    using EventSource = std::function<SchedulerEvents(const QDate &from, const QDate &to)>;
    void SetEventSource(EventSource source);
    // Asks the source again and repaints.
    void Refresh();

    void SetView(SchedulerViewType view);
    SchedulerViewType View() const { return view_; }
    // The first selected day, and the day shown first.
    QDate SelectedDate() const { return selected_; }
    void SelectDate(const QDate &day);
    // The selected cell of a time grid (start and finish); a whole day elsewhere.
    QDateTime SelectedStart() const { return selStart_; }
    QDateTime SelectedFinish() const { return selFinish_; }
    void SelectSpan(const QDateTime &start, const QDateTime &finish);
    // The days the view shows, first and last.
    std::pair<QDate, QDate> VisibleDays() const;
    const SchedulerEvents &Events() const { return events_; }

    void SetTimeScale(int minutes);
    int TimeScale() const { return scale_; }
    void SetWorkTime(const WorkTime &work);
    const WorkTime &Work() const { return work_; }

    DateNavigator *Navigator() const { return navigator_; }
    SchedulerView *ViewWidget() const { return viewWidget_; }

signals:
    void NewEventRequested(const QDateTime &start, const QDateTime &finish, bool allDay);
    void EditRequested(const ui::SchedulerEvent &event);
    // A drag ended: the event with its new start and finish.
    void EventChanged(const ui::SchedulerEvent &event, const QDateTime &start, const QDateTime &finish);
    // The context menu of the view; `event` is the one under the pointer, when any.
    void ContextMenuRequested(const QPoint &globalPos, const ui::SchedulerEvent *event);
    void ViewChanged();

private:
    friend class SchedulerView;
    void reload();
    EventSource source_;
    SchedulerEvents events_;
    SchedulerViewType view_ = SchedulerViewType::Day;
    QDate selected_;
    QDateTime selStart_, selFinish_;
    int scale_ = 30;
    WorkTime work_;
    DateNavigator *navigator_;
    QScrollArea *scroll_;
    SchedulerView *viewWidget_;
};

// The painted view of a Scheduler; public for tests that hit-test it.
class SchedulerView : public QWidget
{
    Q_OBJECT
public:
    explicit SchedulerView(Scheduler *owner);
    // The moment under a point: a slot's start in time grids, a day's start elsewhere; invalid
    // outside the cells.
    QDateTime TimeAt(const QPoint &point) const;
    // The event painted under a point (index into the owner's events), or -1.
    int EventAt(const QPoint &point) const;
    // Where an event is painted (the first of its pieces), for tests that drag it.
    QRect EventRect(int index) const;
    void Relayout();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    // A heading piece stays at the top of the visible part while the grid scrolls under it.
    struct Piece { int index; QRect rect; bool heading = false; };
    QRect placed(const Piece &piece) const;
    int offset() const;
    bool inHeading(const QPoint &point) const;
    void paintGridHeading(QPainter &p);
    void layoutPieces();
    void paintGrid(QPainter &p);
    void paintMonth(QPainter &p);
    void paintTimeline(QPainter &p);
    void paintYear(QPainter &p);
    void paintEventBox(QPainter &p, const SchedulerEvent &e, const QRect &r, bool withTime) const;
    bool timeGrid() const;
    int columnWidth() const;
    int headingHeight() const;
    QRect monthCell(int cell) const;
    QRect yearMonthRect(int month) const;

    Scheduler *owner_;
    std::vector<Piece> pieces_;
    QList<QDate> days_;
    // A drag under way: the event, where it began, whether the lower edge is dragged.
    int dragIndex_ = -1;
    QPoint dragFrom_;
    bool dragEdge_ = false;
    bool dragMoved_ = false;
    QPoint dragNow_;
};

// The heights the time grid paints a slot and the ruler's width.
inline constexpr int SchedulerSlotHeight = 22;
inline constexpr int SchedulerRulerWidth = 56;

} // namespace ui
