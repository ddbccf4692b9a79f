#pragma once
// TfrmDiscoDevuelto: "Reenviar recibos devueltos ", the batches with returned domiciled receipts,
// the receipts of the current batch with their "Enviar" tick, their printed list and the bank
// files that present the ticked ones again.

#include <QList>

#include "core/ventanas/uMantenimientoSQL.h"
#include "receipts/devoluciones/devueltos.h"
#include "receipts/domiciliados/seleccionDomiciliacion.h"

class QMenu;
class QTableWidget;

// Opens the re-presentation window modally; it is freed when it closes.
void AbreRecibosDevueltos();

class TfrmDiscoDevuelto : public TwndMantenimientoSQL
{
    Q_OBJECT
public:
    explicit TfrmDiscoDevuelto(QWidget *parent = nullptr);

    QTableWidget *grRecibos;
    QMenu *menuFichero;
    QAction *GeneraCsb58Accion, *GeneraSepaAccion;
    // The window's copy of the current batch's receipts: the ticks live here until printed.
    QList<TReciboDevuelto> recibos;

    // Opens the batch list and ticks every receipt of the current batch.
    void Abre();
    void MarcaDevueltos();
    void btnCambiarFechaClick();
    void btnImprimirClick();
    void btnGenerarFicheroClick();
    // The file of the ticked receipts, in list order.
    TOrigenFichero Origen() const;
    // Runs a writer on the ticked receipts and, when it wrote the file, reopens both lists.
    void GeneraFichero(bool (*generador)(const TOrigenFichero &));

private:
    int remesaActual() const;
    // The current batch's receipts as stored (MARCA), shown in the grid.
    void cargaRecibos();
    void muestraRecibos();
};
