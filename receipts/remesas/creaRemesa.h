#pragma once
// A batch of its own for receipts made outside the monthly generation.

#include <QDate>
#include <QString>

// Inserts a batch with a new code, the first 50 characters of the text in upper case, both dates
// the given one, no receipts and today as its creation day; returns the code. Does not commit.
int CreaRemesa(const QString &texto, const QDate &fecha);
