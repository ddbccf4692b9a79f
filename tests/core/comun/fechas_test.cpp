// Month arithmetic, the empty date (before day 100 of the date system) and the quarter of a payment.
#include <gtest/gtest.h>

#include "core/comun/fechas.h"

namespace {

// Hour and minute default to midnight, so a case that gives only a date also demands 00:00 in the
// result.
QDateTime F(int a, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(a, m, d), QTime(h, min));
}

TEST(FechaVacia, AntesDelDiaCien)
{
    // The limit falls exactly at midnight: with 30 December 1899 as day 0, 9 April 1900 is day
    // 100, and one minute before it still counts as empty.
    const struct { QDateTime fecha; bool vacia; } casos[] = {
        {QDateTime(), true},                 // NULL reads as an invalid date
        {F(1899, 12, 30), true},             // day 0
        {F(1900, 4, 8, 23, 59), true},       // day 99.99
        {F(1900, 4, 9), false},              // day 100
        {F(2026, 1, 31), false}};
    for (const auto &c : casos)
        EXPECT_EQ(FechaVacia(c.fecha), c.vacia) << c.fecha.toString().toStdString();
}

TEST(SumaMeses, MesesNaturalesConDiaAjustado)
{
    // Day 31 and 08:30 are both visible in a result built from this date: one month on gives 30
    // June 2020 08:30, so the day is clamped and the time kept here too.
    const QDateTime alternativa = F(2020, 5, 31, 8, 30);
    // Months are counted across years in both directions: 13 back from 15 January 2025 is 12 to
    // January 2024 and one more to December 2023.
    const struct { int meses; QDateTime fecha; QDateTime esperado; const char *porque; } casos[] = {
        {1, F(2025, 1, 31), F(2025, 2, 28), "31 January: last day of February"},
        {1, F(2024, 1, 31), F(2024, 2, 29), "leap year"},
        {12, F(2024, 2, 29), F(2025, 2, 28), "29 February a year on"},
        {-1, F(2025, 3, 31), F(2025, 2, 28), "backwards"},
        {-13, F(2025, 1, 15), F(2023, 12, 15), "across years backwards"},
        {3, F(2025, 11, 30, 17, 5), F(2026, 2, 28, 17, 5), "time of day kept"},
        {0, F(2025, 6, 10), F(2025, 6, 10), "no months"},
        {1, QDateTime(), F(2020, 6, 30, 8, 30), "empty date: from the alternative"},
        {1, F(1899, 12, 30), F(2020, 6, 30, 8, 30), "day 0 is empty"},
        {1, F(1900, 4, 9), F(1900, 5, 9), "day 100 is a date"}};
    for (const auto &c : casos)
        EXPECT_EQ(SumaMeses(c.meses, c.fecha, alternativa), c.esperado) << c.porque;
}

TEST(PeriodoCobro, QuarterOfThePaymentDate)
{
    // The dates sit on the edges of quarters, where a slip of one month or one day would show,
    // such as 31 March (1T) against 1 April (2T).
    const struct { QDate fecha; const char *periodo; } casos[] = {
        {QDate(2024, 1, 1), "1T"},  {QDate(2024, 3, 31), "1T"}, {QDate(2024, 4, 1), "2T"},
        {QDate(2024, 6, 30), "2T"}, {QDate(2024, 9, 30), "3T"}, {QDate(2024, 10, 1), "4T"},
        {QDate(2024, 12, 31), "4T"}};
    for (const auto &c : casos)
        EXPECT_EQ(PeriodoCobro(c.fecha), QLatin1String(c.periodo)) << c.fecha.toString().toStdString();
}

} // namespace
