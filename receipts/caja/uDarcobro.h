#pragma once
// TfrmDarcobro: "Dar Cobro", the payment of a receipt or of a supplier expense.

#include <QDateTime>

#include "ui/form.h"

namespace ui { class DateEdit; }
class QLineEdit;
class QPushButton;

// Pays a receipt; the six texts are its collection account, shown only. `aceptado` when a payment was booked.
void AbrirCobroRecibo(int codrecaudacion, const QString &iban, const QString &banco, const QString &sucursal,
                      const QString &cuenta1, const QString &cuenta2, const QString &cuenta3, bool &aceptado);
// Pays an expense (ALQ_GASTOSINGRESOS.CODIGO = codgasto) dated `fechafactura`.
void AbrirCobroGasto(int codinmueble, int codgasto, bool &aceptado, const QDateTime &fechafactura);

class TfrmDarcobro : public ui::Form
{
    Q_OBJECT
public:
    explicit TfrmDarcobro(QWidget *parent = nullptr);

    QLineEdit *edImporte;
    ui::DateEdit *edFecha;
    QLineEdit *edCuenta;
    QPushButton *btnCobrar;
    QPushButton *btnCancelar;

    bool Acepta = false;
    int cCodRecaudacion = 0;     // 0: an expense is being paid
    int cCodGasto = 0;
    int cCodInmueble = 0;
    double ImportePendiente = 0;
    QDateTime cfechafactura;

    // Shows the pending amount as the proposal.
    void PonPendiente(double pendiente);
    // Checks and books the payment; the dialog closes only when it was booked.
    void btnCobrarClick();
    void btnCancelarClick();
};
