#pragma once
// "Envío masivo de cartas": the building's tenants, marked by the filter boxes or by hand, and the
// designed letter merged for the marked ones.

#include "db/dataset.h"
#include "ui/dbgrid.h"
#include "ui/form.h"

class QCheckBox;
class QComboBox;
class QPushButton;

// Asks for an active building and opens the window on it, every tenant marked.
void AbreEnvioCartas();

class TfrmMailing : public ui::Form
{
    Q_OBJECT
public:
    explicit TfrmMailing(int codFinca, QWidget *parent = nullptr);

    db::Dataset *qryInquilinos;
    ui::DBGrid *cxGrid1;
    QCheckBox *cbTodos, *cbDomiciliados, *cbDeudas, *cbSinMail, *cbDevueltos;
    QComboBox *cbPlantilla;
    QPushButton *bImprimir, *bAnterior, *bSiguiente, *bCambiarFinca, *bCerrar;

    int Finca() const { return codFinca_; }
    void SeleccionaFinca(int codFinca);
    void creafiltro();
    void bImprimirClick();

private:
    void casillaCambiada(QCheckBox *casilla);
    int codFinca_;
    bool cambiando_ = false;
};
