#pragma once
// TfrmCalculoIban: the IBAN calculator. The user types a CCC (or picks bank and branch) and gets
// back the IBAN start that the registers keep, with the four parts completed.

#include <array>
#include <optional>
#include <utility>

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// On "Calcular iban" with a right CCC: aceptado true, iban "ES" and its check digits, and the four
// parts as completed. On "Cancelar": aceptado false and the other outputs untouched.
void IBANDesdeCCC(QString &iban, QString &banco, QString &sucursal, bool &aceptado, QString &cuenta, QString &dc);

// The calculator's answer as the six groups an account is typed in: the IBAN start, bank, branch and
// the twelve digits of control and account number in three groups of four; nothing on "Cancelar".
struct TGruposIban
{
    QString iban, banco, sucursal, cuenta1, cuenta2, cuenta3;
    // The groups by the columns that hold them in the owner and tenant tables.
    std::array<std::pair<const char *, QString>, 6> PorColumna() const
    {
        return {{{"IBAN", iban}, {"BANCO", banco}, {"SUCURSAL", sucursal},
                 {"CUENTA1", cuenta1}, {"CUENTA2", cuenta2}, {"CUENTA3", cuenta3}}};
    }
};
std::optional<TGruposIban> GruposIbanDesdeCCC();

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
