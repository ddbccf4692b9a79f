#include "receipts/domiciliados/uDiscoDomi.h"

#include <QCursor>
#include <QMenu>

#include "receipts/domiciliados/aplicaDomiciliados.h"
#include "receipts/remesas/uModificaRemesa.h"
#include "ui/connect.h"
#include "ui/errors.h"

void AbreFicheroDomiciliados()
{
    TfrmDiscoDomi ventana;
    ventana.Abre();
    ventana.exec();
}

TfrmDiscoDomi::TfrmDiscoDomi(QWidget *parent) : TfrmBaseDomiciliados(TTipoFichero::Remesa, &AplicaCobrosRemesa, parent)
{
    setObjectName(QStringLiteral("frmDiscoDomi"));
    FormTipo = ftMantenimiento;
    qryDatos->SetSQL(QStringLiteral("SELECT * FROM ALQ_REMESAS ORDER BY CODREMESAS DESC"));
    grTabla->SetColumns({{QStringLiteral("TEXTOREMESA"), QStringLiteral("Texto de la remesa")},
                         {QStringLiteral("FECHAEMISION"), QStringLiteral("Fecha Emisión")},
                         {QStringLiteral("FECHACARGO"), QStringLiteral("Fecha Cargo")},
                         {QStringLiteral("FALTA"), QStringLiteral("Fecha Alta")},
                         {QStringLiteral("APLICADO_DOMI"), QStringLiteral("Aplicado")}});
    Campos[0] = {QStringLiteral("TEXTOREMESA"), QStringLiteral("Texto de la remesa")};

    // Batches are made, renamed and deleted in the batches window.
    for (ui::BarItem *item : {dxBarLargeButton1, dxBarLargeButton2, dxBarLargeButton3}) {
        item->SetVisibility(ui::BarItem::Visibility::Never);
        item->KeepDisabled();
    }
    // Four items of its own: the fourth goes before Cerrar.
    dxBarLargeButton11 = dxBarManager1->AddItem(QStringLiteral("dxBarLargeButton11"), QString());
    dxBarManager1Bar1->insertAction(dxBarLargeButton10, dxBarLargeButton11);
    Prepara(dxBarLargeButton7, QStringLiteral("Cambiar fecha"), "x-office-calendar", [this] { btnCambiarFechaClick(); });
    Prepara(dxBarLargeButton8, QStringLiteral("Generar fichero"), "document-save", [this] { btnGenerarClick(); });
    Prepara(dxBarLargeButton9, QStringLiteral("Pagos"), "format-currency", [this] { btnPagosClick(); });
    Prepara(dxBarLargeButton11, QStringLiteral("Imprimir"), "document-print", [this] { btnImprimirClick(); });

    menuImprimir = new QMenu(this);
    ImprimirInquilino = menuImprimir->addAction(QStringLiteral("Imprimir ordenado por inquilino"));
    ImprimirInmueble = menuImprimir->addAction(QStringLiteral("Imprimir ordenado por Inmueble"));
    const std::pair<QAction *, TOrdenDomiciliados> ordenes[] = {{ImprimirInquilino, TOrdenDomiciliados::PorInquilino},
                                                               {ImprimirInmueble, TOrdenDomiciliados::PorInmueble}};
    for (const auto &[accion, orden] : ordenes)
        ui::Enlaza(accion, &QAction::triggered, this, [this, orden = orden] { ImprimeListado(QStringLiteral("alq_discobancario"), orden); });
}

void TfrmDiscoDomi::btnCambiarFechaClick()
{
    if (!Actual())
        return;
    if (ModificaFechasRemesa(Actual(), false, qryDatos->FieldByName(QStringLiteral("FECHAEMISION")).AsDateTime().date(),
                             qryDatos->FieldByName(QStringLiteral("FECHACARGO")).AsDateTime().date()))
        reabre();
}

void TfrmDiscoDomi::btnImprimirClick()
{
    if (Actual())
        menuImprimir->popup(QCursor::pos());
}
