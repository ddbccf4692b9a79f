#pragma once
// TfrmCajaBase: what the live and the settled invoice-control windows share: the receipts of one
// building with their colours, footer and status line, the receipt's accounts, address and payment
// movements, and the commands both have (change of building, filter, VeriFactu state, print,
// spreadsheet, lines, movements).

#include <functional>

#include "core/ventanas/uMantenimientoSQLNuevo.h"
#include "receipts/caja/caja.h"

class QLineEdit;
class QMenu;
class TFicha;

class TfrmCajaBase;
// Asks for an active building and lists it with `abre` in the open child window of that name, or
// in a new one from `crea`, shown as a child window.
void AbreVentanaCaja(const QString &nombre, const std::function<TfrmCajaBase *()> &crea,
                     const std::function<void(TfrmCajaBase &, int codfinca)> &abre);

struct TDisenoCaja
{
    QString nombre;                 // component name: "frmCaja", "frmHistoricoCaja"
    QString prefijoTitulo;          // followed by the building's name
    QString sqlBase;
    const TFormatoCaja *formatos;   // the eight print formats
    std::function<void(int codrecaudacion, const QString &informe)> imprime;
};

class TfrmCajaBase : public TwndMANTENIMIENTOSQL_NUEVO
{
    Q_OBJECT
public:
    TfrmCajaBase(TDisenoCaja diseno, QWidget *parent = nullptr);

    int cCodFinca = 0;
    db::Dataset *qryMovimientos;
    ui::DBGrid *grMovimientos;
    QWidget *pnDetalle;
    QLineEdit *edIban, *edBanco, *edSucursal, *edCuenta1, *edCuenta2, *edCuenta3;
    QLineEdit *edIbanCobro, *edBancoCobro, *edSucursalCobro, *edCuenta1Cobro, *edCuenta2Cobro, *edCuenta3Cobro;
    QLineEdit *edNombre, *edDireccion, *edPoblacion, *edCodPostal, *edProvincia;
    QLineEdit *edFechaEmision, *edFechaCargo, *edInmueble, *edRemesa, *edFactura, *edPropietario;
    QLineEdit *edObserva;
    // The boxes of the receipt's accounts and of its own data, bound to the list: a window adds its
    // controls beside them.
    TFicha *fichaCuentas, *fichaRecibo;
    QMenu *menuImprimir, *menuFiltrar;
    ui::BarItem *btnConsultar, *btnConceptos, *btnInformacion;
    // The filter dialog: its condition, however it was closed.
    std::function<TConsultaCaja()> PideFiltro;

    // The building listed: its receipts by the base statement, and the title with its name.
    void PonFinca(int codfinca);
    // True when the list has a current receipt.
    bool HayRecibo() const;
    int CodRecaudacion() const;
    int CodPropietario() const;
    // The list reopened on the current receipt, with its movements.
    void Refresca();

    // "Cambiar de Finca": asks for an active building and lists it with the base statement.
    void btnComunidadClick();
    void FiltroBusquedaClick();
    void DesactivarFiltroClick();
    void btnConsultarClick();
    void btnExcelClick();
    // Every receipt of the current one's building, then back to it.
    void ImprimeMasivoClick();
    void btnConceptosClick();
    void btnInformacionClick();
    // The export written to `fichero`; false (told) when it could not be.
    bool ExportaExcel(const QString &fichero);
    // The status line of the current row (the boxes above it follow the row themselves).
    void MuestraFila();

protected:
    // The bar's items in this order, the rest left off.
    void OrdenaBarra(const QList<ui::BarItem *> &items);
    // The base statement with a condition, or alone.
    void AbreConsulta(const TConsultaCaja &consulta);
    QAction *masiva_ = nullptr;
    TDisenoCaja diseno_;
};
