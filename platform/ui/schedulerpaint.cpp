// How the scheduler's views paint their cells and events.
#include "ui/scheduler.h"

#include <algorithm>

#include <QPainter>

#include "ui/scheduler_p.h"

namespace ui {

using namespace scheduler_p;

// Paints one event into a rectangle already worked out, so the views share one look. The text is
// built from the caption outwards, giving for example "↻ 09:00 Caption (Location)".
void SchedulerView::paintEventBox(QPainter &p, const SchedulerEvent &e, const QRect &r, bool withTime) const
{
    p.setPen(QColor(120, 130, 150));
    p.setBrush(e.color.isValid() ? e.color : kEventColour);
    p.drawRect(r);
    // Drawn after the box so that it covers the left border; the text starts 7 pixels in to keep
    // clear of these 4.
    p.fillRect(QRect(r.x(), r.y(), 4, r.height()), StateColour(e.state));
    QString text = e.caption;
    if (withTime && !e.allDay)
        text = e.start.toString(QStringLiteral("HH:mm")) + QLatin1Char(' ') + text;
    if (!e.location.isEmpty())
        text += QStringLiteral(" (") + e.location + QLatin1Char(')');
    // Added last so that the mark stands before the time as well.
    if (e.recurring())
        text = QStringLiteral("↻ ") + text;
    const QColor background = e.color.isValid() ? e.color : kEventColour;
    // Keeps the text readable on a dark label: QColor(0, 0, 128) has a lightness of 64 and gets
    // white text, while the default event colour gets black.
    p.setPen(background.lightness() < 110 ? Qt::white : Qt::black);
    p.drawText(r.adjusted(7, 1, -2, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
}

// Paints the ruler and the slot cells in widget coordinates, starting below the heading's height.
// The heading itself comes later, from paintGridHeading, because it has to cover cells scrolled
// under it.
void SchedulerView::paintGrid(QPainter &p)
{
    const int cw = columnWidth(), top = headingHeight(), scale = owner_->scale_;
    const int slotCount = SlotCount(scale);
    // Ruler: hours in full, the other slots by their minutes.
    p.fillRect(QRect(0, 0, SchedulerRulerWidth, height()), QColor(240, 242, 246));
    for (int s = 0; s < slotCount; ++s) {
        const int y = top + s * SchedulerSlotHeight;
        // The same test as in RulerText, so bold text and full-width ticks fall on the labels that
        // show an hour. At a scale of 50 the first slot after midnight to pass is slot 6, minute
        // 300, 05:00.
        const bool onTheHour = (s * scale) % 60 == 0;
        QFont f = font();
        f.setBold(onTheHour);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QRect(0, y, SchedulerRulerWidth - 6, SchedulerSlotHeight), Qt::AlignRight | Qt::AlignTop,
                   RulerText(s, scale));
        p.setPen(kLineColour);
        p.drawLine(onTheHour ? 0 : SchedulerRulerWidth - 12, y, SchedulerRulerWidth, y);
    }
    // The loop leaves the bold or plain font of the last slot set, so the widget's own font is put
    // back for what is painted next.
    p.setFont(font());
    for (int c = 0; c < int(days_.size()); ++c) {
        const int x = SchedulerRulerWidth + c * cw;
        const QDate day = days_[c];
        for (int s = 0; s < slotCount; ++s) {
            const QDateTime start = SlotStart(day, s, scale);
            const QRect cell(x, top + s * SchedulerSlotHeight, cw, SchedulerSlotHeight);
            // The slot's first moment decides for the whole cell: on an hourly scale with work
            // from 08:30, the 08:00 cell is painted as free time.
            QColor background = IsWorkTime(start, owner_->work_) ? kWorkColour : kFreeColour;
            // The finish is excluded, so a selection of 10:00 to 10:30 colours one cell at a scale
            // of 30. A whole-day selection colours the day's full column as well as its heading.
            if (owner_->selStart_.isValid() && start >= owner_->selStart_ && start < owner_->selFinish_)
                background = kSelectionColour;
            p.fillRect(cell, background);
            p.setPen(kLineColour);
            p.drawLine(cell.topLeft(), cell.topRight());
        }
        p.setPen(kLineColour);
        p.drawLine(x, 0, x, height());
    }
}

// Paints the heading at the scroll offset, so it stays at the top of the visible part while the
// grid moves beneath. Its rectangles are opaque and must be painted after the grid's events.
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
        // A single column has room for the full date; several columns get the short form. The
        // number of days decides, so a work week of one day also gets the long form.
        QString name = DayName(day, days_.size() == 1 ? "dddd d 'de' MMMM yyyy" : "ddd dd/MM");
        // Spanish day and month names are written in lower case, so the first letter is raised for
        // a title.
        name[0] = name[0].toUpper();
        p.drawText(QRect(x, y0, cw, kDayNameHeight), Qt::AlignCenter, name);
        p.setFont(font());
        QColor background(246, 247, 250);
        // Marked only when the selection is exactly this whole day; a selected slot inside the day
        // leaves the heading plain.
        if (owner_->selStart_.isValid() && owner_->selStart_ == day.startOfDay() && owner_->selFinish_ == day.addDays(1).startOfDay())
            background = kSelectionColour;
        p.fillRect(QRect(x, y0 + kDayNameHeight, cw, top - kDayNameHeight), background);
        p.setPen(kLineColour);
        p.drawLine(x, y0, x, y0 + top);
    }
    p.setPen(QColor(150, 155, 165));
    p.drawLine(0, y0 + top - 1, width(), y0 + top - 1);
}

// Needs the 42 days that Relayout puts in days_, in the same order as the cells of monthCell.
void SchedulerView::paintMonth(QPainter &p)
{
    // The same width as in monthCell; a different formula would move the day names off their
    // columns.
    const int w = std::max(1, width() / 7);
    static const char *const names[] = {"Lunes", "Martes", "Miércoles", "Jueves", "Viernes", "Sábado", "Domingo"};
    for (int d = 0; d < 7; ++d) {
        p.fillRect(QRect(d * w, 0, w, kDayNameHeight), QColor(225, 230, 240));
        p.setPen(Qt::black);
        p.drawText(QRect(d * w, 0, w, kDayNameHeight), Qt::AlignCenter, QString::fromUtf8(names[d]));
    }
    for (int c = 0; c < 42; ++c) {
        const QRect cell = monthCell(c);
        const QDate day = days_[c];
        // Comparing month numbers is enough, as 42 days cannot reach the same month of another
        // year.
        QColor background = day.month() == owner_->selected_.month() ? kWorkColour : kFreeColour;
        // Days off are a shade darker both inside and outside the month; the selection, set
        // afterwards, replaces either colour.
        if (!owner_->work_.days.contains(day.dayOfWeek()))
            background = background.darker(104);
        if (day == owner_->selected_)
            background = kSelectionColour;
        p.fillRect(cell, background);
        p.setPen(kLineColour);
        // An outline drawn with a one-pixel pen reaches one pixel beyond its rectangle, so it is
        // shrunk to stay inside the cell.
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
        // Counts the pieces by their laid-out place, not by where a drag shows them, so the "+n"
        // holds still during a drag. With five events and room for three the cell shows "+2".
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
    // Kept as a fraction so that rounding does not add up: for w = 996 the seventh day starts at 2
    // + 853, where whole pixels per day would give 2 + 852. The margins of 2 and 4 must match
    // those in layoutPieces and TimeAt.
    const double dayWidth = double(w) / TimelineDays;
    for (int d = 0; d < TimelineDays; ++d) {
        const QDate day = days_[d];
        const int x = 2 + int(d * dayWidth);
        const QRect heading(x, 0, int(dayWidth), kDayNameHeight);
        p.fillRect(heading, QColor(225, 230, 240));
        p.setPen(Qt::black);
        QString name = DayName(day, "dddd dd/MM/yyyy");
        name[0] = name[0].toUpper();
        p.drawText(heading, Qt::AlignCenter, name);
        // Hours of the day in a second row, every six hours; the working part of the day lighter.
        for (int h = 0; h < 24; ++h) {
            // One pixel wider than its share, so that truncated positions leave no gaps between
            // the hours.
            const int hx = x + int(h * dayWidth / 24), hw = int(dayWidth / 24) + 1;
            const QDateTime t = day.startOfDay().addSecs(h * 3600);
            p.fillRect(QRect(hx, kDayNameHeight * 2, hw, height()), IsWorkTime(t, owner_->work_) ? kWorkColour : kFreeColour);
            if (h % 6 == 0) {
                p.setPen(Qt::black);
                p.drawText(QRect(hx, kDayNameHeight, int(dayWidth / 4), kDayNameHeight), Qt::AlignLeft | Qt::AlignVCenter,
                           QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0')));
                p.setPen(kLineColour);
                p.drawLine(hx, kDayNameHeight, hx, height());
            }
        }
        // Drawn after the hour fills, which would otherwise cover the line between days. The line
        // under the headings uses this pen too.
        p.setPen(QColor(150, 155, 165));
        p.drawLine(x, 0, x, height());
    }
    p.drawLine(0, kDayNameHeight * 2, width(), kDayNameHeight * 2);
}

void SchedulerView::paintYear(QPainter &p)
{
    const QDate start(owner_->selected_.year(), 1, 1);
    // Collected once for the whole year, so the cells below need only a set lookup.
    const QSet<QDate> busy = BusyDays(owner_->events_, start, QDate(start.year(), 12, 31));
    QFont normal = font(), bold = font();
    bold.setBold(true);
    for (int m = 0; m < 12; ++m) {
        const QRect r = yearMonthRect(m);
        const QDate first(start.year(), m + 1, 1);
        p.setFont(bold);
        p.fillRect(QRect(r.x() + 4, r.y() + 2, r.width() - 8, 18), QColor(225, 230, 240));
        p.setPen(Qt::black);
        QString nombre = DayName(first, "MMMM yyyy");
        nombre[0] = nombre[0].toUpper();
        p.drawText(QRect(r.x() + 4, r.y() + 2, r.width() - 8, 18), Qt::AlignCenter, nombre);
        // The 8 is a margin of 4 on both sides; the 40 is 36 pixels for title and initials plus 4
        // below. TimeAt repeats these numbers to find the day under the pointer, so change both
        // together.
        const int cw = (r.width() - 8) / 7, ch = (r.height() - 40) / 6;
        static const char *const initials[] = {"L", "M", "X", "J", "V", "S", "D"};
        p.setFont(normal);
        for (int d = 0; d < 7; ++d)
            p.drawText(QRect(r.x() + 4 + d * cw, r.y() + 20, cw, 16), Qt::AlignCenter, QString::fromLatin1(initials[d]));
        const QList<QDate> days = MonthGrid(first);
        for (int c = 0; c < 42; ++c) {
            const QDate day = days[c];
            // Days of the neighbouring months stay blank, so a date appears once in the year.
            if (day.month() != m + 1)
                continue;
            const QRect cell(r.x() + 4 + (c % 7) * cw, r.y() + 36 + (c / 7) * ch, cw, ch);
            if (busy.contains(day))
                p.fillRect(cell.adjusted(1, 1, -1, -1), QColor(255, 226, 160));
            if (day == owner_->selected_)
                p.fillRect(cell.adjusted(1, 1, -1, -1), kSelectionColour);
            // The selection colour hides the busy colour, but the bold number still tells that the
            // day has events.
            p.setFont(busy.contains(day) ? bold : normal);
            p.setPen(owner_->work_.days.contains(day.dayOfWeek()) ? Qt::black : QColor(120, 120, 120));
            p.drawText(cell, Qt::AlignCenter, QString::number(day.day()));
        }
    }
    p.setFont(normal);
}

// Paints the background of the current view and then the event pieces, which layoutPieces must
// have prepared for the present events. The year view has no pieces.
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
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1 && timeGrid())
            paintGridHeading(p);
        for (const Piece &piece : pieces_) {
            if (piece.heading != (pass == 1))
                continue;
            QRect r = placed(piece);
            // The shift is only shown: pieces_ and the event keep their values until the release.
            // Pieces of one event on several days share its index and move together.
            if (piece.index == dragIndex_ && dragMoved_) {
                const QPoint d = dragNow_ - dragFrom_;
                if (dragEdge_)
                    r.setBottom(std::max(r.top() + 6, r.bottom() + d.y()));
                else
                    r.translate(v == SchedulerViewType::Timeline ? QPoint(d.x(), 0) : d);
            }
            // In the grid the box's position tells the time, so the text repeats it only for boxes
            // lower than two slots.
            paintEventBox(p, owner_->events_[std::size_t(piece.index)], r, withTime || r.height() < SchedulerSlotHeight * 2);
        }
    }
}

} // namespace ui
