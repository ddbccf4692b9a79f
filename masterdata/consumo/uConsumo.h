#pragma once
// TfrmConsumo: the meter readings of one building. Each consumption has a reading per unit, which
// the database gives it when it is stored (starting from the consumption it continues, when one is
// chosen), and a price scale in bands; the tariff of each reading is the database's.

#include <QHash>

#include "core/ventanas/uHijoM.h"

class QToolButton;
class TBarraNavegacion;
class QTabWidget;
class TEditoresRejilla;
class TPaginaLista;
namespace ui { class DBGrid; }

// Asks a building (active ones) and shows its consumptions modally; nothing when it is cancelled.
void AbreConsumos();

class TfrmConsumo : public TfrmHijoM
{
    Q_OBJECT
public:
    explicit TfrmConsumo(int codFinca, QWidget *parent = nullptr);

    db::Dataset *qryDatos2;      // the readings of the current consumption
    db::Dataset *qryTramos;      // its bands
    QTabWidget *Paginas;         // "Datos" (the consumption, with "Lecturas" and "Tarifas" inside), "Listado de consumos"
    QTabWidget *PaginasDatos;    // "Lecturas", "Tarifas"
    TBarraNavegacion *BarraLecturas, *BarraTramos;
    ui::DBGrid *grLecturas, *grTramos;
    TEditoresRejilla *CeldasLecturas, *CeldasTramos;
    QToolButton *bNuevoTramo, *bBorrarTramo, *bBorrarLectura;    // on the bars
    TPaginaLista *Listado;

    void bInsertClick();
    bool bPostClick();
    void bDeleteClick();
    void bCancelClick();
    void bBuscarClick();
    // The "alq_consumos" listing of the consumption shown: previewed, or written to the PDF file pdf.
    // False when nothing was printed (the user has been told why).
    bool Imprime(const QString &pdf = {});
    // The building shown: its consumptions, readings and bands, and the caption.
    void PonFinca(int codFinca);
    int Finca() const { return codFinca_; }

private:
    bool valida();
    void sigueEstado();
    // The bands typed so far written; the readings read again, so their tariffs follow the bands.
    void cambiaPagina(int anterior);
    void aplicaTramos();

    int codFinca_ = 0;
    int paginaAnterior_ = 0;
    QHash<int, QString> inmuebles_;    // unit code -> its name in the readings, read once
};
