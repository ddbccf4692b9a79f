#include "ui/datenavigator.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>

#include "ui/scheduler_p.h"
#include "ui/schedulerlayout.h"

namespace ui {

using namespace scheduler_p;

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
        static const char *const initials[] = {"L", "M", "X", "J", "V", "S", "D"};
        for (int d = 0; d < 7; ++d)
            p.drawText(QRect(r.x() + d * kNavCell, r.y() + kNavTitle, kNavCell, kNavLine), Qt::AlignCenter,
                       QString::fromLatin1(initials[d]));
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

} // namespace ui
