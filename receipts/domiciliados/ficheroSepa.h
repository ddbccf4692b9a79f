#pragma once
// The SEPA direct-debit file of a batch, a grouped remittance or the returned receipts ticked for
// re-presentation: BIC check, a past charge date asked about, presenter dialog, save dialog, the
// file and the closing messages, through the bank files' one driver.

#include <QDateTime>
#include <QString>

#include "receipts/domiciliados/ficheroDomiciliacion.h"
#include "receipts/domiciliados/sepaValores.h"

class QIODevice;

// True when a file was written (a re-presentation then has booked the collections of its receipts).
bool generaSepa_xml(const TOrigenFichero &origen);

// The writer of the document into `salida`: the debits go first into a body of their own, so that
// the header and each block carry the totals of exactly the debits written; values are checked as
// they come (creditor IBAN and identifier, each debit's reference, mandate and IBAN).
std::unique_ptr<TEscritorDomiciliacion> EscritorSepa(QIODevice &salida, TTipoFichero tipo, const QDate &fechaCargo,
                                                     const QString &concepto, const TEmpresaSepa &empresa,
                                                     const QDateTime &momento, int numeroMensaje);

// The document of the selection into `salida`, with no dialog and nothing booked. False when the
// device refused a write or the file would lack something; `adeudos` counts the debits written.
bool EscribeFicheroSepa(QIODevice &salida, const TOrigenFichero &origen, const QString &concepto,
                        const TEmpresaSepa &empresa, const QDateTime &momento, int &adeudos);

// The file name as chosen, with ".xml" added unless it ends with it already.
QString NombreFicheroSepa(const QString &elegido);
