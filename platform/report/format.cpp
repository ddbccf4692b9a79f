/*
 * Turns field values into the text a reader sees, with a decimal comma and points between
 * thousands. FormatValue picks the route by the variant's type: dates go to FormatDate, numbers
 * with a usable pattern go to FormatNumber, and other values get a plain form. FormatNumber splits
 * the pattern at its semicolons and picks a section by the sign of the rounded value;
 * FormatSection then lays the digits into it. Nothing is kept between calls.
 */
#include "report/format.h"

#include <cmath>

#include <QDateTime>
#include <QStringList>

#include "sys/rounding.h"

namespace report {

namespace {

// Text made of digits does not count as a number, so a code such as 00123 ends in toString with
// its zeros intact.
bool IsNumeric(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool IsDigitChar(QChar c) { return c == u'#' || c == u'0' || c == u',' || c == u'.'; }

// Lays the absolute value into one section; the sign is left to the section's own text or to
// FormatNumber. For 1234.5 in "#,##0.00", decimals is 2, the rounded units are 123450, and the
// last two digits split off as the fraction: 1.234,50.
QString FormatSection(double value, const QString &pattern)
{
    const qsizetype first = [&] {
        for (qsizetype i = 0; i < pattern.size(); ++i)
            if (IsDigitChar(pattern[i]))
                return i;
        return pattern.size();
    }();
    qsizetype last = first;
    while (last < pattern.size() && IsDigitChar(pattern[last]))
        ++last;
    const QString prefix = pattern.left(first), suffix = pattern.mid(last);
    const QString digits = pattern.mid(first, last - first);
    // An empty section ends here too, so "0;-0;" shows zero as nothing.
    if (digits.isEmpty())
        return pattern;    // a literal section, such as the zero section "0" written as text
    const qsizetype point = digits.indexOf(u'.');
    const int decimals = point < 0 ? 0 : int(digits.size() - point - 1);
    const bool grouping = digits.left(point < 0 ? digits.size() : point).contains(u',');
    const double scaled = double(sys::RoundedUnits(std::fabs(value), decimals));
    QString text = QString::number(scaled, 'f', 0);
    // At least one digit must stand before the comma: 0.05 at two places is 5 units, padded to 005
    // and shown as 0,05.
    while (text.size() <= decimals)
        text.prepend(u'0');
    QString integer = text.left(text.size() - decimals);
    const QString fraction = text.right(decimals);
    // Goes from right to left so that an inserted point does not shift the places still to come:
    // 1234567 gets one at 4, then one at 1.
    if (grouping)
        for (qsizetype i = integer.size() - 3; i > 0; i -= 3)
            integer.insert(i, u'.');
    QString out = integer;
    if (decimals > 0)
        out += u',' + fraction;
    return prefix + out + suffix;
}

} // namespace

// The sections are positive;negative;zero. Zero falls back to the first section when there are
// fewer than three. A negative value without a section of its own uses the first, with the minus
// put before any prefix.
QString FormatNumber(double value, const QString &format)
{
    const QStringList sections = format.split(u';');
    const int decimals = [&] {
        const qsizetype point = sections[0].indexOf(u'.');
        if (point < 0)
            return 0;
        int n = 0;
        for (qsizetype i = point + 1; i < sections[0].size() && (sections[0][i] == u'0' || sections[0][i] == u'#'); ++i)
            ++n;
        return n;
    }();
    // The section is chosen by the value as shown: -0.001 at two places is zero, not negative.
    const double scaled = double(sys::RoundedUnits(value, decimals));
    if (scaled == 0 && sections.size() >= 3)
        return FormatSection(0, sections[2]);
    if (scaled < 0 && sections.size() >= 2)
        return FormatSection(value, sections[1]);
    const QString text = FormatSection(value, sections[0]);
    return scaled < 0 ? u'-' + text : text;
}

// Consumes the pattern in runs of one letter, ignoring case: 5 March 2024 in "d/mm/yy" gives
// 5/03/24. A single letter prints the bare number and a longer run pads to two digits; a year has
// two digits unless there are four or more y's. Other characters are copied as they stand.
QString FormatDate(const QDateTime &value, const QString &format)
{
    if (!value.isValid())
        return {};
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    qsizetype i = 0;
    auto run = [&](QChar c) {
        qsizetype n = 0;
        while (i + n < format.size() && format[i + n].toLower() == c)
            ++n;
        return n;
    };
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    while (i < format.size()) {
        const QChar c = format[i].toLower();
        qsizetype n = 0;
        if (c == u'd' || c == u'm' || c == u'y' || c == u'h' || c == u'n' || c == u's')
            n = run(c);
        if (n == 0) {
            out += format[i++];
            continue;
        }
        int v = 0;
        switch (c.unicode()) {
        case 'd': v = d.day(); break;
        case 'm': v = d.month(); break;
        case 'h': v = t.hour(); break;
        case 'n': v = t.minute(); break;
        case 's': v = t.second(); break;
        default: break;
        }
        if (c == u'y')
            out += n >= 4 ? QString::number(d.year()) : two(d.year() % 100);
        else
            out += n >= 2 ? two(v) : QString::number(v);
        i += n;
    }
    return out;
}

QString FormatValue(const QVariant &value, const QString &format)
{
    if (!value.isValid() || value.isNull())
        return {};
    const bool isDate = value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate;
    if (isDate) {
        const QDateTime dt = value.toDateTime();
        if (!format.isEmpty())
            return FormatDate(dt, format);
        // A plain QDate converts to midnight, so it takes the form without a time.
        return FormatDate(dt, dt.time() == QTime(0, 0) ? QStringLiteral("dd/mm/yyyy") : QStringLiteral("dd/mm/yyyy hh:nn"));
    }
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (IsNumeric(value)) {
        const double v = value.toDouble();
        // A pattern with neither 0 nor # has no place for the digits, so it is ignored and the
        // number keeps its default form.
        if (!format.isEmpty() && (format.contains(u'0') || format.contains(u'#')))
            return FormatNumber(v, format);
        // Whole values below 1e15 print in full. The rest get 15 significant digits, as many as a
        // double reliably holds, which hides binary residue: 0.1 + 0.2 shows as 0,3.
        if (v == std::trunc(v) && std::fabs(v) < 1e15)
            return QString::number(v, 'f', 0);
        return QString::number(v, 'g', 15).replace(u'.', u',');
    }
    return value.toString();
}

} // namespace report
