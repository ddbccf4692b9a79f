#pragma once
// The dialogs that change a batch's text and dates.

#include <QDate>
#include <QString>

// Asks for the batch's new text and writes it; true when it was written. Does not commit.
bool ModificaTextoRemesa(int codremesas, const QString &texto);
// Asks for the batch's new dates and writes them to the batch and its receipts; with cambiaEmision
// false the issue date is shown but cannot be changed. True when they were written. Does not commit.
bool ModificaFechasRemesa(int codremesas, bool cambiaEmision, const QDate &fechaEmision,
                          const QDate &fechaCargo);
