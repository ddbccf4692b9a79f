#pragma once
// TfrmAltaTrimestre: "Alta nuevo Trimestre", the year, quarter, tax office and form of payment of an
// owner's new withholding quarter, checked, computed and stored by its own button.

#include "settlements/impuestos/trimestres.h"
#include "settlements/impuestos/controlesAeat.h"
#include "ui/form.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// True when a quarter was stored.
bool AbreAltaTrimestre(int codPropietario);

class TfrmAltaTrimestre : public ui::Form
{
    Q_OBJECT
public:
    explicit TfrmAltaTrimestre(int codPropietario, QWidget *parent = nullptr);

    QSpinBox *edEjercicio;
    QComboBox *cbTrimestre;          // "Primer Trimestre" ... "Cuarto Trimestre"
    QComboBox *lkAdministracion;     // the offices' names, none chosen at first
    QRadioButton *rbIngreso, *rbCuentaCorriente;
    QWidget *pnCuenta;               // hidden until the current account is chosen
    TCajasCuenta Cuenta;             // the six account boxes
    QPushButton *bAlta, *bCancelar;
    bool Resultado = false;

    // What the dialog holds, as the checks and the computation take it.
    TAltaTrimestre Alta() const;
    void bAltaClick();
    void rbCuentaCorrienteClick();
    void rbIngresoClick();

private:
    int codPropietario_;
};
