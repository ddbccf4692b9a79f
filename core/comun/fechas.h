#pragma once
// Dates as the database gives them: a date before day 100 of the date system (9 April 1900), or no
// date at all, counts as empty. The fiscal quarter a payment is booked in.

#include <QDateTime>
#include <QString>

bool FechaVacia(const QDateTime &fecha);
// `fecha` plus `meses` calendar months, or `alternativa` plus `meses` when `fecha` is empty; the day
// is clamped to the last day of a shorter month and the time of day is kept.
QDateTime SumaMeses(int meses, const QDateTime &fecha, const QDateTime &alternativa);
// The fiscal quarter of a payment date: "1T" to "4T".
QString PeriodoCobro(const QDate &fecha);
