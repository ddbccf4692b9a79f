#include "receipts/caja/uCajaBase.h"

#include <QCursor>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include "core/arranque/moduloDatos.h"
#include "core/arranque/ventanasHijas.h"
#include "core/comun/datosComunes.h"
#include "core/comun/formularios.h"
#include "core/comun/umensajes.h"
#include "core/informes/hojaRejilla.h"
#include "core/ventanas/uBuscaFinca.h"
#include "db/field.h"
#include "masterdata/inmuebles/inmuebles.h"
#include "receipts/caja/accionesRecibo.h"
#include "receipts/caja/uDetalleRecibo.h"
#include "receipts/caja/uFiltro.h"
#include "receipts/comun/serviciosFacturacion.h"
#include "receipts/impresion/uImprimirRecibosInq.h"
#include "ui/errors.h"
#include "ui/formats.h"
#include "ui/icons.h"

namespace {

QLineEdit *CajaSoloLectura(QWidget *padre, int ancho = 0)
{
    auto *e = new QLineEdit(padre);
    e->setReadOnly(true);
    if (ancho > 0)
        e->setMaximumWidth(ancho);
    return e;
}

} // namespace

void AbreVentanaCaja(const QString &nombre, const std::function<TfrmCajaBase *()> &crea,
                     const std::function<void(TfrmCajaBase &, int codfinca)> &abre)
{
    const int codfinca = PideFinca(false);
    if (codfinca == 0)
        return;
    // The open one lists the building chosen; a new one is listed before it shows.
    if (auto *abierta = qobject_cast<TfrmCajaBase *>(TraeVentanaHija(nombre))) {
        abre(*abierta, codfinca);
        return;
    }
    AbreVentanaHija<TfrmCajaBase>(nombre, crea, [&](TfrmCajaBase &ventana) { abre(ventana, codfinca); });
}

TfrmCajaBase::TfrmCajaBase(TDisenoCaja diseno, QWidget *parent)
    : TwndMANTENIMIENTOSQL_NUEVO(parent), diseno_(std::move(diseno))
{
    setObjectName(diseno_.nombre);
    setWindowTitle(QStringLiteral("Control de Facturas"));
    qryDatos->SetSQL(diseno_.sqlBase);
    PideFiltro = &PideFiltroRecibos;
    Campos[0] = {QStringLiteral("APEYNOM"), QStringLiteral("Nombre del pagador")};
    Campos[1] = {QStringLiteral("PROPIETARIO"), QStringLiteral("Nombre del propietario")};
    Campos[2] = {QStringLiteral("INMUEBLE"), QStringLiteral("Inmueble")};
    Campos[3] = {QStringLiteral("REFRECIBO"), QStringLiteral("Referencia del recibo")};
    Campos[4] = {QStringLiteral("ULTFACTURA"), QStringLiteral("Numero de factura")};

    grTabla->SetRowStyle([this](int fila) -> std::optional<ui::RowStyle> {
        const TColorRecibo color = ColorFilaRecibo(*qryDatos, fila);
        if (color == TColorRecibo::Normal)
            return std::nullopt;
        const bool actual = fila == qryDatos->CurrentRow();
        return ui::RowStyle{ColorFondoRecibo(color, actual), ColorTextoRecibo(color)};
    });
    grTabla->SetFooterVisible(true);
    grTabla->View()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grTabla->View(), &QWidget::customContextMenuRequested, this, [this] {
        if (HayRecibo())
            menuImprimir->popup(QCursor::pos());
    });

    qryMovimientos = new db::Dataset(dm->datos, dm->transacion, this);
    qryMovimientos->setObjectName(QStringLiteral("qryMovimientos"));
    qryMovimientos->SetSQL(SqlMovimientosCaja());
    qryMovimientos->SetDataSource(qryDatos);

    pnDetalle = new QWidget(this);
    auto *rejilla = new QGridLayout(pnDetalle);
    const auto cuenta = [this](const QString &titulo, std::initializer_list<QLineEdit **> cajas) {
        auto *grupo = new QGroupBox(titulo, pnDetalle);
        auto *fila = new QHBoxLayout(grupo);
        int n = 0;
        for (QLineEdit **caja : cajas) {
            *caja = CajaSoloLectura(grupo, ++n == int(cajas.size()) ? 0 : 60);
            fila->addWidget(*caja);
        }
        return grupo;
    };
    QGroupBox *domiciliacion = cuenta(QStringLiteral("Cuenta de Domiciliación"),
                                      {&edIban, &edBanco, &edSucursal, &edCuenta1, &edCuenta2, &edCuenta3});
    QGroupBox *cobro = cuenta(QStringLiteral("Cuenta de Cobro"), {&edIbanCobro, &edBancoCobro, &edSucursalCobro,
                                                                   &edCuenta1Cobro, &edCuenta2Cobro, &edCuenta3Cobro});
    grMovimientos = new ui::DBGrid(pnDetalle);
    grMovimientos->setObjectName(QStringLiteral("grMovimientos"));
    grMovimientos->SetDataset(qryMovimientos);
    grMovimientos->SetColumns({{QStringLiteral("FECHAMVTO"), QStringLiteral("Fecha Pago")},
                               {QStringLiteral("EUROIMPORTE"), QStringLiteral("Importe"), 0, ui::Summary::None, true}});
    auto *direccion = new QGroupBox(QStringLiteral("Dirección correspondencia inquilino"), pnDetalle);
    auto *capaDireccion = new QFormLayout(direccion);
    using Caja = std::pair<const char *, QLineEdit **>;
    for (auto [texto, caja] : std::initializer_list<Caja>{{"Nombre", &edNombre}, {"Dirección", &edDireccion},
                                                          {"Población", &edPoblacion}, {"Código postal", &edCodPostal},
                                                          {"Provincia", &edProvincia}}) {
        *caja = CajaSoloLectura(direccion);
        capaDireccion->addRow(QString::fromUtf8(texto), *caja);
    }
    auto *recibo = new QWidget(pnDetalle);
    auto *capaRecibo = new QFormLayout(recibo);
    for (auto [texto, caja] : std::initializer_list<Caja>{{"Fecha Emisión", &edFechaEmision}, {"Fecha Cargo", &edFechaCargo},
                                                          {"Inmueble", &edInmueble}, {"Remesa a la que pertenece", &edRemesa},
                                                          {"Número Factura", &edFactura},
                                                          {"Propietario del inmueble", &edPropietario}}) {
        *caja = CajaSoloLectura(recibo);
        capaRecibo->addRow(QString::fromUtf8(texto), *caja);
    }
    edObserva = CajaSoloLectura(pnDetalle);
    edObserva->setObjectName(QStringLiteral("edObserva"));
    auto *leyenda = new QLabel(QStringLiteral("<span style='color:red'>Rojo Pendiente</span>&nbsp;&nbsp;"
                                              "<span style='color:black'>Negro Pagado</span>&nbsp;&nbsp;"
                                              "<span style='color:darkgreen'>Verde Baja</span>&nbsp;&nbsp;"
                                              "<span style='color:blue'>Azul Devuelto</span>"),
                               pnDetalle);
    rejilla->addWidget(domiciliacion, 0, 0);
    rejilla->addWidget(cobro, 1, 0);
    rejilla->addWidget(grMovimientos, 2, 0);
    rejilla->addWidget(direccion, 0, 1, 2, 1);
    rejilla->addWidget(recibo, 0, 2, 3, 1);
    rejilla->addWidget(leyenda, 3, 0);
    rejilla->addWidget(edObserva, 3, 1, 1, 2);
    cuerpo_->addWidget(pnDetalle);

    for (auto senal : {&db::Dataset::currentChanged, &db::Dataset::rowChanged})
        connect(qryDatos, senal, this, [this] { ui::Guarded([this] { MuestraFila(); }); });
    connect(qryDatos, &db::Dataset::rowsReset, this, [this] { ui::Guarded([this] { MuestraFila(); }); });

    btnComunidad->setText(QStringLiteral("Cambiar de Finca"));
    btnComunidad->OnClick = [this] { btnComunidadClick(); };
    menuFiltrar = new QMenu(this);
    connect(menuFiltrar->addAction(QStringLiteral("Filtro de Busqueda")), &QAction::triggered, this,
            [this] { ui::Guarded([this] { FiltroBusquedaClick(); }); });
    connect(menuFiltrar->addAction(QStringLiteral("Desactivar Filtro de Busqueda")), &QAction::triggered, this,
            [this] { ui::Guarded([this] { DesactivarFiltroClick(); }); });
    btnFiltrar->OnClick = [this] { menuFiltrar->popup(QCursor::pos()); };
    btnConsultar = menu->AddItem(QStringLiteral("btnConsultar"), QStringLiteral("Consultar"),
                                 QStringLiteral("Estado del registro en Verifactu"), ui::ThemeIcon(QStringLiteral("dialog-information")));
    btnConsultar->OnClick = [this] { btnConsultarClick(); };
    SigueServicios(this, [this] { btnConsultar->setEnabled(ServicioRegistrado(ServicioVerEstadoVerifactu)); });
    btnExcel->OnClick = [this] { btnExcelClick(); };
    btnConceptos = menu->AddItem(QStringLiteral("btnConceptos"), QStringLiteral("Conceptos"), QString(),
                                 ui::ThemeIcon(QStringLiteral("view-list-details")));
    btnConceptos->OnClick = [this] { btnConceptosClick(); };
    btnInformacion = menu->AddItem(QStringLiteral("btnInformacion"), QStringLiteral("Informacion"), QString(),
                                   ui::ThemeIcon(QStringLiteral("view-history")));
    btnInformacion->OnClick = [this] { btnInformacionClick(); };

    menuImprimir = new QMenu(this);
    for (int i = 0; i < 8; ++i) {
        const TFormatoCaja formato = diseno_.formatos[i];
        connect(menuImprimir->addAction(QString::fromUtf8(formato.texto)), &QAction::triggered, this, [this, formato] {
            ui::Guarded([&] {
                if (HayRecibo() && diseno_.imprime)
                    diseno_.imprime(CodRecaudacion(), QString::fromUtf8(formato.informe));
            });
        });
    }
    btnImprimir->OnClick = [this] {
        if (HayRecibo())
            menuImprimir->popup(QCursor::pos());
    };
    for (ui::BarItem *oculto : {binsert, btnModi})
        oculto->SetVisibility(ui::BarItem::Visibility::Never);
}

void TfrmCajaBase::OrdenaBarra(const QList<ui::BarItem *> &items)
{
    menuBar1->clear();
    for (ui::BarItem *item : items)
        menu->Link(menuBar1, item);
}

bool TfrmCajaBase::HayRecibo() const
{
    return qryDatos->HasCurrentRow();
}

int TfrmCajaBase::CodRecaudacion() const
{
    return HayRecibo() ? qryDatos->FieldByName(QStringLiteral("CODRECAUDACION")).AsInteger() : 0;
}

int TfrmCajaBase::CodPropietario() const
{
    return HayRecibo() ? qryDatos->FieldByName(QStringLiteral("CODPROPIETARIO")).AsInteger() : 0;
}

void TfrmCajaBase::AbreConsulta(const TConsultaCaja &consulta)
{
    AbreListaCaja(*qryDatos, consulta, cCodFinca);
    qryMovimientos->Close();
    qryMovimientos->Open();
}

void TfrmCajaBase::PonFinca(int codfinca)
{
    cCodFinca = codfinca;
    AbreConsulta({diseno_.sqlBase, {}});
    setWindowTitle(diseno_.prefijoTitulo + DameNombreFinca(codfinca));
}

void TfrmCajaBase::Refresca()
{
    ReabrirYLocalizar(*qryDatos, QStringLiteral("CODRECAUDACION"));
    qryMovimientos->Close();
    qryMovimientos->Open();
}

void TfrmCajaBase::MuestraFila()
{
    const bool hay = HayRecibo();
    const auto texto = [&](const char *campo) {
        if (!hay)
            return QString();
        const db::Field *f = qryDatos->FindField(QLatin1String(campo));
        return f ? f->AsString().trimmed() : QString();
    };
    const auto fecha = [&](const char *campo) {
        return hay ? ui::FormatDate(qryDatos->FieldByName(QLatin1String(campo)).AsDateTime()) : QString();
    };
    const std::pair<QLineEdit *, const char *> campos[] = {
        {edIban, "IBAN"}, {edBanco, "BANCO"}, {edSucursal, "SUCURSAL"}, {edCuenta1, "CUENTA1"}, {edCuenta2, "CUENTA2"},
        {edCuenta3, "CUENTA3"}, {edIbanCobro, "IBAN_COBRO"}, {edBancoCobro, "BANCO_COBRO"},
        {edSucursalCobro, "SUCURSAL_COBRO"}, {edCuenta1Cobro, "CUENTA1_COBRO"}, {edCuenta2Cobro, "CUENTA2_COBRO"},
        {edCuenta3Cobro, "CUENTA3_COBRO"}, {edNombre, "APEYNOM"}, {edPoblacion, "POBLACION"},
        {edCodPostal, "CODPOSTAL"}, {edProvincia, "PROVINCIA"}, {edInmueble, "INMUEBLE"}, {edRemesa, "TEXTOREMESA"},
        {edPropietario, "PROPIETARIO"}};
    for (const auto &[caja, campo] : campos)
        caja->setText(texto(campo));
    QStringList direccion;
    for (const char *parte : {"DIRSIGLA", "DIR", "DIRNUM", "DIRPISO", "DIRLETRA"})
        if (!texto(parte).isEmpty())
            direccion << texto(parte);
    edDireccion->setText(direccion.join(QLatin1Char(' ')));
    edFechaEmision->setText(fecha("FECHAEMISION"));
    edFechaCargo->setText(fecha("FECHACARGO"));
    edFactura->setText(texto("PREFIJO") + texto("ULTFACTURA"));
    edObserva->setText(hay ? TextoEstadoCaja(qryDatos->FieldByName(QStringLiteral("EUROIMPORTE")).AsFloat(),
                                             qryDatos->FieldByName(QStringLiteral("AEUROIMPORTE")).AsFloat(),
                                             qryDatos->FieldByName(QStringLiteral("FECHABAJA")).AsDateTime())
                           : QString());
}

void TfrmCajaBase::btnComunidadClick()
{
    const int codfinca = PideFinca(false);
    if (codfinca == 0)
        return;
    edBuscar->clear();
    PonFinca(codfinca);
}

void TfrmCajaBase::FiltroBusquedaClick()
{
    const TConsultaCaja condicion = PideFiltro ? PideFiltro() : TConsultaCaja{};
    AbreConsulta(ConCondicion(diseno_.sqlBase, condicion));
}

void TfrmCajaBase::DesactivarFiltroClick()
{
    AbreConsulta({diseno_.sqlBase, {}});
}

void TfrmCajaBase::btnConsultarClick()
{
    if (!HayRecibo())
        return;
    if (EstadoVerifactuSinPresentar(qryDatos->FieldByName(QStringLiteral("VERIFACTU_ESTADO")).AsString())) {
        MostrarMensaje(QStringLiteral("El registro no ha sido presentado en hacienda"), kInformacion, kBotonOk);
        return;
    }
    const auto verEstado = Servicio(ServicioVerEstadoVerifactu);
    if (!verEstado)
        return;
    verEstado(CodRecaudacion(), CodPropietario());
    Refresca();
}

bool TfrmCajaBase::ExportaExcel(const QString &fichero) { return ExportaRejilla(*grTabla->View(), fichero); }

void TfrmCajaBase::btnExcelClick()
{
    const QString fichero = FicheroExcelCaja();
    if (ExportaExcel(fichero))
        AbreHoja(fichero);
}

void TfrmCajaBase::ImprimeMasivoClick()
{
    if (!HayRecibo())
        return;
    ImprimeRecibosFinca(qryDatos->FieldByName(QStringLiteral("CODFINCA")).AsInteger());
    Refresca();
}

void TfrmCajaBase::btnConceptosClick()
{
    if (HayRecibo())
        DetalleRecibo(CodRecaudacion());
}

void TfrmCajaBase::btnInformacionClick()
{
    if (HayRecibo())
        VerMovimientosRecibo(CodRecaudacion());
}
