/*
 * Holds the state of an appointment book (view, selected day and span, slot length, work time) and
 * fetches the events to show. Changes to the view, day, scale, work time or source end in reload,
 * which asks the source for one range, marks the navigator and has the view lay itself out again.
 * SchedulerView reads this state as a friend and paints it.
 */
#include "ui/scheduler.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

namespace ui {

Scheduler::Scheduler(QWidget *parent) : QWidget(parent)
{
    navigator_ = new DateNavigator(this);
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewWidget_ = new SchedulerView(this);
    scroll_->setWidget(viewWidget_);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(navigator_, 0, Qt::AlignTop);
    row->addWidget(scroll_, 1);
    // Scrolling moves pixels already painted, but the grid's heading stays at the top of the
    // visible part, so the view is repainted.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, viewWidget_, [this] { viewWidget_->update(); });
    connect(navigator_, &DateNavigator::DayClicked, this, [this](const QDate &day) { SelectDate(day); });
    connect(navigator_, &DateNavigator::MonthsChanged, this, [this] { reload(); });
    selected_ = QDate::currentDate();
    SelectDate(selected_);
}

void Scheduler::SetEventSource(EventSource source)
{
    source_ = std::move(source);
    reload();
}

void Scheduler::Refresh() { reload(); }

void Scheduler::SetView(SchedulerViewType view)
{
    view_ = view;
    reload();
    // After reload, because setValue clamps to the bar's current range. Slot 16 scrolls to 16 * 22
    // = 352 pixels.
    if (view == SchedulerViewType::Day || view == SchedulerViewType::WorkWeek || view == SchedulerViewType::Week)
        scroll_->verticalScrollBar()->setValue(SlotAt(work_.start, scale_) * SchedulerSlotHeight);
    emit ViewChanged();
}

void Scheduler::SelectDate(const QDate &day)
{
    if (!day.isValid())
        return;
    selected_ = day;
    selStart_ = day.startOfDay().addSecs(QTime(0, 0).secsTo(work_.start));
    selFinish_ = selStart_.addSecs(scale_ * 60);
    const QDate first = navigator_->FirstMonth();
    // The navigator shows three months: from 1 January it covers up to 31 March, and 1 April moves
    // it.
    if (day < first || day >= first.addMonths(3))
        navigator_->SetFirstMonth(day);
    reload();
}

// Repaints without asking the source again, so the span should lie within the days already loaded.
void Scheduler::SelectSpan(const QDateTime &start, const QDateTime &finish)
{
    selected_ = start.date();
    selStart_ = start;
    selFinish_ = finish;
    viewWidget_->update();
}

std::pair<QDate, QDate> Scheduler::VisibleDays() const
{
    switch (view_) {
    case SchedulerViewType::Day:
    case SchedulerViewType::WorkWeek:
    case SchedulerViewType::Week: {
        const QList<QDate> days = GridDays(view_, selected_, work_);
        return {days.first(), days.last()};
    }
    case SchedulerViewType::Month: {
        const QList<QDate> days = MonthGrid(selected_);
        return {days.first(), days.last()};
    }
    case SchedulerViewType::Timeline: return {selected_, selected_.addDays(TimelineDays - 1)};
    case SchedulerViewType::Year: return {QDate(selected_.year(), 1, 1), QDate(selected_.year(), 12, 31)};
    }
    return {selected_, selected_};
}

void Scheduler::SetTimeScale(int minutes)
{
    scale_ = std::clamp(minutes, 1, 1440);
    reload();
}

void Scheduler::SetWorkTime(const WorkTime &work)
{
    work_ = work;
    reload();
}

void Scheduler::reload()
{
    const auto [from, to] = VisibleDays();
    const QDate navFrom = navigator_->FirstMonth(), navTo = navFrom.addMonths(3).addDays(-1);
    // One request covers both the view and the navigator: a week from 30 March to 5 April beside
    // January to March asks for 1 January to 5 April.
    const QDate a = std::min(from, navFrom), b = std::max(to, navTo);
    events_ = source_ ? source_(a, b) : SchedulerEvents{};
    navigator_->SetBusyDays(BusyDays(events_, navFrom, navTo));
    if (view_ == SchedulerViewType::Month)
        navigator_->SetSelection(QDate(selected_.year(), selected_.month(), 1),
                                 QDate(selected_.year(), selected_.month(), selected_.daysInMonth()));
    else
        navigator_->SetSelection(from, to);
    // Last, since the view's pieces hold indexes into events_, which has just been replaced.
    viewWidget_->Relayout();
}

} // namespace ui
