#pragma once
// Controls shared by the tax dialogs.

class QComboBox;
class QLineEdit;
class QSpinBox;
class QWidget;

// "Primer Trimestre" to "Cuarto Trimestre" ("1T" to "4T" by position), on today's quarter.
QComboBox *ListaTrimestres(QWidget *padre);
// The year, on today's.
QSpinBox *CajaEjercicio(QWidget *padre);
// The six account boxes (IBAN start, bank, branch, three parts), four characters each, in a row of
// `panel`, turning what is typed into capitals.
struct TCajasCuenta
{
    QLineEdit *iban, *banco, *sucursal, *cuenta1, *cuenta2, *cuenta3;
};
TCajasCuenta CajasCuenta(QWidget *panel);
// The boxes filled from the owner's account (IBAN start, BANCO, SUCURSAL, CUENTA1-3); the IBAN start
// box keeps what it holds unless `conIban`. Nothing changes when the owner is not found.
void PonCuentaPropietario(const TCajasCuenta &cajas, int codPropietario, bool conIban);
