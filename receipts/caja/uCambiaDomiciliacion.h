#pragma once
// TfrmCambiaDomiciliacion: "Cambia la domiciliación de un recibo", another debit account for one
// receipt, saved with a new mandate reference.

#include "receipts/caja/cobros.h"
#include "ui/form.h"

class QLineEdit;
class QPushButton;

void CambiaDomiciliacionRecibo(int codrecaudacion);

class TfrmCambiaDomiciliacion : public ui::Form
{
    Q_OBJECT
public:
    explicit TfrmCambiaDomiciliacion(QWidget *parent = nullptr);

    QLineEdit *edInquilino;
    QLineEdit *edRecibo;
    QLineEdit *edIban, *edBanco, *edSucursal, *edCuenta1, *edCuenta2, *edCuenta3;
    QPushButton *btnCalculaIban;
    QPushButton *btnGrabar;
    QPushButton *btnCerrar;

    int CodRecaudacion = 0;
    bool Grabado = false;

    void Carga(int codrecaudacion);
    TCuentaRecibo Cuenta() const;
    // Digits only in the number fields while the IBAN is Spanish; its last group then has 4.
    void AjustaEntrada();
    void btnCalculaIbanClick();
    void btnGrabarClick();
};
