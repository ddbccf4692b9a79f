#pragma once
// TfrmConceptos: adds a billing concept to a unit or changes one, over the dialog's own list of the
// unit's concepts. The entry routines show it modally and write what Aceptar posted without a
// commit: the units window commits when it recalculates the quota or closes.

#include <QString>

#include "core/ventanas/fichaCodigo.h"

class QPushButton;
namespace ui { class DBLookupComboBox; class DBComboBox; }

void AltaConceptoInmueble(int codigoInmueble);
// The unit's row for receipt concept `codigoConcepto`; `tipo` is the type the caller shows for it.
void ModificaConceptoInmueble(int codigoInmueble, int codigoConcepto, const QString &tipo);

class TfrmConceptos : public TFichaCodigo
{
    Q_OBJECT
public:
    // `conceptos` is in insert or edit on the row the dialog shows.
    TfrmConceptos(db::Dataset *conceptos, TFormManten tipo, int codigoInmueble, QWidget *parent = nullptr);

    int alta;
    int codigoinmueble;
    db::Dataset *qryConceptosRecibo;
    ui::DBLookupComboBox *cbConcepto;
    ui::DBComboBox *cbTipo;
    QPushButton *bConceptosRecibo;

    // The receipt-concepts window, then their list read again.
    void bConceptosReciboClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool valida();
};
