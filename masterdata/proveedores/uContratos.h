#pragma once
// TfrmContratos: one supplier contract of a building, its notice reminder in the agenda and its
// attached documents. Each opening edits one contract and the window closes after Grabar or Cancelar.

#include "core/ventanas/uHijoM.h"

class QToolButton;
class TDocumentosAdjuntos;

// The contract window modally on contract `codigo` of building `finca` (FincaActual set by the caller).
void AbreContrato(int codigo, int finca);
// The building search, then the window on a new contract of the chosen building; `codigo` is the
// contract current when it closes, as text. Left as it was when the search is cancelled.
void NuevoContrato(QString &codigo);

class TfrmContratos : public TfrmHijoM
{
    Q_OBJECT
public:
    // On contract `codigo` of building `finca`; 0 or less: a new contract is started at once.
    TfrmContratos(int finca, int codigo, QWidget *parent = nullptr);

    QToolButton *btnProveedor, *btnServicio;
    TDocumentosAdjuntos *Documentos;

    bool bPostClick();
    void bCancelClick();
    void bDeleteClick();
    void btnProveedorClick();
    void btnServicioClick();
    // Leaving the due date with no notice date proposes one 30 days before it.
    void FechaVencimientoExit();
    int Codigo() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool valida();
    void sigueContrato();
    void releeLista(const QString &columna);
    QString nombreFinca_;
    int finca_;
};
