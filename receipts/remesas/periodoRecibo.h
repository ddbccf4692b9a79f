#pragma once
// The period a receipt is filed in, from its issue date: month, year and quarter (1 for months 1
// to 3 ... 4 for 10 to 12), as the receipts' MESEMISION, ANOEMISION and TRIMESTRE hold it.

#include <QDate>

struct PeriodoRecibo
{
    int mes;
    int ano;
    int trimestre;
};

inline PeriodoRecibo PeriodoDe(const QDate &emision)
{
    return {emision.month(), emision.year(), (emision.month() + 2) / 3};
}
