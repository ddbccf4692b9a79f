#pragma once
// TfrmDevolucion: "Devolución bancaria del recibo", the date and reason of a bank return and the
// bank's optional charge, which is added to the receipt.

#include "receipts/caja/accionesRecibo.h"
#include "ui/form.h"

namespace ui { class DateEdit; }
class QLineEdit;
class QPushButton;
class QToolButton;

// Asks for the return; true when accepted, with what was typed. Nothing is written here: the
// caller books the charge with the return itself, as one change.
bool DevolucionRecibo(int codrecaudacion, TDevolucion &devolucion);

class TfrmDevolucion : public ui::Form
{
    Q_OBJECT
public:
    explicit TfrmDevolucion(QWidget *parent = nullptr);

    ui::DateEdit *edFecha;
    QLineEdit *edMotivo;
    QLineEdit *edConcepto;
    QLineEdit *edCuenta;
    QToolButton *btnCuenta;
    QLineEdit *edBase;
    QLineEdit *edIva;
    QLineEdit *edTotal;
    QPushButton *btnAceptar;
    QPushButton *btnCancelar;

    bool Acepta = false;
    TDevolucion Devolucion() const;
    void ActualizaTotal();
    // A typed account that is not in the ledger is emptied.
    void edCuentaExit();
    void btnAceptarClick();
};
