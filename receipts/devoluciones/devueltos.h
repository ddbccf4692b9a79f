#pragma once
// Returned receipts presented again: the batches and receipts the re-presentation window lists and
// their ticks; the file that presents them books each collection (aplicaDomiciliados.h).

#include <QDate>
#include <QList>
#include <QString>

// The batches with a returned domiciled receipt still pending, newest first.
QString SqlRemesasDevueltas();

// A returned domiciled receipt of a batch as the re-presentation window lists it.
struct TReciboDevuelto
{
    int codrecaudacion = 0;
    int codpropietario = 0;
    QString apeynom, nombreFinca, refrecibo;
    double euroimporte = 0, aeuroimporte = 0;
    bool marcado = false;       // "Enviar": the window's copy, stored in MARCA only by printing
};

// The batch's returned domiciled receipts with something pending, by payer, ticked as MARCA
// stores them. Once collected again a receipt leaves the list, so it is never ticked twice.
QList<TReciboDevuelto> RecibosDevueltos(int codremesas);
// Ticks every receipt listed.
void MarcaDevueltos(QList<TReciboDevuelto> &recibos);
// The ticked receipts, in list order.
QList<int> RecibosMarcados(const QList<TReciboDevuelto> &recibos);
// Stores each listed receipt's tick in MARCA ('S' or 'N'), without a commit of its own.
void GrabaMarcas(const QList<TReciboDevuelto> &recibos);
// The receipts the printed list shows: those of the batch stored as ticked, by payer.
QString SqlListadoDevueltos();
