#include "masterdata/proveedores/uListadoContratos.h"

#include <algorithm>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPieSeries>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/base/defines.h"
#include "core/base/moduloDatos.h"
#include "core/arranque/ventanasHijas.h"
#include "core/comun/datosComunes.h"
#include "core/comun/ficheros.h"
#include "core/comun/umensajes.h"
#include "core/informes/hojaRejilla.h"
#include "core/ventanas/ficha.h"
#include "core/ventanas/filtros.h"
#include "core/ventanas/uBuscaProveedor.h"
#include "core/ventanas/rejilla.h"
#include "db/dataset.h"
#include "masterdata/comun/sectores.h"
#include "masterdata/inmuebles/inmuebles.h"
#include "masterdata/proveedores/uContratos.h"
#include "ui/barmanager.h"
#include "ui/dateedit.h"
#include "ui/dbcontrols.h"
#include "ui/dbgrid.h"
#include "ui/errors.h"
#include "ui/icons.h"

namespace {

const QString kTodas = QStringLiteral("Todas");

std::optional<QString> EligeProveedor()
{
    QString campo = QStringLiteral("NOMBRECOMERCIAL");
    bool encontrado = false;
    BuscaProveedor(campo, encontrado);
    if (!encontrado)
        return std::nullopt;
    return campo.trimmed();
}

} // namespace

void AbreListadoContratos()
{
    // A new one reads its list as it is made (on FincaActual's building); the open one is left as it is.
    AbreVentanaHija<TfrmListadoContratos>(QStringLiteral("frmListadoContratos"), [] { return new TfrmListadoContratos; });
}

TfrmListadoContratos::TfrmListadoContratos(QWidget *parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmListadoContratos"));
    setWindowTitle(QStringLiteral("Fichero de contratos"));
    setSizeGripEnabled(true);
    resize(1000, 640);

    auto *titulo = new QLabel(QStringLiteral(" GESTION DE CONTRATOS DE LAS FINCAS"), this);
    QFont grande = titulo->font();
    grande.setBold(true);
    grande.setPointSizeF(grande.pointSizeF() * 1.3);
    titulo->setFont(grande);

    auto *filtros = new QGroupBox(QStringLiteral("Filtrado de datos"), this);
    auto *rejillaFiltros = new QGridLayout(filtros);
    edDesdeFinca = CajaMayusculas(filtros, 50);
    edHastaFinca = CajaMayusculas(filtros, 50);
    edDesdeProveedor = CajaMayusculas(filtros, 60);
    edHastaProveedor = CajaMayusculas(filtros, 60);
    FilaConBusqueda(rejillaFiltros, 0, 0, QStringLiteral("Desde la finca"), edDesdeFinca, EligeNombreFinca);
    FilaConBusqueda(rejillaFiltros, 1, 0, QStringLiteral("Hasta la finca"), edHastaFinca, EligeNombreFinca);
    FilaConBusqueda(rejillaFiltros, 0, 3, QStringLiteral("Desde el proveedor"), edDesdeProveedor, EligeProveedor);
    FilaConBusqueda(rejillaFiltros, 1, 3, QStringLiteral("Hasta el proveedor"), edHastaProveedor, EligeProveedor);
    auto *servicios = new TListaAlDesplegar(filtros);
    servicios->AlDesplegar = [this] { RellenaServicios(); };
    cbTipoServicio = servicios;
    cbTipoServicio->addItem(kTodas);
    cbEstado = new QComboBox(filtros);
    cbEstado->addItems({QStringLiteral("Todos"), QStringLiteral("En Vigor"), QStringLiteral("Vencidos")});
    edPoliza = CajaMayusculas(filtros, 35);
    // Empty at start, and may stay so: no bound.
    edVencimiento = ui::NewDateEdit(filtros, QStringLiteral("edVencimiento"), QDate());
    rejillaFiltros->addWidget(new QLabel(QStringLiteral("Tipo de Servicio"), filtros), 2, 0);
    rejillaFiltros->addWidget(cbTipoServicio, 2, 1);
    rejillaFiltros->addWidget(new QLabel(QStringLiteral("Estado del contrato"), filtros), 2, 3);
    rejillaFiltros->addWidget(cbEstado, 2, 4);
    rejillaFiltros->addWidget(new QLabel(QStringLiteral("Número de póliza"), filtros), 3, 0);
    rejillaFiltros->addWidget(edPoliza, 3, 1);
    rejillaFiltros->addWidget(new QLabel(QStringLiteral("Fecha vencimiento\nantes del dia"), filtros), 3, 3);
    rejillaFiltros->addWidget(edVencimiento, 3, 4);
    bConsultar = new QPushButton(QStringLiteral("Realizar Consulta"), filtros);
    bLimpiar = new QPushButton(QStringLiteral("Limpiar Consulta"), filtros);
    rejillaFiltros->addWidget(bConsultar, 0, 6);
    rejillaFiltros->addWidget(bLimpiar, 1, 6);

    auto *menu = new ui::BarManager(this);
    QToolBar *barra = menu->AddBar(QStringLiteral("Barra"), this);
    bNuevo = menu->AddItem(QStringLiteral("bNuevo"), QStringLiteral("Nuevo Contrato"), {}, ui::ThemeIcon(QStringLiteral("document-new")));
    bEliminar = menu->AddItem(QStringLiteral("bEliminar"), QStringLiteral("Eliminar Contrato"), {},
                              ui::ThemeIcon(QStringLiteral("edit-delete")));
    bExportar = menu->AddItem(QStringLiteral("bExportar"), QStringLiteral("Exportar Listado"), {},
                              ui::ThemeIcon(QStringLiteral("x-office-spreadsheet")));
    bCerrar = menu->AddItem(QStringLiteral("bCerrar"), QStringLiteral("Cerrar"), {}, ui::ThemeIcon(QStringLiteral("window-close")));
    for (ui::BarItem *b : {bNuevo, bEliminar, bExportar, bCerrar})
        menu->Link(barra, b);
    bNuevo->OnClick = [this] { bNuevoClick(); };
    bEliminar->OnClick = [this] { bEliminarClick(); };
    bExportar->OnClick = [this] { bExportarClick(); };
    bCerrar->OnClick = [this] { close(); };

    Paginas = new QTabWidget(this);
    qryContratos = new db::Dataset(dm->datos, dm->transacion, this);
    qryContratos->setObjectName(QStringLiteral("qryContratos"));
    grContratos = new ui::DBGrid(Paginas);
    grContratos->SetColumns({{QStringLiteral("FINCA_NOMBRE"), QStringLiteral("Finca"), 0, ui::Summary::Count},
                             {QStringLiteral("INMUEBLE"), QStringLiteral("Inmueble")},
                             {QStringLiteral("PROVEEDOR"), QStringLiteral("Proveedor")},
                             {QStringLiteral("TIPO_SERVICIO"), QStringLiteral("Tipo de Servicio")},
                             {QStringLiteral("FECHA_ALTA"), QStringLiteral("Fecha Alta")},
                             {QStringLiteral("FECHA_VENCIMIENTO"), QStringLiteral("Fecha Vencimiento")},
                             {QStringLiteral("FECHA_PRE_AVISO"), QStringLiteral("Fecha Preaviso")},
                             {QStringLiteral("TITULO"), QStringLiteral("Descripción")}});
    grContratos->SetFooterVisible(true);
    new TVistaPrevia(grContratos, QStringLiteral("TITULO"));
    grContratos->setToolTip(QStringLiteral("Haz doble clic para ver los detalles del contrato"));
    // Expired rows marked.
    grContratos->SetRowStyle([this](int fila) -> std::optional<ui::RowStyle> {
        if (!qryContratos->Active())
            return std::nullopt;
        const int columna = qryContratos->FieldByName(QStringLiteral("FECHA_VENCIMIENTO")).Index();
        if (!ContratoVencido(db::VariantToDateTime(qryContratos->RowValue(fila, columna)), QDate::currentDate()))
            return std::nullopt;
        const bool actual = grContratos->View()->currentIndex().row() == fila;
        return FilaResaltada(actual);
    });
    Paginas->addTab(grContratos, QStringLiteral("Resultado de la búsqueda"));

    Grafico = new TGraficoSectores(QStringLiteral("Número de contratos por proveedor"), Paginas);
    Sectores = Grafico->Sectores;
    Paginas->addTab(Grafico, QStringLiteral("Estadísticas número de contratos por proveedor"));

    auto *caja = new QVBoxLayout(this);
    caja->addWidget(barra);
    caja->addWidget(titulo);
    caja->addWidget(filtros);
    caja->addWidget(Paginas, 1);

    ui::Enlaza(bConsultar, [this] { Consulta(); });
    ui::Enlaza(bLimpiar, [this] { bLimpiarClick(); });
    ui::Enlaza(grContratos, &ui::DBGrid::doubleClicked, this, [this] { grContratosDblClick(); });

    ui::Guarded([this] {
        if (!FincaActual.trimmed().isEmpty()) {
            const QString nombre = DameNombreFinca(FincaActual.trimmed().toInt());
            if (!nombre.isEmpty()) {
                edDesdeFinca->setText(nombre);
                edHastaFinca->setText(nombre);
            }
        }
        Consulta();
        grContratos->SetDataset(qryContratos);
    });
}

TFiltroContratos TfrmListadoContratos::Filtro() const
{
    TFiltroContratos f;
    f.desdeFinca = edDesdeFinca->text();
    f.hastaFinca = edHastaFinca->text();
    f.desdeProveedor = edDesdeProveedor->text();
    f.hastaProveedor = edHastaProveedor->text();
    f.tipoServicio = cbTipoServicio->currentText();
    f.estado = static_cast<TEstadoContrato>(std::max(0, cbEstado->currentIndex()));
    f.poliza = edPoliza->text();
    f.vencimientoAntes = edVencimiento->date();
    return f;
}

void TfrmListadoContratos::Consulta()
{
    // A date typed and not yet taken is taken now, or refused and the list left as it is.
    if (!ui::CommitDateEdits(*this))
        return;
    const TFiltroContratos filtro = Filtro();
    const QDateTime ahora = QDateTime::currentDateTime();
    AbreConsultaContratos(*qryContratos, filtro, ahora);
    Grafico->Pon(CuentaContratosProveedor(filtro, ahora));
}

void TfrmListadoContratos::RellenaServicios()
{
    const QString elegido = cbTipoServicio->currentText();
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(QStringLiteral("select descripcion from proveedores_servicios order by descripcion"));
    q.Open();
    cbTipoServicio->clear();
    cbTipoServicio->addItem(kTodas);
    for (; !q.Eof(); q.Next())
        cbTipoServicio->addItem(q.Fields(0).AsString().trimmed());
    cbTipoServicio->setCurrentIndex(std::max(0, cbTipoServicio->findText(elegido)));
}

void TfrmListadoContratos::bLimpiarClick()
{
    for (QLineEdit *caja : {edDesdeFinca, edHastaFinca, edDesdeProveedor, edHastaProveedor, edPoliza})
        caja->clear();
    edVencimiento->setDate(QDate());
    cbTipoServicio->setCurrentIndex(0);
    cbEstado->setCurrentIndex(0);
    Consulta();
}

int TfrmListadoContratos::codigoActual() const
{
    return qryContratos->HasCurrentRow() ? qryContratos->FieldByName(QStringLiteral("CODIGO")).AsInteger()
                                                              : 0;
}

// The list read again and back on `codigo`; a contract no longer listed leaves it on its first row.
void TfrmListadoContratos::relee(int codigo)
{
    Consulta();
    if (codigo > 0)
        qryContratos->Locate(QStringLiteral("CODIGO"), codigo);
}

void TfrmListadoContratos::grContratosDblClick()
{
    const int codigo = codigoActual();
    if (codigo <= 0)
        return;
    const int finca = qryContratos->FieldByName(QStringLiteral("CODFINCA")).AsInteger();
    FincaActual = QString::number(finca);
    AbreContrato(codigo, finca);
    relee(codigo);
}

void TfrmListadoContratos::bNuevoClick()
{
    QString codigo;
    NuevoContrato(codigo);
    relee(codigo.toInt());
}

void TfrmListadoContratos::bEliminarClick()
{
    const int codigo = codigoActual();
    if (codigo <= 0)
        return;
    if (MostrarMensaje(QStringLiteral("¿Está seguro de eliminar el contrato actual? "), kConfirmacion, kBotonesSiNo) != kSi)
        return;
    BorraContrato(codigo);
    dm->transacion.CommitRetaining();
    relee(0);
}

bool TfrmListadoContratos::ExportaListado(const QString &fichero)
{
    return ExportaRejilla(*grContratos->View(), fichero);
}

void TfrmListadoContratos::bExportarClick()
{
    const QString fichero = FicheroTemporal(QStringLiteral("xlsx"));
    if (!fichero.isEmpty() && ExportaListado(fichero))
        AbreHoja(fichero);
}
