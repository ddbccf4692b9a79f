#pragma once
// The presenter of the CSB 58 file: its data kept in the company row, checked and completed before
// each file.

#include <QString>

#include "core/ventanas/uHijo2A.h"
#include "receipts/domiciliados/presentadorCsb58.h"

class QLineEdit;
class QPushButton;
class QTabWidget;

// The address of the list of the towns' INE codes opened; false, said, when nothing could open it.
bool AbreListaCodigosIne();

// Shows the dialog; true when it was accepted (the presenter is then saved).
bool DatosPresentadorCsb58();

class TfrmModcsb58 : public TfrmHijo2A
{
    Q_OBJECT
public:
    explicit TfrmModcsb58(QWidget *parent = nullptr);

    bool Acepta = false;
    QTabWidget *Paginas;
    QLineEdit *edCif;
    QLineEdit *edNombre;
    QLineEdit *edBanco;
    QPushButton *btnBanco;
    QLineEdit *edSucursal;
    QLineEdit *edSufijo;
    QLineEdit *edIne;
    QPushButton *btnIne;

    void Carga(const TPresentadorCsb58 &presentador);
    TPresentadorCsb58 Presentador() const;
    void btnBancoClick();
    void bAceptarClick();
    void bCancelarClick();
};
