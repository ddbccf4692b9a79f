#pragma once
// TfrmSaldoFincas ("Saldo de las fincas") and TfrmSaldoPropietario ("Liquidación de Propietarios"):
// the balances of the ticked buildings or owners on a date, printed without making a settlement.

#include "core/ventanas/uHijo2A.h"

class QRadioButton;
class TListaMarcas;
namespace ui { class DateEdit; }

void SaldoFincas();
void SaldoPropietarios();

class TfrmSaldoFincas : public TfrmHijo2A
{
    Q_OBJECT
public:
    explicit TfrmSaldoFincas(QWidget *parent = nullptr);
    TListaMarcas *lista;
    ui::DateEdit *edFecha;
    // "Calcular los Saldos"; false when nothing was marked or something failed.
    bool bCalcularClick();
};

class TfrmSaldoPropietario : public TfrmHijo2A
{
    Q_OBJECT
public:
    explicit TfrmSaldoPropietario(QWidget *parent = nullptr);
    TListaMarcas *lista;
    ui::DateEdit *edFecha;
    QRadioButton *rbResumen, *rbDetallado;
    bool bCalcularClick();
};
