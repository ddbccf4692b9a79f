#include "receipts/caja/uCajaBase.h"

#include <tuple>

#include <QCursor>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include "core/base/moduloDatos.h"
#include "core/arranque/ventanasHijas.h"
#include "core/comun/datosComunes.h"
#include "core/comun/formularios.h"
#include "core/comun/umensajes.h"
#include "core/informes/hojaRejilla.h"
#include "core/ventanas/ficha.h"
#include "core/ventanas/uBuscaFinca.h"
#include "db/field.h"
#include "masterdata/inmuebles/inmuebles.h"
#include "receipts/caja/accionesRecibo.h"
#include "receipts/caja/uDetalleRecibo.h"
#include "receipts/caja/uFiltro.h"
#include "receipts/comun/serviciosFacturacion.h"
#include "receipts/impresion/uImprimirRecibosInq.h"
#include "ui/connect.h"
#include "ui/errors.h"
#include "ui/icons.h"

namespace {

// The receipt's two accounts, each as its parts in one row, uncaptioned.
std::vector<CampoFicha> CamposCuentasCaja()
{
    std::vector<CampoFicha> campos;
    for (const char *sufijo : {"", "_COBRO"})
        for (const char *parte : {"IBAN", "BANCO", "SUCURSAL", "CUENTA1", "CUENTA2", "CUENTA3"})
            campos.push_back({QLatin1String(parte) + QLatin1String(sufijo), {}, Editor::Texto, Ninguna,
                              QLatin1String(parte) == QLatin1String("CUENTA3") ? 20 : 4});
    return campos;
}

PaginaFicha PaginaCuentasCaja()
{
    const auto cuenta = [](const char *sufijo) {
        QStringList partes;
        for (const char *parte : {"IBAN", "BANCO", "SUCURSAL", "CUENTA1", "CUENTA2", "CUENTA3"})
            partes << QLatin1String(parte) + QLatin1String(sufijo);
        return FilasFicha{{partes.join(u'+')}};
    };
    return {{}, {},
            {{QStringLiteral("Cuenta de Domiciliación"), cuenta("")}, {QStringLiteral("Cuenta de Cobro"), cuenta("_COBRO")}}};
}

// The tenant's address for letters, the street made of its parts.
std::vector<CampoFicha> CamposDireccionCaja()
{
    return {{QStringLiteral("APEYNOM"), QStringLiteral("Nombre"), Editor::Texto, Ninguna, 30},
            {QStringLiteral("DIRECCIONCARTA"), QStringLiteral("Dirección"), Editor::Texto, Ninguna, 30},
            {QStringLiteral("POBLACION"), QStringLiteral("Población"), Editor::Texto, Ninguna, 30},
            {QStringLiteral("CODPOSTAL"), QStringLiteral("Código postal"), Editor::Texto, Ninguna, 30},
            {QStringLiteral("PROVINCIA"), QStringLiteral("Provincia"), Editor::Texto, Ninguna, 30}};
}

PaginaFicha PaginaDireccionCaja()
{
    return {{}, {}, {{QStringLiteral("Dirección correspondencia inquilino"),
                      {{QStringLiteral("APEYNOM")}, {QStringLiteral("DIRECCIONCARTA")}, {QStringLiteral("POBLACION")},
                       {QStringLiteral("CODPOSTAL")}, {QStringLiteral("PROVINCIA")}}}}};
}

// The receipt's own data, the invoice number with its prefix.
std::vector<CampoFicha> CamposReciboCaja()
{
    return {{QStringLiteral("FECHAEMISION"), QStringLiteral("Fecha Emisión"), Editor::Texto, Ninguna, 25},
            {QStringLiteral("FECHACARGO"), QStringLiteral("Fecha Cargo"), Editor::Texto, Ninguna, 25},
            {QStringLiteral("INMUEBLE"), QStringLiteral("Inmueble"), Editor::Texto, Ninguna, 25},
            {QStringLiteral("TEXTOREMESA"), QStringLiteral("Remesa a la que pertenece"), Editor::Texto, Ninguna, 25},
            {QStringLiteral("NUMEROFACTURA"), QStringLiteral("Número Factura"), Editor::Texto, Ninguna, 25},
            {QStringLiteral("PROPIETARIO"), QStringLiteral("Propietario del inmueble"), Editor::Texto, Ninguna, 25}};
}

PaginaFicha PaginaReciboCaja()
{
    return {{},
            {{QStringLiteral("FECHAEMISION")}, {QStringLiteral("FECHACARGO")}, {QStringLiteral("INMUEBLE")},
             {QStringLiteral("TEXTOREMESA")}, {QStringLiteral("NUMEROFACTURA")}, {QStringLiteral("PROPIETARIO")}}};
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

    // The address and the invoice number as the boxes show them.
    qryDatos->AddCalculatedField(QStringLiteral("DIRECCIONCARTA"), db::DataType::String, 200);
    qryDatos->AddCalculatedField(QStringLiteral("NUMEROFACTURA"), db::DataType::String, 40);
    qryDatos->OnCalcFields = [](db::Dataset &fila) {
        const auto texto = [&fila](const char *campo) {
            const db::Field *f = fila.FindField(QLatin1String(campo));
            return f ? f->AsString().trimmed() : QString();
        };
        QStringList direccion;
        for (const char *parte : {"DIRSIGLA", "DIR", "DIRNUM", "DIRPISO", "DIRLETRA"})
            if (!texto(parte).isEmpty())
                direccion << texto(parte);
        fila.FieldByName(QStringLiteral("DIRECCIONCARTA")) = direccion.join(QLatin1Char(' '));
        fila.FieldByName(QStringLiteral("NUMEROFACTURA")) = texto("PREFIJO") + texto("ULTFACTURA");
    };

    pnDetalle = new QWidget(this);
    auto *rejilla = new QGridLayout(pnDetalle);
    // The current receipt's boxes, bound to the list and read only: its accounts, its tenant's address, its own data.
    const auto monta = [this](const std::vector<CampoFicha> &campos, const PaginaFicha &pagina) {
        TFicha *ficha = TFicha::SoloLecturaSobre(*qryDatos, campos, this);
        QWidget *panel = ficha->Monta(pnDetalle, {pagina});
        return std::pair{ficha, panel};
    };
    const auto [cuentas, panelCuentas] = monta(CamposCuentasCaja(), PaginaCuentasCaja());
    fichaCuentas = cuentas;
    grMovimientos = new ui::DBGrid(pnDetalle);
    grMovimientos->setObjectName(QStringLiteral("grMovimientos"));
    grMovimientos->SetDataset(qryMovimientos);
    grMovimientos->SetColumns({{QStringLiteral("FECHAMVTO"), QStringLiteral("Fecha Pago")},
                               {QStringLiteral("EUROIMPORTE"), QStringLiteral("Importe"), 0, ui::Summary::None, true}});
    const auto [direccion, panelDireccion] = monta(CamposDireccionCaja(), PaginaDireccionCaja());
    const auto [recibo, panelRecibo] = monta(CamposReciboCaja(), PaginaReciboCaja());
    fichaRecibo = recibo;
    using Caja = std::tuple<QLineEdit **, TFicha *, const char *>;
    for (const auto &[caja, ficha, columna] : std::initializer_list<Caja>{
             {&edIban, cuentas, "IBAN"}, {&edBanco, cuentas, "BANCO"}, {&edSucursal, cuentas, "SUCURSAL"},
             {&edCuenta1, cuentas, "CUENTA1"}, {&edCuenta2, cuentas, "CUENTA2"}, {&edCuenta3, cuentas, "CUENTA3"},
             {&edIbanCobro, cuentas, "IBAN_COBRO"}, {&edBancoCobro, cuentas, "BANCO_COBRO"},
             {&edSucursalCobro, cuentas, "SUCURSAL_COBRO"}, {&edCuenta1Cobro, cuentas, "CUENTA1_COBRO"},
             {&edCuenta2Cobro, cuentas, "CUENTA2_COBRO"}, {&edCuenta3Cobro, cuentas, "CUENTA3_COBRO"},
             {&edNombre, direccion, "APEYNOM"}, {&edDireccion, direccion, "DIRECCIONCARTA"},
             {&edPoblacion, direccion, "POBLACION"}, {&edCodPostal, direccion, "CODPOSTAL"},
             {&edProvincia, direccion, "PROVINCIA"}, {&edFechaEmision, recibo, "FECHAEMISION"},
             {&edFechaCargo, recibo, "FECHACARGO"}, {&edInmueble, recibo, "INMUEBLE"}, {&edRemesa, recibo, "TEXTOREMESA"},
             {&edFactura, recibo, "NUMEROFACTURA"}, {&edPropietario, recibo, "PROPIETARIO"}})
        *caja = ficha->EditorDe<QLineEdit>(QLatin1String(columna));
    edObserva = new QLineEdit(pnDetalle);
    edObserva->setReadOnly(true);
    edObserva->setObjectName(QStringLiteral("edObserva"));
    auto *leyenda = new QLabel(QStringLiteral("<span style='color:red'>Rojo Pendiente</span>&nbsp;&nbsp;"
                                              "<span style='color:black'>Negro Pagado</span>&nbsp;&nbsp;"
                                              "<span style='color:darkgreen'>Verde Baja</span>&nbsp;&nbsp;"
                                              "<span style='color:blue'>Azul Devuelto</span>"),
                               pnDetalle);
    rejilla->addWidget(panelCuentas, 0, 0, 2, 1);
    rejilla->addWidget(grMovimientos, 2, 0);
    rejilla->addWidget(panelDireccion, 0, 1, 2, 1);
    rejilla->addWidget(panelRecibo, 0, 2, 3, 1);
    rejilla->addWidget(leyenda, 3, 0);
    rejilla->addWidget(edObserva, 3, 1, 1, 2);
    cuerpo_->addWidget(pnDetalle);

    for (auto senal : {&db::Dataset::currentChanged, &db::Dataset::rowChanged})
        ui::Enlaza(qryDatos, senal, this, [this] { MuestraFila(); });
    ui::Enlaza(qryDatos, &db::Dataset::rowsReset, this, [this] { MuestraFila(); });

    btnComunidad->setText(QStringLiteral("Cambiar de Finca"));
    btnComunidad->OnClick = [this] { btnComunidadClick(); };
    menuFiltrar = new QMenu(this);
    ui::Enlaza(menuFiltrar->addAction(QStringLiteral("Filtro de Busqueda")), &QAction::triggered, this,
               [this] { FiltroBusquedaClick(); });
    ui::Enlaza(menuFiltrar->addAction(QStringLiteral("Desactivar Filtro de Busqueda")), &QAction::triggered, this,
               [this] { DesactivarFiltroClick(); });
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
        ui::Enlaza(menuImprimir->addAction(QString::fromUtf8(formato.texto)), &QAction::triggered, this, [this, formato] {
            if (HayRecibo() && diseno_.imprime)
                diseno_.imprime(CodRecaudacion(), QString::fromUtf8(formato.informe));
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
    edObserva->setText(HayRecibo() ? TextoEstadoCaja(qryDatos->FieldByName(QStringLiteral("EUROIMPORTE")).AsFloat(),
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
