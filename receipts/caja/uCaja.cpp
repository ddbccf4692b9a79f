#include "receipts/caja/uCaja.h"

#include <algorithm>

#include <QComboBox>
#include <QCursor>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

#include "core/comun/formularios.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/ficha.h"
#include "masterdata/comun/recibosPagina.h"
#include "masterdata/propietarios/verifactuPropietario.h"
#include "receipts/caja/uCambiaDomiciliacion.h"
#include "receipts/caja/uCambiaFactura.h"
#include "receipts/comun/serviciosFacturacion.h"
#include "receipts/impresion/imprimeRecibo.h"
#include "receipts/remesas/borradoRecibos.h"
#include "ui/dateedit.h"
#include "ui/errors.h"
#include "ui/icons.h"

QPointer<TfrmCaja> frmCaja;

void AbreControlFacturas()
{
    AbreVentanaCaja(QStringLiteral("frmCaja"), [] { return new TfrmCaja; },
                    [](TfrmCajaBase &ventana, int codfinca) { static_cast<TfrmCaja &>(ventana).Abre(codfinca); });
}

TfrmCaja::TfrmCaja(QWidget *parent)
    : TfrmCajaBase({QStringLiteral("frmCaja"), QStringLiteral(" RECIBOS GENERADOS EN LA FINCA: "), SqlCaja(), FormatosCaja,
                    &ImprimeRecibo},
                   parent),
      dialogos(DialogosRecibo()), envio(ServiciosEnvioCaja())
{
    frmCaja = this;
    // The list follows the receipts written elsewhere, never throwing away what is being edited here.
    SigueCambios(*qryDatos, {QStringLiteral("ALQ_VOLUNTA")});
    grTabla->SetColumns({{QStringLiteral("APEYNOM"), QStringLiteral("Pagador")},
                         {QStringLiteral("INMUEBLE"), QStringLiteral("Inmueble")},
                         {QStringLiteral("REFRECIBO"), QStringLiteral("Referencia")},
                         {QStringLiteral("ULTFACTURA"), QStringLiteral("Factura")},
                         {QStringLiteral("FECHAEMISION"), QStringLiteral("Fecha Emision")},
                         {QStringLiteral("EUROIMPORTE"), QStringLiteral("Importe"), 0, ui::Summary::Sum, true},
                         {QStringLiteral("AEUROIMPORTE"), QStringLiteral("Cobrado"), 0, ui::Summary::Sum, true},
                         {QStringLiteral("VERIFACTU_ESTADO"), QStringLiteral("Estado Verifactu")}});

    // The VeriFactu panel, left of the list.
    pnVerifactu = new QWidget(Panel1);
    auto *capaVerifactu = new QFormLayout(pnVerifactu);
    const int anio = QDate::currentDate().year();
    edMostrarDesde = new ui::DateEdit(QDate(anio, 1, 1), pnVerifactu);
    edHasta = new ui::DateEdit(QDate(anio, 12, 31), pnVerifactu);
    for (ui::DateEdit *fecha : {edMostrarDesde, edHasta}) {
        fecha->setCalendarPopup(true);
        ui::Enlaza(fecha, &ui::DateEdit::editingFinished, this, [this] { AplicaEstados(); });
    }
    cbEstados = new QComboBox(pnVerifactu);
    cbEstados->setObjectName(QStringLiteral("cbEstados"));
    cbEstados->addItems({QStringLiteral("Todos los estados"), QStringLiteral("Pendientes"), QStringLiteral("Correctos"),
                         QStringLiteral("Rechazados")});
    ui::Enlaza(cbEstados, &QComboBox::activated, this, [this] { AplicaEstados(); });
    capaVerifactu->addRow(QStringLiteral("Mostrar desde"), edMostrarDesde);
    capaVerifactu->addRow(QStringLiteral("Hasta"), edHasta);
    capaVerifactu->addRow(QStringLiteral("Estados VeriFactu"), cbEstados);
    if (auto *panel = qobject_cast<QVBoxLayout *>(Panel1->layout())) {
        panel->removeWidget(grTabla);
        auto *fila = new QHBoxLayout;
        fila->addWidget(pnVerifactu, 0, Qt::AlignTop);
        fila->addWidget(grTabla, 1);
        panel->addLayout(fila, 1);
    }

    // The change buttons beside the debit account and the invoice number.
    btnCambiaCuenta = new QToolButton(pnDetalle);
    btnCambiaCuenta->setText(QStringLiteral("..."));
    btnCambiaCuenta->setToolTip(QStringLiteral("Cambiar la cuenta de domiciliación"));
    fichaCuentas->AnadeJunto(QStringLiteral("CUENTA3"), btnCambiaCuenta);
    btnCambiaFactura = new QToolButton(pnDetalle);
    btnCambiaFactura->setText(QStringLiteral("..."));
    btnCambiaFactura->setToolTip(QStringLiteral("Cambiar el número de factura"));
    fichaRecibo->AnadeJunto(QStringLiteral("NUMEROFACTURA"), btnCambiaFactura);
    ui::Enlaza(btnCambiaCuenta, [this] { btnCambiaCuentaClick(); });
    ui::Enlaza(btnCambiaFactura, [this] { btnCambiaFacturaClick(); });

    const auto conMenu = [this](ui::BarItem *boton, QMenu *&menuBoton,
                                std::initializer_list<std::pair<const char *, void (TfrmCaja::*)()>> entradas) {
        menuBoton = new QMenu(this);
        for (const auto &[texto, manejador] : entradas)
            ui::Enlaza(menuBoton->addAction(QString::fromUtf8(texto)), &QAction::triggered, this,
                       [this, manejador = manejador] { (this->*manejador)(); });
        boton->OnClick = [menuBoton] { menuBoton->popup(QCursor::pos()); };
    };
    conMenu(btnCobro, menuPagos,
            {{"Dar como cobrado el recibo actual", &TfrmCaja::CobrarClick},
             {"Devolución bancaria de la factura", &TfrmCaja::DevolucionClick},
             {"Anula el cobro del registro actual", &TfrmCaja::AnularCobroClick}});
    btnBajas = menu->AddItem(QStringLiteral("btnBajas"), QStringLiteral("Bajas"), QString(),
                             ui::ThemeIcon(QStringLiteral("edit-delete-remove")));
    conMenu(btnBajas, menuBajas,
            {{"Dar de Baja el Recibo", &TfrmCaja::BajaClick},
             {"Ver motivo de la Baja", &TfrmCaja::VerBajaClick},
             {"Anula la Baja", &TfrmCaja::AnularBajaClick}});
    btnFacturaElectronica = menu->AddItem(QStringLiteral("btnFacturaElectronica"), QStringLiteral("Factura electrónica"),
                                          QString(), ui::ThemeIcon(QStringLiteral("text-xml")));
    btnFacturaElectronica->OnClick = [this] { FacturaElectronicaClick(); };
    // Invoicing, built above receipts, writes the electronic invoice: the button follows its service.
    SigueServicios(this, [this] { btnFacturaElectronica->setEnabled(ServicioRegistrado(ServicioGeneraFacturae)); });
    btnEnvioVerifactu = menu->AddItem(QStringLiteral("btnEnvioVerifactu"), QStringLiteral("Envío Verifactu"), QString(),
                                      ui::ThemeIcon(QStringLiteral("document-send")));
    conMenu(btnEnvioVerifactu, menuVerifactu,
            {{"Enviar la factura seleccionada", &TfrmCaja::EnviarSeleccionadaClick},
             {"Enviar todas las facturas sin enviar y rechazadas", &TfrmCaja::EnviarTodasClick}});
    // Sending needs invoicing's VeriFactu records and the owner's certificate, both its services.
    SigueServicios(this, [this] {
        btnEnvioVerifactu->setEnabled(ServicioRegistrado(ServicioAltaReciboVerifactu) &&
                                      ServicioRegistrado(ServicioCertificadoPropietario));
    });
    btnBorrar->OnClick = [this] { btnBorrarClick(); };

    menuImprimir->addSeparator();
    masiva_ = menuImprimir->addAction(QString::fromUtf8(TextoImpresionMasivaCaja));
    ui::Enlaza(masiva_, &QAction::triggered, this, [this] { ImprimeMasivoClick(); });

    OrdenaBarra({btnBorrar, banterior, bsiguiente, btnBuscar, btnComunidad, btnCobro, btnFiltrar, btnBajas,
                 btnFacturaElectronica, btnEnvioVerifactu, btnConsultar, btnImprimir, btnExcel, btnConceptos,
                 btnInformacion, dxBarLargeButton3});
}

TfrmCaja::~TfrmCaja() = default;

void TfrmCaja::Abre(int codfinca)
{
    const int anio = QDate::currentDate().year();
    edMostrarDesde->setDate(QDate(anio, 1, 1));
    edHasta->setDate(QDate(anio, 12, 31));
    PonFinca(codfinca);
    cbEstados->setEnabled(LeeVerifactuPropietario(CodPropietario()).activo);
}

void TfrmCaja::AplicaEstados()
{
    if (!cCodFinca)
        return;
    {
        // The search text belongs to the list it narrowed; emptying it must not search.
        const QSignalBlocker bloqueo(edBuscar);
        edBuscar->clear();
    }
    const auto estado = TEstadoVerifactuLista(std::max(0, cbEstados->currentIndex()));
    // Unknown without invoicing: the list is then not narrowed by state.
    const auto obligada = Servicio(ServicioEmpresaObligadaVerifactu);
    AbreConsulta(ConsultaEstadosCaja(estado, obligada && obligada(), edMostrarDesde->date(), edHasta->date()));
}

void TfrmCaja::CobrarClick()
{
    if (AccionCobrarRecibo(TVentanaRecibos::Control, *qryDatos, dialogos))
        Refresca();
}

void TfrmCaja::DevolucionClick()
{
    if (AccionDevolucionRecibo(TVentanaRecibos::Control, *qryDatos, dialogos))
        Refresca();
}

void TfrmCaja::AnularCobroClick()
{
    if (AccionAnularCobro(TVentanaRecibos::Control, *qryDatos))
        Refresca();
}

void TfrmCaja::BajaClick()
{
    AccionBajaRecibo(*qryDatos, dialogos);
}

void TfrmCaja::VerBajaClick()
{
    AccionVerBajaRecibo(*qryDatos, dialogos);
}

void TfrmCaja::AnularBajaClick()
{
    AccionAnularBaja(*qryDatos);
}

void TfrmCaja::btnBorrarClick()
{
    if (!HayRecibo())
        return;
    // Registered with the tax agency: its state window instead, where it can be annulled.
    if (EstadoPresentadoEnHacienda(ReleeRecibo(CodRecaudacion()).verifactuEstado)) {
        MostrarMensaje(QString::fromUtf8(TextoReciboVerifactu), kInformacion, kBotonOk);
        if (const auto verEstado = Servicio(ServicioVerEstadoVerifactu))
            verEstado(CodRecaudacion(), CodPropietario());
        Refresca();
        return;
    }
    AccionEliminarRecibo(TVentanaRecibos::Control, *qryDatos);
}

void TfrmCaja::btnCambiaCuentaClick()
{
    if (!HayRecibo())
        return;
    CambiaDomiciliacionRecibo(CodRecaudacion());
    Refresca();
}

void TfrmCaja::btnCambiaFacturaClick()
{
    if (!HayRecibo())
        return;
    CambiaNumeroFactura(CodRecaudacion(), CodPropietario());
    Refresca();
}

void TfrmCaja::FacturaElectronicaClick()
{
    GuardaFacturaElectronica(this, CodRecaudacion());
}

void TfrmCaja::EnviarSeleccionadaClick()
{
    EnviaFacturaSeleccionada(*qryDatos, envio);
}

void TfrmCaja::EnviarTodasClick()
{
    EnviaTodasLasFacturas(*qryDatos, envio);
}
