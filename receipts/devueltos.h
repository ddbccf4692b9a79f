#pragma once
// Returned receipts presented again.

#include <QDate>

// Books the new collection of a returned receipt presented again: its pending amount, rounded to
// cents, today, in the fiscal year and quarter of the batch's charge date. Without a commit of its own.
void CobraReciboDevuelto(int codrecaudacion, const QDate &fechacargo);
