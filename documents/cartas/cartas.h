#pragma once
// Letters for many people at once: a designed letter for the marked tenants of a building
// ("Envío masivo de cartas", TfrmMailing) and the circular "REC_PEND" for every payer with unpaid
// receipts in a range of buildings ("Circular recibos pendientes", TfrmCircular).

#include <QString>

#include "db/dataset.h"
#include "ui/dbgrid.h"
#include "ui/form.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The boxes of "Condiciones de filtrado" besides "A todos los Inquilinos".
struct TFiltroCartas
{
    bool domiciliados = false;
    bool deudas = false;
    bool sinMail = false;
    bool devueltos = false;
};

// The tenants of :CODFINCA the boxes select.
QString SqlFiltroCartas(const TFiltroCartas &filtro);
// The building's marks cleared, `lista` reopened on the selection and every row of it marked;
// committed (retaining).
void CreaFiltroCartas(db::Dataset &lista, int codFinca, const TFiltroCartas &filtro);
// The user's ticks applied, and the letter merged for the marked tenants of the building.
void ImprimeCarta(db::Dataset &lista, const QString &nombreCorto, int codFinca);
// "REC_PEND" for each payer with unpaid receipts in the buildings named from `desde` to `hasta`
// (empty: from the first, to the last).
void ImprimeCircular(const QString &desde, const QString &hasta);

void AbreEnvioCartas();
void AbreCircularPendientes();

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

class TfrmCircular : public ui::Form
{
    Q_OBJECT
public:
    explicit TfrmCircular(QWidget *parent = nullptr);

    QLineEdit *edDesde, *edHasta;
    QPushButton *bDesde, *bHasta, *bImprimir, *bCerrar;
};
