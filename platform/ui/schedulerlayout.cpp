/*
 * Works out which days a view shows, which events fall on them and where they stand, as plain
 * values without painting. EventSpan is the base: it turns an event into a half-open [start, end)
 * span, and the day tests and both layouts read events through it. InColumn splits a day's events
 * between LayoutDay and HeadingEvents, so an event goes to one of them and not to both. Results
 * refer to events by index into the vector given, so they hold only while that vector is
 * unchanged. Slot functions raise a scale below 1 to 1 before dividing by it.
 */
#include "ui/schedulerlayout.h"

#include <algorithm>

namespace ui {

namespace {

// The minutes from midnight of `day` at which a moment stands on the clock, 0 before the day and
// 1440 after it.
int MinuteOfDay(const QDateTime &moment, const QDate &day)
{
    if (moment.date() < day)
        return 0;
    if (moment.date() > day)
        return 1440;
    return moment.time().msecsSinceStartOfDay() / 60000;
}

// Of two events with the same start the longer comes first and so takes the lane further left. The
// index settles full ties, which gives std::sort a strict order and a repeatable result.
bool StartsBefore(const SchedulerEvents &events, int a, int b)
{
    const auto &x = events[std::size_t(a)];
    const auto &y = events[std::size_t(b)];
    if (x.start != y.start)
        return x.start < y.start;
    if (x.finish != y.finish)
        return x.finish > y.finish;
    return a < b;
}

// A timed event that stays inside one day shows in the day's column; the rest in its heading.
bool InColumn(const SchedulerEvent &event)
{
    if (event.allDay)
        return false;
    const auto [from, to] = EventSpan(event);
    // An end at exactly the next midnight still counts as inside the day: 22:00 to 00:00 stays in
    // the column, 22:00 to 00:30 goes to the heading.
    return to <= from.date().addDays(1).startOfDay();
}

} // namespace

bool IsWorkTime(const QDateTime &moment, const WorkTime &work)
{
    if (!work.days.contains(moment.date().dayOfWeek()))
        return false;
    const QTime t = moment.time();
    // A finish of 00:00 means the end of the day: with 08:00 to 00:00, 23:30 is working time.
    return t >= work.start && (t < work.finish || (work.finish == QTime(0, 0) && t >= work.start));
}

std::pair<QDateTime, QDateTime> EventSpan(const SchedulerEvent &event)
{
    if (event.allDay) {
        QDate last = event.finish.date();
        // An all-day event stored up to midnight of the next day ends on the day before.
        if (event.finish.time() == QTime(0, 0) && last > event.start.date())
            last = last.addDays(-1);
        // Stored as 3 March 00:00 to 5 March 00:00, an event gives last = 4 March and a span up to
        // 5 March 00:00. A finish before the start still covers the start day.
        return {event.start.date().startOfDay(), std::max(last, event.start.date()).addDays(1).startOfDay()};
    }
    return {event.start, std::max(event.finish, event.start)};
}

bool EventOnDay(const SchedulerEvent &event, const QDate &day)
{
    const auto [from, to] = EventSpan(event);
    const QDateTime dayStart = day.startOfDay(), dayEnd = day.addDays(1).startOfDay();
    // An empty span would fail the overlap test below when it stands at midnight, so a zero-length
    // event belongs to the day that holds its moment.
    if (from == to)
        return from >= dayStart && from < dayEnd;
    return from < dayEnd && to > dayStart;
}

QList<QDate> GridDays(SchedulerViewType view, const QDate &day, const WorkTime &work)
{
    if (view == SchedulerViewType::Day)
        return {day};
    const QDate monday = day.addDays(1 - day.dayOfWeek());
    QList<QDate> days;
    for (int i = 0; i < 7; ++i)
        if (view != SchedulerViewType::WorkWeek || work.days.contains(i + 1))
            days << monday.addDays(i);
    // With no working day chosen the work week would be empty. The Week view adds seven days
    // whatever the settings, so this recursion ends after one step.
    if (days.isEmpty())
        return GridDays(SchedulerViewType::Week, day, work);
    return days;
}

int SlotCount(int scale)
{
    scale = std::max(scale, 1);
    // Rounds up: a scale of 50 gives 29 slots, the last one starting at minute 1400 and lasting 40
    // minutes.
    return (1440 + scale - 1) / scale;
}

int SlotAt(const QTime &time, int scale)
{
    scale = std::max(scale, 1);
    return std::clamp((time.hour() * 60 + time.minute()) / scale, 0, SlotCount(scale) - 1);
}

QDateTime SlotStart(const QDate &day, int slot, int scale)
{
    // Wall-clock minutes: on a day the clocks change, 11:00 is still the slot labelled 11:00.
    const int minutes = slot * std::max(scale, 1);
    // QTime wraps round at 24 hours, so the slot after the last one (48 at a scale of 30) has to
    // be given as the next midnight. ResizedFinish relies on this.
    if (minutes >= 1440)
        return day.addDays(1).startOfDay();
    return QDateTime(day, QTime(0, 0).addSecs(minutes * 60));
}

QString RulerText(int slot, int scale)
{
    const int minutes = slot * std::max(scale, 1);
    if (minutes % 60 == 0)
        return QStringLiteral("%1:00").arg(minutes / 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1").arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

std::vector<DayPlacement> LayoutDay(const SchedulerEvents &events, const QDate &day)
{
    std::vector<int> order;
    for (int i = 0; i < int(events.size()); ++i)
        if (InColumn(events[std::size_t(i)]) && EventOnDay(events[std::size_t(i)], day))
            order.push_back(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return StartsBefore(events, a, b); });

    std::vector<DayPlacement> placed;
    // Groups of events that overlap one another, directly or through others, share the width.
    std::size_t groupBegin = 0;
    // The furthest end so far, in minutes; -1 until the first event is placed. The group's lane
    // count is known only when the group closes, so closeGroup writes it back into the placements.
    int groupEnd = -1;
    std::vector<int> laneEnds;
    auto closeGroup = [&] {
        for (std::size_t i = groupBegin; i < placed.size(); ++i)
            placed[i].lanes = int(laneEnds.size());
        groupBegin = placed.size();
        laneEnds.clear();
    };
    for (int index : order) {
        const auto [from, to] = EventSpan(events[std::size_t(index)]);
        DayPlacement p;
        p.index = index;
        p.startMinute = MinuteOfDay(from, day);
        // The extra minute gives a zero-length event a height and lets it hold its lane.
        p.endMinute = std::max(p.startMinute + 1, MinuteOfDay(to, day));
        if (p.startMinute >= groupEnd && !laneEnds.empty())
            closeGroup();
        int lane = 0;
        // Takes the first lane already free. With 9-11, 10-12 and 11-12 the lanes are 0, 1 and 0
        // again, and the three share lanes = 2; an event at 12:00 then starts a new group.
        while (lane < int(laneEnds.size()) && laneEnds[std::size_t(lane)] > p.startMinute)
            ++lane;
        if (lane == int(laneEnds.size()))
            laneEnds.push_back(p.endMinute);
        else
            laneEnds[std::size_t(lane)] = p.endMinute;
        p.lane = lane;
        groupEnd = std::max(groupEnd, p.endMinute);
        placed.push_back(p);
    }
    closeGroup();
    return placed;
}

std::vector<int> HeadingEvents(const SchedulerEvents &events, const QDate &day)
{
    std::vector<int> found;
    for (int i = 0; i < int(events.size()); ++i)
        if (!InColumn(events[std::size_t(i)]) && EventOnDay(events[std::size_t(i)], day))
            found.push_back(i);
    std::sort(found.begin(), found.end(), [&](int a, int b) { return StartsBefore(events, a, b); });
    return found;
}

QList<QDate> MonthGrid(const QDate &anyDay)
{
    const QDate first(anyDay.year(), anyDay.month(), 1);
    const QDate monday = first.addDays(1 - first.dayOfWeek());
    QList<QDate> days;
    // Six weeks hold the longest case, a 31-day month that begins on a Sunday (6 + 31 = 37 cells).
    // Callers index the 42 cells directly.
    for (int i = 0; i < 42; ++i)
        days << monday.addDays(i);
    return days;
}

std::vector<int> EventsOnDay(const SchedulerEvents &events, const QDate &day)
{
    std::vector<int> found;
    for (int i = 0; i < int(events.size()); ++i)
        if (EventOnDay(events[std::size_t(i)], day))
            found.push_back(i);
    std::sort(found.begin(), found.end(), [&](int a, int b) {
        const bool ha = !InColumn(events[std::size_t(a)]), hb = !InColumn(events[std::size_t(b)]);
        if (ha != hb)
            return ha;
        return StartsBefore(events, a, b);
    });
    return found;
}

QSet<QDate> BusyDays(const SchedulerEvents &events, const QDate &from, const QDate &to)
{
    QSet<QDate> days;
    for (const SchedulerEvent &e : events) {
        const auto [start, finish] = EventSpan(e);
        // The end date is included although the span excludes its end; EventOnDay drops that day
        // when the event finishes at midnight. Starting no earlier than `from` bounds the loop for
        // long events.
        for (QDate d = std::max(start.date(), from); d <= to && d <= finish.date(); d = d.addDays(1))
            if (EventOnDay(e, d))
                days.insert(d);
    }
    return days;
}

QList<QDate> NavigatorMonths(const QDate &day)
{
    const QDate first(day.year(), day.month(), 1);
    return {first, first.addMonths(1), first.addMonths(2)};
}

std::vector<TimelineBar> LayoutTimeline(const SchedulerEvents &events, const QDateTime &from, const QDateTime &to)
{
    // At least one second, so that an empty or reversed range does not divide by zero.
    const double width = double(std::max<qint64>(1, from.secsTo(to)));
    std::vector<int> order;
    for (int i = 0; i < int(events.size()); ++i) {
        const auto [a, b] = EventSpan(events[std::size_t(i)]);
        if (a < to && (b > from || (a == b && a >= from)))
            order.push_back(i);
    }
    std::sort(order.begin(), order.end(), [&](int a, int b) { return StartsBefore(events, a, b); });
    std::vector<TimelineBar> bars;
    std::vector<QDateTime> laneEnds;
    for (int index : order) {
        const auto [a, b] = EventSpan(events[std::size_t(index)]);
        TimelineBar bar;
        bar.index = index;
        // Shares are cut to the range: in seven days an event starting 36 hours in gets 36 / 168 =
        // 0.214, and one that began earlier gets 0. Lanes below use the uncut moments.
        bar.from = std::clamp(double(from.secsTo(a)) / width, 0.0, 1.0);
        bar.to = std::clamp(double(from.secsTo(b)) / width, bar.from, 1.0);
        int lane = 0;
        while (lane < int(laneEnds.size()) && laneEnds[std::size_t(lane)] > a)
            ++lane;
        // A zero-length event still takes its place: it ends a moment after it starts.
        const QDateTime end = std::max(b, a.addSecs(1));
        if (lane == int(laneEnds.size()))
            laneEnds.push_back(end);
        else
            laneEnds[std::size_t(lane)] = end;
        bar.lane = lane;
        bars.push_back(bar);
    }
    return bars;
}

QDateTime DefaultFinish(const QDateTime &start, int lengthMinutes)
{
    return start.addSecs(qint64(std::max(lengthMinutes, 0)) * 60);
}

std::pair<QDateTime, QDateTime> MovedSpan(const SchedulerEvent &event, qint64 deltaSeconds, int scale)
{
    const qint64 step = qint64(std::max(scale, 1)) * 60;
    // Rounds to the nearest step, away from zero at the half. Integer division truncates towards
    // zero, hence the two signs: at a scale of 30, 1000 seconds become 1800, -1000 become -1800
    // and 800 become 0.
    const qint64 snapped = (deltaSeconds >= 0 ? (deltaSeconds + step / 2) : (deltaSeconds - step / 2)) / step * step;
    // Whole days keep the time on the clock across a change of the clocks.
    if (snapped % 86400 == 0)
        return {event.start.addDays(snapped / 86400), event.finish.addDays(snapped / 86400)};
    return {event.start.addSecs(snapped), event.finish.addSecs(snapped)};
}

QDateTime ResizedFinish(const SchedulerEvent &event, const QDateTime &pointer, int scale)
{
    const int s = std::max(scale, 1);
    // At a scale of 30 a pointer at 10:10 is in slot 20 and gives 10:30. For an event that starts
    // at 10:20 the least finish, 10:50, wins.
    const QDateTime finish = SlotStart(pointer.date(), SlotAt(pointer.time(), s) + 1, s);
    const QDateTime least = event.start.addSecs(qint64(s) * 60);
    return std::max(finish, least);
}

} // namespace ui
