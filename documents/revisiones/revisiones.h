#pragma once
// Rent reviews of a building: the new rents worked out by REVISION for the ticked receipt
// concepts, the notification letter "REV_IPC" of the units due, and the review applied (next
// review dates moved forward, fees recomputed). Nothing here commits: the writes go with the
// shared transaction's next commit.

#include <QDate>
#include <QList>
#include <QString>

#include "db/dataset.h"
#include "ui/dbgrid.h"
#include "ui/form.h"

class QLabel;
namespace ui { class DateEdit; }

// The letter's condition over source 51 (units with their tenant and building): the building and
// the review date are parameters :CODFINCA and :FECHA.
QString CondicionCartaRevision();

// Every unit's scratch results of the building back to 0; the concepts' scratch to 0 (letter) or to
// their current amount (review).
void ReiniciaRevision(int codFinca, bool aImporteActual);
// The new rents of the concepts for the units due by `fecha`, to the scratch columns only; every
// unit's fee recomputed; the letter merged. False (after the message) with no concept.
bool CartaRevision(int codFinca, const QDate &fecha, const QList<int> &conceptos);
// The review applied after the user's confirmation; false when nothing was done.
bool AplicaRevision(int codFinca, const QDate &fecha, const QList<int> &conceptos);

// Each asks for an active building and opens its window on it with today's date.
void AbreRevisionRentas();
void AbreCartaRevision();

class TfrmRevisar : public ui::Form
{
    Q_OBJECT
public:
    TfrmRevisar(int codFinca, bool carta, QWidget *parent = nullptr);

    ui::DateEdit *edFecha;
    ui::DBGrid *cxGrid1;
    db::Dataset *qryConceptos;
    QLabel *lbTitulo;
    QPushButton *bEjecutar, *bBuscar, *bImprimir, *bCerrar;

    int Finca() const { return codFinca_; }
    void SeleccionaFinca(int codFinca);
    // The ticked concepts' codes, in list order.
    QList<int> Marcados();
    void bEjecutarClick();
    void bBuscarClick();

private:
    void abreConceptos();
    int codFinca_;
    bool carta_;
};

class TfrmCartarevision : public TfrmRevisar
{
    Q_OBJECT
public:
    explicit TfrmCartarevision(int codFinca, QWidget *parent = nullptr) : TfrmRevisar(codFinca, true, parent) {}
};
