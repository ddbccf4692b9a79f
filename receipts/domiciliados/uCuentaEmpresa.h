#pragma once
// TfrmCuentaEmpresa: "Cuenta bancaria de la Empresa", the company's account as IBAN groups with
// its suffix; the CCC and the bank's BIC are shown as they follow from it.

#include "receipts/domiciliados/cuentaEmpresa.h"
#include "ui/form.h"

class QLineEdit;
class QPushButton;

// Shows the dialog over the company row; "&Aceptar" saves it (no commit of its own).
void AbreCuentaEmpresa();

class TfrmCuentaEmpresa : public ui::Form
{
    Q_OBJECT
public:
    explicit TfrmCuentaEmpresa(QWidget *parent = nullptr);

    QLineEdit *edIban, *edBanco, *edSucursal, *edCuenta1, *edCuenta2, *edCuenta3;
    QLineEdit *edSufijo;
    QLineEdit *edCcc, *edSwift;
    QPushButton *btnCalculaIban;
    QPushButton *btnAceptar;

    bool Grabado = false;

    void Carga(const TCuentaEmpresa &cuenta);
    TCuentaEmpresa Cuenta() const;
    // "ccc" and "Swift/Bic" from the boxes as they stand.
    void Actualiza();
    void btnCalculaIbanClick();
    void btnAceptarClick();

protected:
    void showEvent(QShowEvent *event) override;
};
