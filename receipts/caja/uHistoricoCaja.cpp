/*
 * Sets up the common receipts window for settled receipts: TfrmCajaBase receives the name, title,
 * SQL, formats and print routine, and the class adds only its columns and its choice of buttons.
 */
#include "receipts/caja/uHistoricoCaja.h"

#include "receipts/impresion/imprimeRecibo.h"

void AbreHistoricoFacturas()
{
    // The first function makes the window when one is needed; the second hands it the building's
    // code.
    AbreVentanaCaja(QStringLiteral("frmHistoricoCaja"), [] { return new TfrmHistoricoCaja; },
                    [](TfrmCajaBase &ventana, int codfinca) { ventana.PonFinca(codfinca); });
}

TfrmHistoricoCaja::TfrmHistoricoCaja(QWidget *parent)
    : TfrmCajaBase({QStringLiteral("frmHistoricoCaja"), QStringLiteral(" HISTORICO DE FACTURAS EMITIDAS: "),
                    SqlHistoricoCaja(), FormatosHistoricoCaja, &ImprimeReciboHistorico},
                   parent)
{
    // Only the amount and the collected amount carry a sum.
    grTabla->SetColumns({{QStringLiteral("APEYNOM"), QStringLiteral("Pagador")},
                         {QStringLiteral("INMUEBLE"), QStringLiteral("Inmueble")},
                         {QStringLiteral("REFRECIBO"), QStringLiteral("Referencia")},
                         {QStringLiteral("ULTFACTURA"), QStringLiteral("Factura")},
                         {QStringLiteral("EUROIMPORTE"), QStringLiteral("Importe"), 0, ui::Summary::Sum, true},
                         {QStringLiteral("AEUROIMPORTE"), QStringLiteral("Cobrado"), 0, ui::Summary::Sum, true},
                         {QStringLiteral("VERIFACTU_ESTADO"), QStringLiteral("Verifactu")}});
    // A consulting window: its rows are not live receipts, so it deletes nothing.
    btnBorrar->SetVisibility(ui::BarItem::Visibility::Never);
    // Held disabled as well as hidden, and left out of the order below.
    btnBorrar->KeepDisabled();
    OrdenaBarra({banterior, bsiguiente, btnBuscar, btnComunidad, btnFiltrar, btnConsultar, btnImprimir, btnExcel,
                 btnConceptos, btnInformacion, dxBarLargeButton3});
}
