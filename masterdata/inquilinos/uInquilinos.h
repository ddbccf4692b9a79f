#pragma once
// TfrmInquilinos: the tenants of one building, their account, company data, notes and documents. A
// tenant is never deleted: Borrar moves it to the history (TfrmInquilinoHistorico) on a leaving date.

#include "core/ventanas/uHijoM.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class TDocumentosAdjuntos;
class TPaginaLista;
class TPaginaRecibos;

// Opens the building's tenants on the tenant `codigoInquilino` (none that matches: the first),
// modally; once closed, whichever way, `codigoInquilino` is the code of the tenant then current.
void FicheroInquilinos(int codFinca, QString &codigoInquilino);
// Asks the building (active ones) and opens its tenants.
void AbreInquilinos();
// Asks a tenant among every building's and opens its building's tenants on it.
void BuscaInquilinoSinFinca();

class TfrmInquilinos : public TfrmHijoM
{
    Q_OBJECT
public:
    explicit TfrmInquilinos(QWidget *parent = nullptr);

    db::Dataset *qryFinca;
    QTabWidget *PageControl1;     // "  Datos  ", the list and the documents
    QTabWidget *PageControl2;     // "Observaciones" / "Facturas  generadas", inside the data page
    TPaginaLista *Listado;
    TPaginaRecibos *Recibos;      // "Facturas  generadas"
    TDocumentosAdjuntos *Documentos;
    QPushButton *Button1, *Button2, *cxButton1;
    QLabel *labelaeat;
    QToolButton *BitBtn1, *FlatButton1, *FlaTcxButton2;
    QMenu *menuBuscar;
    QAction *BuscarEnFinca, *BuscarEnTodas;

    // Shows the tenants of `codFinca`, the first one current.
    void AbreFinca(int codFinca);
    int CodFinca() const { return codFinca_; }
    // The current tenant's code, trimmed; empty when the building has none.
    QString CodigoActual() const;
    // Makes the tenant of `codigo` current, going to its building `codFinca` first (and saying so)
    // when that is not the one shown. False when it is not found.
    bool MuestraInquilino(int codigo, int codFinca);

    void bInsertClick();
    bool bPostClick();
    void bDeleteClick();
    void bBuscarClick();
    void BuscarEnFincaClick();
    void BuscarEnTodasClick();
    void Button1Click();
    void Button2Click();
    void labelaeatClick();
    void BitBtn1Click();
    void FlatButton1Click();
    void FlaTcxButton2Click();
    void cxButton1Click();
    void dsDatosDataChange();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool Validar();
    void completaNif(const QString &columna, const QString &siguiente);
    void sigueRegistro();
    void paginaInterior();
    QString campo(const char *columna) const;
    int codFinca_ = 0;
};
