#pragma once
// "Tipos de revisión de contratos": the rent review kinds, edited in a grid, and the yearly index
// of the current kind, which REVISION applies. A year is added by "Nuevo Año" with index 0; the
// indexes typed are written when the years list closes (another kind, the window closed).

#include <QString>

#include "masterdata/catalogos/uCatalogo.h"

class QLineEdit;
class QPushButton;

// The last year that takes an index: 2030, or the year after the current one once that is later.
int UltimoAnoIndice(int anoActual);
// A year typed in the new-year box: its message and kind (empty when it is a year that can be added).
struct TAvisoAno
{
    QString texto;
    int tipo = 0;
};
TAvisoAno CompruebaNuevoAno(const QString &texto, int anoActual);
// The indexes typed in the years list written and committed, as a whole.
void GrabaIndicesRevision(db::Dataset &anos);
// A year added to the kind with index 0, and committed.
void GrabaNuevoAnoRevision(int codTipoRevision, int ano);

void AbreTiposRevision();

class TfrmTipoRevision : public TfrmCatalogo
{
    Q_OBJECT
public:
    explicit TfrmTipoRevision(QWidget *parent = nullptr);

    db::Dataset *qryAnos;
    ui::DBGrid *cxGridAnos;
    QPushButton *bNuevoAno;
    QWidget *pnNuevoAno;
    QLineEdit *edAno;
    QPushButton *bAceptarAno, *bCancelarAno;

    void bNuevoAnoClick();
    void bAceptarAnoClick();
};
