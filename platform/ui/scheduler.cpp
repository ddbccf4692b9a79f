#include "ui/scheduler.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>

namespace ui {

namespace {

constexpr int kDayNameHeight = 22;
constexpr int kHeadingRow = 18;
constexpr int kMonthLine = 16;
constexpr int kTimelineLane = 24;

const QColor kWorkColour(255, 255, 255);
const QColor kFreeColour(232, 236, 242);
const QColor kLineColour(200, 205, 214);
const QColor kSelectionColour(182, 210, 245);
const QColor kEventColour(250, 250, 250);

QString DayName(const QDate &day, const char *format)
{
    return QLocale(QLocale::Spanish, QLocale::Spain).toString(day, QString::fromLatin1(format));
}

QColor StateColour(int state)
{
    switch (state) {
    case 0: return QColor(255, 255, 255);
    case 1: return QColor(140, 180, 230);
    case 3: return QColor(150, 60, 160);
    default: return QColor(40, 90, 180);
    }
}

} // namespace

// ---------------------------------------------------------------- DateNavigator

namespace {
constexpr int kNavCell = 24;
constexpr int kNavLine = 17;
constexpr int kNavTitle = 20;
constexpr int kNavMonthHeight = kNavTitle + kNavLine * 7 + 8;
} // namespace

DateNavigator::DateNavigator(QWidget *parent) : QWidget(parent)
{
    first_ = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void DateNavigator::SetFirstMonth(const QDate &day)
{
    first_ = QDate(day.year(), day.month(), 1);
    update();
}

void DateNavigator::SetSelection(const QDate &from, const QDate &to)
{
    selFrom_ = from;
    selTo_ = to;
    update();
}

void DateNavigator::SetBusyDays(const QSet<QDate> &days)
{
    busy_ = days;
    update();
}

QSize DateNavigator::sizeHint() const { return {kNavCell * 7 + 12, kNavMonthHeight * 3}; }

QRect DateNavigator::monthRect(int index) const { return {6, index * kNavMonthHeight, kNavCell * 7, kNavMonthHeight}; }

QRect DateNavigator::dayRect(int index, int cell) const
{
    const QRect m = monthRect(index);
    return {m.x() + (cell % 7) * kNavCell, m.y() + kNavTitle + kNavLine * (1 + cell / 7), kNavCell, kNavLine};
}

QDate DateNavigator::DayAt(const QPoint &point) const
{
    const QList<QDate> months = NavigatorMonths(first_);
    for (int m = 0; m < 3; ++m) {
        const QList<QDate> days = MonthGrid(months[m]);
        for (int c = 0; c < 42; ++c)
            if (dayRect(m, c).contains(point) && days[c].month() == months[m].month())
                return days[c];
    }
    return {};
}

void DateNavigator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    const QList<QDate> months = NavigatorMonths(first_);
    QFont normal = font(), bold = font();
    bold.setBold(true);
    for (int m = 0; m < 3; ++m) {
        const QRect r = monthRect(m);
        const QRect title(r.x(), r.y() + 2, r.width(), kNavTitle - 4);
        p.fillRect(title, QColor(225, 230, 240));
        p.setFont(bold);
        QString nombre = DayName(months[m], "MMMM yyyy");
        nombre[0] = nombre[0].toUpper();
        p.drawText(title, Qt::AlignCenter, nombre);
        if (m == 0)
            p.drawText(title.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("◀"));
        if (m == 2)
            p.drawText(title.adjusted(0, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("▶"));
        p.setFont(normal);
        static const char *const iniciales[] = {"L", "M", "X", "J", "V", "S", "D"};
        for (int d = 0; d < 7; ++d)
            p.drawText(QRect(r.x() + d * kNavCell, r.y() + kNavTitle, kNavCell, kNavLine), Qt::AlignCenter,
                       QString::fromLatin1(iniciales[d]));
        const QList<QDate> days = MonthGrid(months[m]);
        for (int c = 0; c < 42; ++c) {
            const QDate day = days[c];
            if (day.month() != months[m].month())
                continue;
            const QRect cell = dayRect(m, c);
            if (selFrom_.isValid() && day >= selFrom_ && day <= selTo_)
                p.fillRect(cell.adjusted(1, 0, -1, 0), kSelectionColour);
            if (day == QDate::currentDate()) {
                p.setPen(QColor(200, 40, 40));
                p.drawRect(cell.adjusted(1, 0, -2, -1));
                p.setPen(palette().text().color());
            }
            p.setFont(busy_.contains(day) ? bold : normal);
            p.drawText(cell, Qt::AlignCenter, QString::number(day.day()));
        }
    }
}

void DateNavigator::mousePressEvent(QMouseEvent *event)
{
    const QPoint pt = event->position().toPoint();
    const QRect title0(monthRect(0).x(), 0, monthRect(0).width(), kNavTitle);
    const QRect title2(monthRect(2).x(), monthRect(2).y(), monthRect(2).width(), kNavTitle);
    if (title0.contains(pt) && pt.x() < title0.x() + 30) {
        SetFirstMonth(first_.addMonths(-1));
        emit MonthsChanged();
        return;
    }
    if (title2.contains(pt) && pt.x() > title2.right() - 30) {
        SetFirstMonth(first_.addMonths(1));
        emit MonthsChanged();
        return;
    }
    const QDate day = DayAt(pt);
    if (day.isValid())
        emit DayClicked(day);
}

// ---------------------------------------------------------------- Scheduler

Scheduler::Scheduler(QWidget *parent) : QWidget(parent)
{
    navigator_ = new DateNavigator(this);
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewWidget_ = new SchedulerView(this);
    scroll_->setWidget(viewWidget_);
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->addWidget(navigator_, 0, Qt::AlignTop);
    fila->addWidget(scroll_, 1);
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
    if (day < first || day >= first.addMonths(3))
        navigator_->SetFirstMonth(day);
    reload();
}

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
    const QDate a = std::min(from, navFrom), b = std::max(to, navTo);
    events_ = source_ ? source_(a, b) : SchedulerEvents{};
    navigator_->SetBusyDays(BusyDays(events_, navFrom, navTo));
    if (view_ == SchedulerViewType::Month)
        navigator_->SetSelection(QDate(selected_.year(), selected_.month(), 1),
                                 QDate(selected_.year(), selected_.month(), selected_.daysInMonth()));
    else
        navigator_->SetSelection(from, to);
    viewWidget_->Relayout();
}

// ---------------------------------------------------------------- SchedulerView

SchedulerView::SchedulerView(Scheduler *owner) : QWidget(owner), owner_(owner)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

bool SchedulerView::timeGrid() const
{
    const auto v = owner_->view_;
    return v == SchedulerViewType::Day || v == SchedulerViewType::WorkWeek || v == SchedulerViewType::Week;
}

int SchedulerView::offset() const { return timeGrid() ? std::max(0, -pos().y()) : 0; }

bool SchedulerView::inHeading(const QPoint &point) const
{
    return timeGrid() && point.y() - offset() < headingHeight();
}

QRect SchedulerView::placed(const Piece &piece) const
{
    return piece.heading ? piece.rect.translated(0, offset()) : piece.rect;
}

int SchedulerView::columnWidth() const
{
    return std::max(1, (width() - SchedulerRulerWidth) / std::max<int>(1, int(days_.size())));
}

int SchedulerView::headingHeight() const
{
    std::size_t rows = 1;
    for (const QDate &d : days_)
        rows = std::max(rows, HeadingEvents(owner_->events_, d).size());
    return kDayNameHeight + int(rows) * kHeadingRow + 4;
}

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
    layoutPieces();
    update();
}

bool SchedulerView::event(QEvent *event)
{
    // An event too small for its text (a short one in the timeline) tells it under the pointer.
    if (event->type() == QEvent::ToolTip) {
        auto *ayuda = static_cast<QHelpEvent *>(event);
        const int index = EventAt(ayuda->pos());
        if (index < 0) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        const SchedulerEvent &e = owner_->events_[std::size_t(index)];
        const QString cuando = e.allDay ? DayName(e.start.date(), "dd/MM/yyyy")
                                        : e.start.toString(QStringLiteral("dd/MM/yyyy HH:mm")) + QStringLiteral(" - ") +
                                              e.finish.toString(QStringLiteral("HH:mm"));
        QToolTip::showText(ayuda->globalPos(), cuando + QLatin1Char('\n') + e.caption +
                                                   (e.location.isEmpty() ? QString() : QLatin1Char('\n') + e.location), this);
        return true;
    }
    return QWidget::event(event);
}

void SchedulerView::resizeEvent(QResizeEvent *)
{
    layoutPieces();
}

QRect SchedulerView::monthCell(int cell) const
{
    const int w = std::max(1, width() / 7), h = std::max(1, (height() - kDayNameHeight) / 6);
    return {(cell % 7) * w, kDayNameHeight + (cell / 7) * h, w, h};
}

QRect SchedulerView::yearMonthRect(int month) const
{
    const int w = width() / 4, h = height() / 3;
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
                const int w = (cw - 8) / p.lanes;
                const int y1 = top + p.startMinute * SchedulerSlotHeight / scale;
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
            const int fit = std::max(0, (cell.height() - 18) / kMonthLine);
            for (int i = 0; i < int(found.size()) && i < fit; ++i)
                pieces_.push_back({found[std::size_t(i)], QRect(cell.x() + 2, cell.y() + 17 + i * kMonthLine, cell.width() - 4, kMonthLine - 1)});
        }
        break;
    case SchedulerViewType::Timeline: {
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
        if (c < 0 || c >= int(days_.size()))
            return {};
        const int top = headingHeight();
        if (inHeading(pt))
            return days_[c].startOfDay();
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
    if (inHeading(point))
        return -1;
    for (auto it = pieces_.rbegin(); it != pieces_.rend(); ++it)
        if (!it->heading && it->rect.contains(point))
            return it->index;
    return -1;
}

QRect SchedulerView::EventRect(int index) const
{
    for (const Piece &p : pieces_)
        if (p.index == index)
            return placed(p);
    return {};
}

void SchedulerView::paintEventBox(QPainter &p, const SchedulerEvent &e, const QRect &r, bool withTime) const
{
    p.setPen(QColor(120, 130, 150));
    p.setBrush(e.color.isValid() ? e.color : kEventColour);
    p.drawRect(r);
    p.fillRect(QRect(r.x(), r.y(), 4, r.height()), StateColour(e.state));
    QString text = e.caption;
    if (withTime && !e.allDay)
        text = e.start.toString(QStringLiteral("HH:mm")) + QLatin1Char(' ') + text;
    if (!e.location.isEmpty())
        text += QStringLiteral(" (") + e.location + QLatin1Char(')');
    if (e.recurring())
        text = QStringLiteral("↻ ") + text;
    const QColor fondo = e.color.isValid() ? e.color : kEventColour;
    p.setPen(fondo.lightness() < 110 ? Qt::white : Qt::black);
    p.drawText(r.adjusted(7, 1, -2, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
}

void SchedulerView::paintGrid(QPainter &p)
{
    const int cw = columnWidth(), top = headingHeight(), scale = owner_->scale_;
    const int franjas = SlotCount(scale);
    // Ruler: hours in full, the other franjas by their minutes.
    p.fillRect(QRect(0, 0, SchedulerRulerWidth, height()), QColor(240, 242, 246));
    for (int s = 0; s < franjas; ++s) {
        const int y = top + s * SchedulerSlotHeight;
        const bool hora = (s * scale) % 60 == 0;
        QFont f = font();
        f.setBold(hora);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QRect(0, y, SchedulerRulerWidth - 6, SchedulerSlotHeight), Qt::AlignRight | Qt::AlignTop,
                   RulerText(s, scale));
        p.setPen(kLineColour);
        p.drawLine(hora ? 0 : SchedulerRulerWidth - 12, y, SchedulerRulerWidth, y);
    }
    p.setFont(font());
    for (int c = 0; c < int(days_.size()); ++c) {
        const int x = SchedulerRulerWidth + c * cw;
        const QDate day = days_[c];
        for (int s = 0; s < franjas; ++s) {
            const QDateTime inicio = SlotStart(day, s, scale);
            const QRect cell(x, top + s * SchedulerSlotHeight, cw, SchedulerSlotHeight);
            QColor fondo = IsWorkTime(inicio, owner_->work_) ? kWorkColour : kFreeColour;
            if (owner_->selStart_.isValid() && inicio >= owner_->selStart_ && inicio < owner_->selFinish_)
                fondo = kSelectionColour;
            p.fillRect(cell, fondo);
            p.setPen(kLineColour);
            p.drawLine(cell.topLeft(), cell.topRight());
        }
        p.setPen(kLineColour);
        p.drawLine(x, 0, x, height());
    }
}

void SchedulerView::paintGridHeading(QPainter &p)
{
    const int cw = columnWidth(), top = headingHeight(), y0 = offset();
    p.fillRect(QRect(0, y0, SchedulerRulerWidth, top), QColor(240, 242, 246));
    for (int c = 0; c < int(days_.size()); ++c) {
        const int x = SchedulerRulerWidth + c * cw;
        const QDate day = days_[c];
        QFont f = font();
        f.setBold(day == QDate::currentDate());
        p.setFont(f);
        p.fillRect(QRect(x, y0, cw, kDayNameHeight), QColor(225, 230, 240));
        p.setPen(Qt::black);
        QString name = DayName(day, days_.size() == 1 ? "dddd d 'de' MMMM yyyy" : "ddd dd/MM");
        name[0] = name[0].toUpper();
        p.drawText(QRect(x, y0, cw, kDayNameHeight), Qt::AlignCenter, name);
        p.setFont(font());
        QColor fondo(246, 247, 250);
        if (owner_->selStart_.isValid() && owner_->selStart_ == day.startOfDay() && owner_->selFinish_ == day.addDays(1).startOfDay())
            fondo = kSelectionColour;
        p.fillRect(QRect(x, y0 + kDayNameHeight, cw, top - kDayNameHeight), fondo);
        p.setPen(kLineColour);
        p.drawLine(x, y0, x, y0 + top);
    }
    p.setPen(QColor(150, 155, 165));
    p.drawLine(0, y0 + top - 1, width(), y0 + top - 1);
}

void SchedulerView::paintMonth(QPainter &p)
{
    const int w = std::max(1, width() / 7);
    static const char *const nombres[] = {"Lunes", "Martes", "Miércoles", "Jueves", "Viernes", "Sábado", "Domingo"};
    for (int d = 0; d < 7; ++d) {
        p.fillRect(QRect(d * w, 0, w, kDayNameHeight), QColor(225, 230, 240));
        p.setPen(Qt::black);
        p.drawText(QRect(d * w, 0, w, kDayNameHeight), Qt::AlignCenter, QString::fromUtf8(nombres[d]));
    }
    for (int c = 0; c < 42; ++c) {
        const QRect cell = monthCell(c);
        const QDate day = days_[c];
        QColor fondo = day.month() == owner_->selected_.month() ? kWorkColour : kFreeColour;
        if (!owner_->work_.days.contains(day.dayOfWeek()))
            fondo = fondo.darker(104);
        if (day == owner_->selected_)
            fondo = kSelectionColour;
        p.fillRect(cell, fondo);
        p.setPen(kLineColour);
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        QFont f = font();
        f.setBold(day == QDate::currentDate());
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(cell.adjusted(3, 1, -3, 0), Qt::AlignRight | Qt::AlignTop,
                   day.day() == 1 ? DayName(day, "d MMM") : QString::number(day.day()));
        p.setFont(font());
        const std::size_t total = EventsOnDay(owner_->events_, day).size();
        std::size_t shown = 0;
        for (const Piece &piece : pieces_)
            if (cell.contains(piece.rect.topLeft()))
                ++shown;
        if (shown < total)
            p.drawText(cell.adjusted(3, 1, -3, -1), Qt::AlignLeft | Qt::AlignTop,
                       QStringLiteral("+%1").arg(total - shown));
    }
}

void SchedulerView::paintTimeline(QPainter &p)
{
    const int w = width() - 4;
    const double porDia = double(w) / TimelineDays;
    for (int d = 0; d < TimelineDays; ++d) {
        const QDate day = days_[d];
        const int x = 2 + int(d * porDia);
        const QRect cabecera(x, 0, int(porDia), kDayNameHeight);
        p.fillRect(cabecera, QColor(225, 230, 240));
        p.setPen(Qt::black);
        QString name = DayName(day, "dddd dd/MM/yyyy");
        name[0] = name[0].toUpper();
        p.drawText(cabecera, Qt::AlignCenter, name);
        // Hours of the day in a second row, every six hours; the working part of the day lighter.
        for (int h = 0; h < 24; ++h) {
            const int hx = x + int(h * porDia / 24), hw = int(porDia / 24) + 1;
            const QDateTime t = day.startOfDay().addSecs(h * 3600);
            p.fillRect(QRect(hx, kDayNameHeight * 2, hw, height()), IsWorkTime(t, owner_->work_) ? kWorkColour : kFreeColour);
            if (h % 6 == 0) {
                p.setPen(Qt::black);
                p.drawText(QRect(hx, kDayNameHeight, int(porDia / 4), kDayNameHeight), Qt::AlignLeft | Qt::AlignVCenter,
                           QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0')));
                p.setPen(kLineColour);
                p.drawLine(hx, kDayNameHeight, hx, height());
            }
        }
        p.setPen(QColor(150, 155, 165));
        p.drawLine(x, 0, x, height());
    }
    p.drawLine(0, kDayNameHeight * 2, width(), kDayNameHeight * 2);
}

void SchedulerView::paintYear(QPainter &p)
{
    const QDate inicio(owner_->selected_.year(), 1, 1);
    const QSet<QDate> ocupados = BusyDays(owner_->events_, inicio, QDate(inicio.year(), 12, 31));
    QFont normal = font(), bold = font();
    bold.setBold(true);
    for (int m = 0; m < 12; ++m) {
        const QRect r = yearMonthRect(m);
        const QDate first(inicio.year(), m + 1, 1);
        p.setFont(bold);
        p.fillRect(QRect(r.x() + 4, r.y() + 2, r.width() - 8, 18), QColor(225, 230, 240));
        p.setPen(Qt::black);
        QString nombre = DayName(first, "MMMM yyyy");
        nombre[0] = nombre[0].toUpper();
        p.drawText(QRect(r.x() + 4, r.y() + 2, r.width() - 8, 18), Qt::AlignCenter, nombre);
        const int cw = (r.width() - 8) / 7, ch = (r.height() - 40) / 6;
        static const char *const iniciales[] = {"L", "M", "X", "J", "V", "S", "D"};
        p.setFont(normal);
        for (int d = 0; d < 7; ++d)
            p.drawText(QRect(r.x() + 4 + d * cw, r.y() + 20, cw, 16), Qt::AlignCenter, QString::fromLatin1(iniciales[d]));
        const QList<QDate> days = MonthGrid(first);
        for (int c = 0; c < 42; ++c) {
            const QDate day = days[c];
            if (day.month() != m + 1)
                continue;
            const QRect cell(r.x() + 4 + (c % 7) * cw, r.y() + 36 + (c / 7) * ch, cw, ch);
            if (ocupados.contains(day))
                p.fillRect(cell.adjusted(1, 1, -1, -1), QColor(255, 226, 160));
            if (day == owner_->selected_)
                p.fillRect(cell.adjusted(1, 1, -1, -1), kSelectionColour);
            p.setFont(ocupados.contains(day) ? bold : normal);
            p.setPen(owner_->work_.days.contains(day.dayOfWeek()) ? Qt::black : QColor(120, 120, 120));
            p.drawText(cell, Qt::AlignCenter, QString::number(day.day()));
        }
    }
    p.setFont(normal);
}

void SchedulerView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), kWorkColour);
    const auto v = owner_->view_;
    if (timeGrid())
        paintGrid(p);
    else if (v == SchedulerViewType::Month)
        paintMonth(p);
    else if (v == SchedulerViewType::Timeline)
        paintTimeline(p);
    else
        paintYear(p);
    const bool withTime = v == SchedulerViewType::Month || v == SchedulerViewType::Timeline;
    // The grid's events first; the heading over them with its own events on top.
    for (int pasada = 0; pasada < 2; ++pasada) {
        if (pasada == 1 && timeGrid())
            paintGridHeading(p);
        for (const Piece &piece : pieces_) {
            if (piece.heading != (pasada == 1))
                continue;
            QRect r = placed(piece);
            if (piece.index == dragIndex_ && dragMoved_) {
                const QPoint d = dragNow_ - dragFrom_;
                if (dragEdge_)
                    r.setBottom(std::max(r.top() + 6, r.bottom() + d.y()));
                else
                    r.translate(v == SchedulerViewType::Timeline ? QPoint(d.x(), 0) : d);
            }
            paintEventBox(p, owner_->events_[std::size_t(piece.index)], r, withTime || r.height() < SchedulerSlotHeight * 2);
        }
    }
}

void SchedulerView::mousePressEvent(QMouseEvent *event)
{
    const QPoint pt = event->position().toPoint();
    const int index = EventAt(pt);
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
        dragMoved_ = dragMoved_ || (dragNow_ - dragFrom_).manhattanLength() > 3;
        update();
        return;
    }
    const int index = EventAt(pt);
    bool borde = false;
    if (index >= 0 && timeGrid())
        for (const Piece &piece : pieces_)
            if (piece.index == index && !piece.heading && piece.rect.contains(pt))
                borde = pt.y() >= piece.rect.bottom() - 4;
    setCursor(borde ? Qt::SizeVerCursor : index >= 0 ? Qt::SizeAllCursor : Qt::ArrowCursor);
}

void SchedulerView::mouseReleaseEvent(QMouseEvent *event)
{
    if (dragIndex_ < 0)
        return;
    const int index = dragIndex_;
    dragIndex_ = -1;
    const bool moved = dragMoved_;
    dragMoved_ = false;
    update();
    if (!moved)
        return;
    const SchedulerEvent e = owner_->events_[std::size_t(index)];
    const QPoint pt = event->position().toPoint();
    if (dragEdge_) {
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
    // Days move by whole days; the time grid and the timeline by franjas of the time scale.
    const bool porDias = owner_->view_ == SchedulerViewType::Month || inHeading(from);
    const auto [inicio, fin] = MovedSpan(e, a.secsTo(b), porDias ? 1440 : owner_->scale_);
    if (inicio != e.start)
        emit owner_->EventChanged(e, inicio, fin);
}

void SchedulerView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint pt = event->position().toPoint();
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
                if (!(t >= owner_->selStart_ && t < owner_->selFinish_))
                    owner_->SelectSpan(t, t.addSecs(owner_->scale_ * 60));
            } else
                owner_->SelectSpan(t.date().startOfDay(), t.date().addDays(1).startOfDay());
        }
    }
    const SchedulerEvent copia = index >= 0 ? owner_->events_[std::size_t(index)] : SchedulerEvent{};
    emit owner_->ContextMenuRequested(event->globalPos(), index >= 0 ? &copia : nullptr);
}

} // namespace ui
