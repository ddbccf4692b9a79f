#pragma once
// "Revisión Finca" and the letter of the review: the ticked receipt concepts of a building and the
// date, handed to the review or its letter.

#include <QList>

#include "db/dataset.h"
#include "ui/dbgrid.h"
#include "ui/form.h"

class QLabel;
class QPushButton;
namespace ui { class DateEdit; }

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
