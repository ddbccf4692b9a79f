#pragma once
// What the scheduler's views show where: the days of each view, the events that fall in each cell
// or column, their side-by-side lanes, the work-hour shading and the time moves of a drag. Values
// in, values out; the widgets (scheduler.h) only paint and hit-test these.

#include <utility>
#include <vector>

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

namespace ui {

// One occurrence as a view shows it. A repeating event appears once per occurrence, each with the
// same key and its own occurrence start.
struct SchedulerEvent
{
    int key = 0;
    QDateTime occurrence;     // the occurrence's start in its series; invalid for a simple event
    QDateTime start;
    QDateTime finish;
    bool allDay = false;
    QString caption;
    QString location;
    QColor color;             // the label's colour; invalid for none
    int state = 2;            // show-time-as: 0 free, 1 tentative, 2 busy, 3 out of office
    bool readOnly = false;
    bool recurring() const { return occurrence.isValid(); }
};
using SchedulerEvents = std::vector<SchedulerEvent>;

enum class SchedulerViewType { Day, WorkWeek, Week, Month, Timeline, Year };

// Working days as a set of Qt::DayOfWeek values (1 Monday ... 7 Sunday) and working hours.
struct WorkTime
{
    QSet<int> days{1, 2, 3, 4, 5};
    QTime start{8, 0};
    QTime finish{20, 0};
};

// Whether the moment lies in working hours of a working day (start included, finish excluded).
bool IsWorkTime(const QDateTime &moment, const WorkTime &work);

// The [from, to) span an event covers; an all-day event covers its days whole.
std::pair<QDateTime, QDateTime> EventSpan(const SchedulerEvent &event);
// Whether the event shows on that day.
bool EventOnDay(const SchedulerEvent &event, const QDate &day);

// --- time-grid views (day, work week, week)

// The days of the grid: the day itself; its week Monday to Sunday; or the working days of its week
// (the whole week when none is a working day).
QList<QDate> GridDays(SchedulerViewType view, const QDate &day, const WorkTime &work);

// Slots of `scale` minutes in a day (a scale that does not divide the day leaves a short last slot).
int SlotCount(int scale);
int SlotAt(const QTime &time, int scale);
QDateTime SlotStart(const QDate &day, int slot, int scale);
// The ruler's text of a slot: the hour on the hour ("08:00"), else its minutes ("30").
QString RulerText(int slot, int scale);

// An event placed in a day column: minutes from midnight it spans in that day, and its lane among
// those it overlaps (lanes / lane count of its group of overlapping events).
struct DayPlacement
{
    int index = 0;            // into the events given
    int startMinute = 0;
    int endMinute = 0;        // at least one minute after the start
    int lane = 0;
    int lanes = 1;
};
// The timed events of `day` (all-day and multi-day events go in the day's heading instead).
std::vector<DayPlacement> LayoutDay(const SchedulerEvents &events, const QDate &day);
// The all-day and multi-day events shown in the heading of `day`, in start order.
std::vector<int> HeadingEvents(const SchedulerEvents &events, const QDate &day);

// --- month and year

// The 42 days of the month's grid: six weeks from the Monday on or before the 1st.
QList<QDate> MonthGrid(const QDate &anyDay);
// Every event of the day, all-day ones first, then by start.
std::vector<int> EventsOnDay(const SchedulerEvents &events, const QDate &day);
// The days of [from, to] on which some event shows.
QSet<QDate> BusyDays(const SchedulerEvents &events, const QDate &from, const QDate &to);
// The first days of the navigator's three months, the first one being the month of `day`.
QList<QDate> NavigatorMonths(const QDate &day);

// --- timeline

// A bar across the timeline: its share of the range's width and its row (events that overlap take
// different rows; a row is reused once free).
struct TimelineBar
{
    int index = 0;
    double from = 0;          // 0 .. 1 of the range
    double to = 0;
    int lane = 0;
};
std::vector<TimelineBar> LayoutTimeline(const SchedulerEvents &events, const QDateTime &from, const QDateTime &to);
// The days the timeline shows from `day`.
inline constexpr int TimelineDays = 7;

// --- editing in the views

// A new event in a cell: from its start for `lengthMinutes`, whatever the time scale.
QDateTime DefaultFinish(const QDateTime &start, int lengthMinutes);
// The event dragged by `delta` seconds snapped to the scale: its length kept.
std::pair<QDateTime, QDateTime> MovedSpan(const SchedulerEvent &event, qint64 deltaSeconds, int scale);
// The finish an edge dragged to `pointer` gives: snapped to the end of the slot under it, one slot
// after the start at the least.
QDateTime ResizedFinish(const SchedulerEvent &event, const QDateTime &pointer, int scale);

} // namespace ui
