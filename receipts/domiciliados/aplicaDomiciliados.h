#pragma once
// Booking the collections of direct debits once the bank has charged them: a batch as a whole, or
// every batch of a grouped bank remittance, each once only, also when two workstations ask at the
// same time (the database refuses the second); and each returned receipt written again to a file.

#include <QDate>
#include <QString>

namespace db { class Error; }

inline constexpr char TextoRemesaAplicada[] = "La remesa ya ha sido aplicada";
inline constexpr char TextoConfirmaAplicar[] =
    "¿Está seguro de aplicar los cobros a los recibos domiciliados de esta \r\nremesa?";
inline constexpr char TextoCobrosAplicados[] = "Se han aplicado los cobros al fichero de domiciliados";

// ALQ_DARCOBRODOMI: books what is pending of the batch's domiciled receipts on its charge date, in
// the year and quarter of `cargo`, and marks the batch applied. Does not commit. Throws db::Error;
// an applied batch is refused (EsRemesaYaAplicada) and one held by another workstation meets a lock
// conflict, both with nothing booked.
void DaCobroDomiciliados(int codremesas, const QDate &cargo);
bool EsRemesaYaAplicada(const db::Error &error);

// "Pagos" of a batch: an applied batch is refused with TextoRemesaAplicada, then the user confirms,
// the collections are booked and committed. True when they were booked. Throws db::Error when the
// booking failed (nothing of it kept).
bool AplicaCobrosRemesa(int codremesas);

// "Pagos" of a grouped remittance: as for a batch, over each of its batches not yet applied, then
// the grouped remittance is marked applied and everything committed. When one batch fails, those
// booked before it are committed and the error is thrown with the grouped remittance still not
// applied: the next run books only the batches left.
bool AplicaCobrosRemesaBancaria(int codigo);

// Books the new collection of a returned receipt presented again: its pending amount, rounded to
// cents, today, in the fiscal year and quarter of the batch's charge date. Without a commit of its own.
// A receipt with nothing pending books nothing, so one written twice is collected once.
void CobraReciboDevuelto(int codrecaudacion, const QDate &fechacargo);
