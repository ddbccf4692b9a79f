#pragma once
// The presenter of the CSB 58 file: its data kept in the company row, checked and completed before
// each file.

#include <optional>

#include <QString>

#include "core/comun/rechazo.h"
#include "core/ventanas/uHijo2A.h"
#include "receipts/domiciliados/csb58.h"

class QLineEdit;
class QPushButton;
class QTabWidget;

// The company row for the file; a row without presenter first gets the company's name and CIF as
// presenter (written, not committed).
TEmpresaCsb58 LeeEmpresaCsb58();
// The first empty field, in the dialog's order, and its message; the field is its column name.
std::optional<TRechazo> CompruebaPresentadorCsb58(const TPresentadorCsb58 &presentador);
// Bank and branch filled with "0" to 4, the suffix to 3, then written to the company row (no commit).
TPresentadorCsb58 GrabaPresentadorCsb58(const TPresentadorCsb58 &presentador);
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
