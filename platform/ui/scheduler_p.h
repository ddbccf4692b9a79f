#pragma once
// What the scheduler's widgets share in painting: sizes, colours and the day names.

#include <QColor>
#include <QDate>
#include <QLocale>
#include <QString>

namespace ui::scheduler_p {

inline constexpr int kDayNameHeight = 22;
inline constexpr int kHeadingRow = 18;
inline constexpr int kMonthLine = 16;
inline constexpr int kTimelineLane = 24;

inline const QColor kWorkColour(255, 255, 255);
inline const QColor kFreeColour(232, 236, 242);
inline const QColor kLineColour(200, 205, 214);
inline const QColor kSelectionColour(182, 210, 245);
inline const QColor kEventColour(250, 250, 250);

inline QString DayName(const QDate &day, const char *format)
{
    return QLocale(QLocale::Spanish, QLocale::Spain).toString(day, QString::fromLatin1(format));
}

// The strip at an event's left edge: how its time shows (free, tentative, busy, out of office).
inline QColor StateColour(int state)
{
    switch (state) {
    case 0: return QColor(255, 255, 255);
    case 1: return QColor(140, 180, 230);
    case 3: return QColor(150, 60, 160);
    default: return QColor(40, 90, 180);
    }
}

} // namespace ui::scheduler_p
