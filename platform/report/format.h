#pragma once
// Display formats of field values: "#,##0.00" style numbers (decimal comma, "." between thousands)
// and "dd/mm/yyyy" style dates.

#include <QString>
#include <QVariant>

namespace report {

// A value as the user reads it. With no format, dates print as dd/mm/yyyy (with the time when it is
// not midnight) and numbers with a decimal comma and the decimals they have.
QString FormatValue(const QVariant &value, const QString &format);

// "#,##0.00" -> 1.234.567,89; "0.00" -> 1234567,89; "0" -> 1234568; halves round away from zero.
QString FormatNumber(double value, const QString &format);

// "dd/mm/yyyy", "dd.mm.yyyy", "dd/mm/yyyy hh:nn": d, m, yy/yyyy, h, n (minutes), s.
QString FormatDate(const QDateTime &value, const QString &format);

} // namespace report
