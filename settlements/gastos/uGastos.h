#pragma once
// TfrmGastos: "Fichero de Gastos e Ingresos", the live expenses and income of one building, with
// their payments, copies, documents and spreadsheet; TfrmHistoricoGastos: the same list, read only,
// of the entries that closed settlements of the building moved to their settled copy.

#include <functional>

#include <QDateTime>

#include "core/ventanas/uMantenimientoSQLNuevo.h"

class QLabel;
class QLineEdit;
class QMenu;
class TDocumentosAdjuntos;
class TFicha;

// The ribbon's entries: a building is asked for (all of them), then the open window of that name
// lists it, or a new one.
void AbreGastos();
void AbreHistoricoGastos();

class TfrmGastos : public TwndMANTENIMIENTOSQL_NUEVO
{
    Q_OBJECT
public:
    explicit TfrmGastos(QWidget *parent = nullptr);

    int cCodFinca = 0;
    // Set by the entry dialog: true once the entry was saved.
    bool grabado = false;
    QLabel *lblTitulo;
    db::Dataset *qryMovimientos;
    ui::DBGrid *grMovimientos;
    TFicha *Detalle;
    QLineEdit *edFinca;
    TDocumentosAdjuntos *Documentos;
    QMenu *menuPagos, *menuImprimir;
    QAction *acPagar, *acAnularPago;
    // The payment dialog; tests put a scripted one in its place.
    std::function<void(int codinmueble, int codgasto, bool &aceptado, const QDateTime &fecha)> CobroGasto;

    // The building listed, with its name in the title band.
    void PonFinca(int codfinca);
    bool HayGasto() const;
    int CodGasto() const;
    // The list reopened on the entry `codigo` (0: the current one), with its movements.
    void Refresca(int codigo = 0);

    void NuevoClick();
    void ModificarClick();
    void BorrarClick();
    void btnComunidadClick();
    void PagarClick();
    void AnularPagoClick();
    void DuplicarClick();
    void btnExcelClick();
    // The export written to `fichero`; false (told) when it could not be.
    bool ExportaExcel(const QString &fichero);
    // After a new entry or a copy: asks whether to pay it now.
    void OfrecePago();
    // The documents page follows the current entry, its folder made when missing.
    void SigueGasto();

protected:
    TfrmGastos(bool historico, QWidget *parent);
    const bool historico_;

private:
    void ordenaBarra(const QList<ui::BarItem *> &items);
};

class TfrmHistoricoGastos : public TfrmGastos
{
    Q_OBJECT
public:
    explicit TfrmHistoricoGastos(QWidget *parent = nullptr);
};
