#pragma once
// TfrmAltaRemesaCSB34: "Seleccione las liquidaciones", the new transfer batch's dates, ordering
// account and party, who pays the charges and its text.

#include "receipts/transferencias/transferencias.h"
#include "ui/form.h"

namespace ui { class DateEdit; }
class QLineEdit;
class QPushButton;
class QRadioButton;

// Shows the dialog; true when a batch was made (not yet committed).
bool AltaRemesaTransferencias();

class TfrmAltaRemesaCSB34 : public ui::Form
{
    Q_OBJECT
public:
    explicit TfrmAltaRemesaCSB34(QWidget *parent = nullptr);

    ui::DateEdit *edFechaEmision, *edFechaEnvio;
    ui::DateEdit *edDesde, *edHasta;
    QLineEdit *edIban, *edBanco, *edSucursal, *edCuenta1, *edCuenta2, *edCuenta3;
    QLineEdit *edCodigoOrdenante, *edSufijo;
    QRadioButton *rbOrdenante, *rbBeneficiario;
    QLineEdit *edTexto;
    QPushButton *btnGrabar, *btnCerrar;

    int CodRemesa = 0;           // the batch made, once "&Grabar" went through

    // Today's dates, the proposed period and the company's account.
    void Carga();
    TNuevaTransferencia Datos() const;
    void btnGrabarClick();

protected:
    void showEvent(QShowEvent *event) override;
};
