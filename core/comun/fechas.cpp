#include "core/comun/fechas.h"

bool FechaVacia(const QDateTime &fecha)
{
    // Day 0 of the date system is 30 December 1899, so day 100 is 9 April 1900.
    return !fecha.isValid() || fecha.date() < QDate(1900, 4, 9);
}

QDateTime SumaMeses(int meses, const QDateTime &fecha, const QDateTime &alternativa)
{
    return (FechaVacia(fecha) ? alternativa : fecha).addMonths(meses);
}

QString PeriodoCobro(const QDate &fecha)
{
    return QString::number((fecha.month() - 1) / 3 + 1) + QLatin1Char('T');
}
