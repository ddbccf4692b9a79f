#pragma once
// TfrmCalculoIban: the IBAN calculator. The user types a CCC (or picks bank and branch) and gets
// back the IBAN start that the registers keep, with the four parts completed.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// On "Calcular iban" with a right CCC: aceptado true, iban "ES" and its check digits, and the four
// parts as completed. On "Cancelar": aceptado false and the other outputs untouched.
void IBANDesdeCCC(QString &iban, QString &banco, QString &sucursal, bool &aceptado, QString &cuenta, QString &dc);

class TfrmCalculoIban : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCalculoIban(QWidget *parent = nullptr);

    QLabel *lblTitulo;
    QLabel *lblCuenta;
    QLineEdit *edBanco;
    QLineEdit *edSucursal;
    QLineEdit *edDC;
    QLineEdit *edCuenta;
    QPushButton *btnBuscaBanco;
    QPushButton *btnCalcular;
    QPushButton *btnCancelar;

    bool Aceptado = false;
    QString Iban;

    void btnBuscaBancoClick();
    // Completes the parts, checks them and accepts, or tells the user and stays.
    void btnCalcularClick();
    void btnCancelarClick();

protected:
    void showEvent(QShowEvent *event) override;
};
