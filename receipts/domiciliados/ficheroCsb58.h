#pragma once
// The CSB 58 direct-debit file of a batch, a grouped remittance or the returned receipts ticked for
// re-presentation: presenter dialog, save dialog, the file, the closing messages.

#include "receipts/domiciliados/seleccionDomiciliacion.h"

// True when a file was written (the re-presentation then has booked the collections of its receipts).
bool generaDomiciliados58(const TOrigenFichero &origen);
