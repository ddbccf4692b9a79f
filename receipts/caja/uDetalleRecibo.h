#pragma once
// TfrmDetalleRecibo: "Detalle de los Recibos / Facturas", a receipt's lines with their settlement
// flag, and TfrmMovimientosRecibo: "Histórico de movimientos del Recibo", its payment movements.

#include "ui/form.h"

namespace db { class Dataset; }
namespace ui { class DBGrid; }
class QPushButton;

void DetalleRecibo(int codrecaudacion);
void VerMovimientosRecibo(int codrecaudacion);

// The SQL of each list, by receipt code (parameter COD).
QString SqlLineasRecibo();
QString SqlMovimientosRecibo();

class TfrmDetalleRecibo : public ui::Form
{
    Q_OBJECT
public:
    explicit TfrmDetalleRecibo(QWidget *parent = nullptr);
    ~TfrmDetalleRecibo() override;

    db::Dataset *qryLineas;
    ui::DBGrid *grLineas;
    QPushButton *btnCerrar;

    void Abre(int codrecaudacion);
    // Double-click, or space, on a line turns its "Liquidable" flag over.
    void CambiaLiquidableActual();
};

class TfrmMovimientosRecibo : public ui::Form
{
    Q_OBJECT
public:
    explicit TfrmMovimientosRecibo(QWidget *parent = nullptr);
    ~TfrmMovimientosRecibo() override;

    db::Dataset *qryMovimientos;
    ui::DBGrid *grMovimientos;
    QPushButton *btnSalir;

    void Abre(int codrecaudacion);
};
