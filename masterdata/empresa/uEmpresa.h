#pragma once
// TfrmEmpresa: the administering company's data (the one row of EMPRESA) and its logo. Saving it
// copies its name and tax id into the electronic-invoicing settings.

#include "core/ventanas/uHijoM.h"

class QPushButton;
class QToolButton;
namespace ui { class DBImage; }

// Opens the company window modally.
void AbreEmpresa();

class TfrmEmpresa : public TfrmHijoM
{
    Q_OBJECT
public:
    explicit TfrmEmpresa(QWidget *parent = nullptr);

    QToolButton *btnMunicipio;
    QPushButton *bSeleccionaImagen;
    QPushButton *bEliminaImagen;
    ui::DBImage *imgLogo;

    void btnMunicipioClick();
    // The picture-file dialog, then CargaLogo with the file chosen.
    void bSeleccionaImagenClick();
    // LOGO from the file ImportaLogo makes of `fichero`; false, the reason told, when there is none.
    bool CargaLogo(const QString &fichero);
    // LOGO left empty.
    void bEliminaImagenClick();
    // The base save, then the copy into VERIFACTU; true when the row was written.
    bool bPostClick();
    // The base cancel, then the row read again.
    void bCancelClick();

private:
    bool valida();
};
