#pragma once
// TfrmBancos: the browser of banks and their branches, which doubles as the picker of a bank and
// branch: whatever rows are current when it closes are handed back.

#include "core/base/defines.h"
#include "core/ventanas/bancos.h"
#include "ui/form.h"

class QLineEdit;
class QPushButton;
namespace db { class Dataset; }
namespace ui { class DBGrid; }

// Shows the browser positioned on the given codes; on closing, in every case, banco and sucursal
// take the codes of the current bank and branch (sucursal empty when the bank has none).
void SeleccionaBancoSucursal(QString &banco, QString &sucursal);
// The same for the bank that receives a bank file; sufijo takes the bank's 3-character suffix.
void SeleccionaBancoReceptor(QString &banco, QString &sucursal, QString &sufijo);

class TfrmBancos : public ui::Form
{
    Q_OBJECT
public:
    explicit TfrmBancos(QWidget *parent = nullptr);

    db::Dataset *qryBancos;
    db::Dataset *qrySucursales;
    ui::DBGrid *grBancos;
    ui::DBGrid *grSucursales;
    QLineEdit *edCodBanco;
    QLineEdit *edNomBanco;
    QLineEdit *edCodSucursal;
    QLineEdit *edNomSucursal;
    QPushButton *btnAltaBanco;
    QPushButton *btnModiBanco;
    QPushButton *btnAltaSucursal;
    QPushButton *btnModiSucursal;
    QPushButton *bAceptar;

    // Opens both lists and positions them through the search boxes. False, the failure told,
    // when the database refuses.
    bool Abre(const QString &banco, const QString &sucursal);
    TBancoSucursal Seleccion() const;

    void AltaBanco();
    void ModificaBanco();
    void AltaSucursal(const QString &codbanco);
    void ModificaSucursal();

private:
    void FormShow();
    // The dialog over the current row, then the list written (no commit); a refusal opens it again.
    bool EditaBanco(TFormManten tipo);
    bool EditaSucursal(TFormManten tipo, const QString &codbanco);
};
