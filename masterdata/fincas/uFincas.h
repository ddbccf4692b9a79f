#pragma once
// TfrmFincas: the buildings, with their co-owners and shares, their management-fee terms, their units,
// their settlements and their attached documents.

#include "core/ventanas/uHijoM.h"

class QComboBox;
class QPushButton;
class QToolButton;
class TDocumentosAdjuntos;
class TEditoresRejilla;
class TPaginaLista;
namespace ui { class DBGrid; }

// Opens the buildings window modally: on the first building while there are fewer than five, else
// on the one chosen in the building search (nothing opens when it is cancelled).
void FicheroFincas();

class TfrmFincas : public TfrmHijoM
{
    Q_OBJECT
public:
    explicit TfrmFincas(QWidget *parent = nullptr);

    QToolButton *btnPropietario, *btnPoblacion;
    db::Dataset *qryProindivisos, *qryInmuebles, *qryLiquidaciones;
    ui::DBGrid *grProindivisos, *grInmuebles, *grLiquidaciones;
    TEditoresRejilla *CeldasProindivisos;
    QPushButton *bAnadirPropietario, *bQuitarPropietario;
    // The settlements page: Nuevo and Liquidación (layouts 1 to 12) while the settlement work is
    // linked in; the receipt listing and Eliminar always; closing and the fee documents with the fee
    // invoices.
    QPushButton *bNuevaLiquidacion, *bCerrarLiquidacion, *bImprimeLiquidacion, *bHonorarios, *bFactura,
        *bEliminarLiquidacion;
    QComboBox *cbInforme;
    QPushButton *bConsultarInmuebles;    // the units window (FicheroInmuebles) on this building
    TPaginaLista *Listado;
    TDocumentosAdjuntos *Documentos;

    void bInsertClick();
    bool bPostClick();
    void bDeleteClick();
    void bBuscarClick();
    // The owners window on the building's owner; the owner current when it closes becomes the
    // building's principal owner.
    void btnPropietarioClick();
    void btnPoblacionClick();
    void bAnadirPropietarioClick();
    void bQuitarPropietarioClick();
    void bNuevaLiquidacionClick();
    void bCerrarLiquidacionClick();
    // Layout 13 lists the settlement's receipts here; the others print through the settlement work.
    void bImprimeLiquidacionClick();
    void bEliminarLiquidacionClick();
    void bConsultarInmueblesClick();
    void grInmueblesDblClick();

private:
    bool valida();
    // Controls and captions that follow the current building and its state.
    void sigueFinca();
    // The building's own check, name and key re-check, without the question (Grabar and Nuevo
    // settlement share them).
    bool preparaGrabacion();
    int codigoFinca() const;
    // The settlement current in the list; 0 when none is.
    int liquidacionActual() const;
    QString propietarioFinca() const;
};
