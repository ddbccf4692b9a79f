#pragma once
// The SEPA direct-debit file of a batch, a grouped remittance or the returned receipts ticked for
// re-presentation: BIC check, presenter dialog, save dialog, the file, the closing messages.

#include <QDateTime>
#include <QString>

#include "receipts/seleccionDomiciliacion.h"
#include "receipts/sepaValores.h"

class QIODevice;

// True when a file was written (the re-presentation then has booked the collections of its receipts).
bool generaSepa_xml(const TOrigenFichero &origen);

// The document of the selection into `salida`, with no dialog: a re-presentation books each
// receipt's collection once its debit has reached the device, and stops at the first write the
// device refuses. False when the device refused a write; `adeudos` counts the debits written so
// far (those of a re-presentation are the collections booked), also when a failure is thrown.
bool EscribeFicheroSepa(QIODevice &salida, const TOrigenFichero &origen, const QString &concepto,
                        const TEmpresaSepa &empresa, const QDateTime &momento, int &adeudos);
