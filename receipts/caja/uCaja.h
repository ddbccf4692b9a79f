#pragma once
// TfrmCaja: "Control de Facturas", the live receipts of one building with the receipt actions, the
// prints, the electronic invoice and the VeriFactu panel and sending.

#include <QPointer>

#include "receipts/caja/accionesRecibo.h"
#include "receipts/caja/envioCaja.h"
#include "receipts/caja/uCajaBase.h"

class QComboBox;
namespace ui { class DateEdit; }
class QToolButton;

// Asks for a building and shows its receipts in the open window, or in a new one.
void AbreControlFacturas();

class TfrmCaja;
// The open live window, for the parts that refresh it.
extern QPointer<TfrmCaja> frmCaja;

class TfrmCaja : public TfrmCajaBase
{
    Q_OBJECT
public:
    explicit TfrmCaja(QWidget *parent = nullptr);
    ~TfrmCaja() override;

    QWidget *pnVerifactu;
    ui::DateEdit *edMostrarDesde, *edHasta;
    QComboBox *cbEstados;
    QToolButton *btnCambiaCuenta, *btnCambiaFactura;
    ui::BarItem *btnBajas, *btnFacturaElectronica, *btnEnvioVerifactu;
    QMenu *menuPagos, *menuBajas, *menuVerifactu;

    // What the receipt actions and the VeriFactu sending open; tests script them.
    TDialogosRecibo dialogos;
    TServiciosEnvioCaja envio;

    // Lists the building: the year's dates, the state choice enabled for an owner who sends.
    void Abre(int codfinca);
    // The list for the VeriFactu panel's choice and dates.
    void AplicaEstados();

    void CobrarClick();
    void DevolucionClick();
    void AnularCobroClick();
    void BajaClick();
    void VerBajaClick();
    void AnularBajaClick();
    void btnBorrarClick();
    void btnCambiaCuentaClick();
    void btnCambiaFacturaClick();
    void FacturaElectronicaClick();
    void EnviarSeleccionadaClick();
    void EnviarTodasClick();
};
