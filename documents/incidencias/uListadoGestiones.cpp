#include "documents/incidencias/uListadoGestiones.h"

#include <algorithm>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/base/defines.h"
#include "core/base/moduloDatos.h"
#include "core/arranque/ventanasHijas.h"
#include "core/comun/datosComunes.h"
#include "core/comun/errores.h"
#include "core/comun/ficheros.h"
#include "core/comun/umensajes.h"
#include "core/informes/hojaRejilla.h"
#include "core/informes/uImprimir.h"
#include "core/ventanas/ficha.h"
#include "core/ventanas/filtros.h"
#include "core/ventanas/rejilla.h"
#include "db/dataset.h"
#include "documents/incidencias/uGestiones.h"
#include "masterdata/comun/sectores.h"
#include "report/reportdataset.h"
#include "ui/barmanager.h"
#include "ui/dbgrid.h"
#include "ui/errors.h"
#include "ui/icons.h"

namespace {

const QString kTodasGestiones = QString::fromLatin1(TextoTodas);

// The filters both windows share, in `rejilla` from row 0.
struct TPanelFiltros
{
    QLineEdit *desde, *hasta;
    QComboBox *entrada, *tipo, *estado;
    QSpinBox *ano;
};

void RellenaTipos(QComboBox *lista)
{
    const QString elegido = lista->currentText();
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(QStringLiteral("select descripcion from gestiones_tipo order by descripcion"));
    q.Open();
    lista->clear();
    lista->addItem(kTodasGestiones);
    for (; !q.Eof(); q.Next())
        lista->addItem(q.Fields(0).AsString().trimmed());
    lista->setCurrentIndex(std::max(0, lista->findText(elegido)));
}

TPanelFiltros MontaFiltros(QGridLayout *rejilla)
{
    QWidget *padre = rejilla->parentWidget();
    TPanelFiltros p;
    p.desde = CajaMayusculas(padre, 50);
    p.hasta = CajaMayusculas(padre, 50);
    FilaConBusqueda(rejilla, 0, 0, QStringLiteral("Desde la Finca"), p.desde, EligeNombreFinca);
    FilaConBusqueda(rejilla, 1, 0, QStringLiteral("Hasta la Finca"), p.hasta, EligeNombreFinca);
    p.entrada = new QComboBox(padre);
    p.entrada->addItems(EntradasFiltroGestion());
    auto *tipos = new TListaAlDesplegar(padre);
    tipos->addItem(kTodasGestiones);
    tipos->AlDesplegar = [tipos] { RellenaTipos(tipos); };
    p.tipo = tipos;
    p.estado = new QComboBox(padre);
    p.estado->addItems({kTodasGestiones, QStringLiteral("Pendientes"), QStringLiteral("Realizadas")});
    p.ano = new QSpinBox(padre);
    p.ano->setRange(1970, 2200);
    p.ano->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    const auto fila = [&](int f, int c, const char *rotulo, QWidget *control) {
        rejilla->addWidget(new QLabel(QString::fromUtf8(rotulo), padre), f, c);
        rejilla->addWidget(control, f, c + 1);
    };
    fila(2, 0, "Tipo de entrada", p.entrada);
    fila(3, 0, "Tipo de gestión", p.tipo);
    fila(0, 3, "Estado de la gestión", p.estado);
    fila(1, 3, "Mostrar desde el año", p.ano);
    return p;
}

TFiltroGestiones FiltroDe(const TPanelFiltros &p)
{
    TFiltroGestiones f;
    f.desdeFinca = p.desde->text();
    f.hastaFinca = p.hasta->text();
    f.entrada = p.entrada->currentText();
    f.tipo = p.tipo->currentText();
    f.estado = static_cast<TEstadoGestion>(std::max(0, p.estado->currentIndex()));
    f.ano = p.ano->value();
    return f;
}

QFont Titular(const QFont &base)
{
    QFont grande = base;
    grande.setBold(true);
    grande.setPointSizeF(grande.pointSizeF() * 1.3);
    return grande;
}

} // namespace

void AbreControlGestiones()
{
    // A new one reads its list as it is made; the one open comes forward and reads it again under the
    // filters it shows.
    const bool abierto = FormularioAbierto(QStringLiteral("frmListadoGestiones"));
    auto *frm = AbreVentanaHija<TfrmListadoGestiones>(QStringLiteral("frmListadoGestiones"),
                                                      [] { return new TfrmListadoGestiones; });
    if (frm && abierto)
        ui::Guarded([frm] {
            frm->PonFincaActual();
            frm->Consulta();
        });
}

void ImprimeListadoGestiones(const QString &ano)
{
    TfrmListarGestiones frm;
    bool numero = false;
    const int valor = ano.trimmed().toInt(&numero);
    if (numero)
        frm.edAno->setValue(valor);
    frm.exec();
}

TfrmListadoGestiones::TfrmListadoGestiones(QWidget *parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmListadoGestiones"));
    setWindowTitle(QStringLiteral("Gestión de incidencias - Control de tareas"));
    setSizeGripEnabled(true);
    resize(1100, 680);

    auto *titulo = new QLabel(QStringLiteral(" GESTION DE INCIDENCIAS"), this);
    titulo->setFont(Titular(titulo->font()));

    auto *filtros = new QGroupBox(QStringLiteral("Filtrado de datos"), this);
    auto *rejillaFiltros = new QGridLayout(filtros);
    const TPanelFiltros panel = MontaFiltros(rejillaFiltros);
    edDesdeFinca = panel.desde;
    edHastaFinca = panel.hasta;
    cbEntrada = panel.entrada;
    cbTipo = panel.tipo;
    cbEstado = panel.estado;
    edAno = panel.ano;
    edExpediente = CajaMayusculas(filtros, 15);
    rejillaFiltros->addWidget(new QLabel(QStringLiteral("Número expediente"), filtros), 2, 3);
    rejillaFiltros->addWidget(edExpediente, 2, 4);
    edtEjercicio = new QLineEdit(filtros);
    edtEjercicio->setObjectName(QStringLiteral("edtEjercicio"));
    edtEjercicio->hide();
    bConsultar = new QPushButton(QStringLiteral("Realizar Consulta"), filtros);
    bLimpiar = new QPushButton(QStringLiteral("Limpiar Consulta"), filtros);
    bExportar = new QPushButton(QStringLiteral("Exportar a Excel"), filtros);
    rejillaFiltros->addWidget(bConsultar, 0, 6);
    rejillaFiltros->addWidget(bLimpiar, 1, 6);
    rejillaFiltros->addWidget(bExportar, 2, 6);
    rejillaFiltros->setColumnStretch(1, 1);
    rejillaFiltros->setColumnStretch(4, 1);

    auto *menu = new ui::BarManager(this);
    QToolBar *barra = menu->AddBar(QStringLiteral("Barra"), this);
    bNueva = menu->AddItem(QStringLiteral("bNueva"), QStringLiteral("Nueva Gestión"), {}, ui::ThemeIcon(QStringLiteral("document-new")));
    bEliminar = menu->AddItem(QStringLiteral("bEliminar"), QStringLiteral("Eliminar Gestion"), {},
                              ui::ThemeIcon(QStringLiteral("edit-delete")));
    bListados = menu->AddItem(QStringLiteral("bListados"), QStringLiteral("Imprimir Listados"), {},
                              ui::ThemeIcon(QStringLiteral("document-print-preview")));
    bImprimir = menu->AddItem(QStringLiteral("bImprimir"), QStringLiteral("Imprimir gestion actual"), {},
                              ui::ThemeIcon(QStringLiteral("document-print")));
    bCerrar = menu->AddItem(QStringLiteral("bCerrar"), QStringLiteral("Cerrar"), {}, ui::ThemeIcon(QStringLiteral("window-close")));
    for (ui::BarItem *b : {bNueva, bEliminar, bListados, bImprimir, bCerrar})
        menu->Link(barra, b);
    bNueva->OnClick = [this] { bNuevaClick(); };
    bEliminar->OnClick = [this] { bEliminarClick(); };
    bListados->OnClick = [this] { bListadosClick(); };
    bImprimir->OnClick = [this] { bImprimirClick(); };
    bCerrar->OnClick = [this] { close(); };

    Paginas = new QTabWidget(this);
    qryGestiones = new db::Dataset(dm->datos, dm->transacion, this);
    qryGestiones->setObjectName(QStringLiteral("qryGestiones"));
    grGestiones = new ui::DBGrid(Paginas);
    new TEditoresRejilla(grGestiones, {{"INICIO_LLAMADA", "Fecha Gestión", Editor::Fecha, SoloLectura},
                                       {"NOMBRE_FINCA", "Finca", Editor::Texto, SoloLectura},
                                       {"TIPO_GESTION", "Tipo Gestion", Editor::Texto, SoloLectura},
                                       {"ACCION", "Entrada", Editor::Texto, SoloLectura},
                                       {"EXPEDIENTE", "Expediente", Editor::Texto, SoloLectura},
                                       {"REALIZADO", "Realizado", Editor::Casilla, SoloLectura}});
    grGestiones->SetFooterVisible(true);
    new TVistaPrevia(grGestiones, QStringLiteral("ORIGEN"));
    grGestiones->setToolTip(QStringLiteral("Haz doble clic para ver los detalles de la gestión"));
    grGestiones->setCursor(Qt::PointingHandCursor);
    // Pending rows (also with no mark) marked.
    grGestiones->SetRowStyle([this](int fila) -> std::optional<ui::RowStyle> {
        if (!qryGestiones->Active())
            return std::nullopt;
        const int columna = qryGestiones->FieldByName(QStringLiteral("REALIZADO")).Index();
        if (qryGestiones->RowValue(fila, columna).toString().trimmed() == u"S")
            return std::nullopt;
        const bool actual = grGestiones->View()->currentIndex().row() == fila;
        return FilaResaltada(actual);
    });
    Paginas->addTab(grGestiones, QStringLiteral("Resultado de la búsqueda"));
    GraficoTipos = new TGraficoSectores(QStringLiteral("Estadísticas por tipo de gestión"), Paginas);
    Paginas->addTab(GraficoTipos, QStringLiteral("Estadísticas por tipo de gestion"));
    GraficoEntradas = new TGraficoSectores(QStringLiteral("Estadísticas por tipo de entrada"), Paginas);
    Paginas->addTab(GraficoEntradas, QStringLiteral("Estadísticas por tipo de entrada"));

    auto *caja = new QVBoxLayout(this);
    caja->addWidget(barra);
    caja->addWidget(titulo);
    caja->addWidget(filtros);
    caja->addWidget(Paginas, 1);

    ui::Enlaza(bConsultar, [this] { Consulta(); });
    ui::Enlaza(bLimpiar, [this] { bLimpiarClick(); });
    ui::Enlaza(bExportar, [this] { bExportarClick(); });
    ui::Enlaza(grGestiones, &ui::DBGrid::doubleClicked, this, [this] { grGestionesDblClick(); });
    connect(edAno, &QSpinBox::valueChanged, edtEjercicio, [this](int ano) { edtEjercicio->setText(QString::number(ano)); });

    edAno->setValue(AnoGestionesGuardado(QDate::currentDate()));
    edtEjercicio->setText(QString::number(edAno->value()));
    ui::Guarded([this] {
        RellenaTipos();
        PonFincaActual();
        Consulta();
        grGestiones->SetDataset(qryGestiones);
    });
}

TfrmListadoGestiones::~TfrmListadoGestiones()
{
    ui::Guarded([this] { GuardaAnoGestiones(edtEjercicio->text().trimmed().toInt()); });
}

TFiltroGestiones TfrmListadoGestiones::Filtro() const
{
    TFiltroGestiones f = FiltroDe({edDesdeFinca, edHastaFinca, cbEntrada, cbTipo, cbEstado, edAno});
    f.expediente = edExpediente->text();
    return f;
}

void TfrmListadoGestiones::Consulta()
{
    const TFiltroGestiones filtro = Filtro();
    AbreConsultaGestiones(*qryGestiones, filtro);
    GraficoTipos->Pon(CuentaGestionesPorTipo(filtro));
    GraficoEntradas->Pon(CuentaGestionesPorEntrada(filtro));
    Paginas->setCurrentIndex(0);
}

void TfrmListadoGestiones::RellenaTipos()
{
    ::RellenaTipos(cbTipo);
}

void TfrmListadoGestiones::PonFincaActual()
{
    if (FincaActual.trimmed().isEmpty() || !edDesdeFinca->text().isEmpty() || !edHastaFinca->text().isEmpty())
        return;
    const QString nombre = DameNombreFinca(FincaActual.trimmed().toInt());
    if (nombre.isEmpty())
        return;
    edDesdeFinca->setText(nombre);
    edHastaFinca->setText(nombre);
}

void TfrmListadoGestiones::bLimpiarClick()
{
    for (QLineEdit *caja : {edDesdeFinca, edHastaFinca, edExpediente})
        caja->clear();
    for (QComboBox *lista : {cbEntrada, cbTipo, cbEstado})
        lista->setCurrentIndex(0);
    Consulta();
}

// The list read again and back on the incident; one no longer listed leaves it on the last row.
void TfrmListadoGestiones::relee(int codfinca, int codigo)
{
    Consulta();
    if (!qryGestiones->Locate(QStringLiteral("CODFINCA;CODIGO"), {codfinca, codigo}))
        qryGestiones->Last();
}

void TfrmListadoGestiones::grGestionesDblClick()
{
    if (!qryGestiones->HasCurrentRow())
        return;
    const int codfinca = qryGestiones->FieldByName(QStringLiteral("CODFINCA")).AsInteger();
    const int codigo = qryGestiones->FieldByName(QStringLiteral("CODIGO")).AsInteger();
    AbreGestion(codigo, codfinca);
    cbEstado->setCurrentIndex(0);
    relee(codfinca, codigo);
}

void TfrmListadoGestiones::bNuevaClick()
{
    if (NuevaGestion())
        Consulta();
}

void TfrmListadoGestiones::bImprimirClick()
{
    if (!qryGestiones->HasCurrentRow()) {
        MostrarMensaje(QString::fromUtf8(TextoSinGestion), kInformacion, kBotonOk);
        return;
    }
    ImprimeGestion(qryGestiones->FieldByName(QStringLiteral("CODIGO")).AsInteger(),
                   qryGestiones->FieldByName(QStringLiteral("CODFINCA")).AsInteger());
}

void TfrmListadoGestiones::bEliminarClick()
{
    if (!qryGestiones->HasCurrentRow())
        return;
    if (MostrarMensaje(QStringLiteral("¿Está seguro de eliminar la gestión actual? "), kConfirmacion, kBotonesSiNo) != kSi)
        return;
    const int codfinca = qryGestiones->FieldByName(QStringLiteral("CODFINCA")).AsInteger();
    const int codigo = qryGestiones->FieldByName(QStringLiteral("CODIGO")).AsInteger();
    try {
        BorraGestion(codfinca, codigo);
        dm->transacion.CommitRetaining();
    } catch (const std::exception &e) {
        // The database's refusal (tasks or follow-ups hang from it): told, nothing changes.
        MostrarMensaje(TextoError(e), kError, kBotonOk);
        return;
    }
    relee(codfinca, codigo);
}

void TfrmListadoGestiones::bListadosClick()
{
    ImprimeListadoGestiones(QString::number(edAno->value()));
}

bool TfrmListadoGestiones::ExportaListado(const QString &fichero)
{
    return ExportaRejilla(*grGestiones->View(), fichero);
}

void TfrmListadoGestiones::bExportarClick()
{
    const QString fichero = FicheroTemporal(QStringLiteral("xlsx"));
    if (!fichero.isEmpty() && ExportaListado(fichero))
        AbreHoja(fichero);
}

TfrmListarGestiones::TfrmListarGestiones(QWidget *parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmListarGestiones"));
    setWindowTitle(QStringLiteral("Imprimir listado de gestiones"));
    resize(620, 260);
    auto *grupo = new QGroupBox(QStringLiteral("Filtrar por"), this);
    auto *rejilla = new QGridLayout(grupo);
    const TPanelFiltros panel = MontaFiltros(rejilla);
    edDesdeFinca = panel.desde;
    edHastaFinca = panel.hasta;
    cbEntrada = panel.entrada;
    cbTipo = panel.tipo;
    cbEstado = panel.estado;
    edAno = panel.ano;
    edAno->setValue(QDate::currentDate().year() - 1);
    rejilla->setColumnStretch(1, 1);
    bImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    bCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(bImprimir);
    botones->addWidget(bCerrar);
    auto *caja = new QVBoxLayout(this);
    caja->addWidget(grupo);
    caja->addLayout(botones);

    qryDatos = new db::Dataset(dm->datos, dm->transacion, this);
    new report::ReportDataset(QStringLiteral("fsDatos"), qryDatos, this);
    ui::Enlaza(bImprimir, [this] { bImprimirClick(); });
    connect(bCerrar, &QPushButton::clicked, this, &QWidget::close);
    OnShow = [this] { edDesdeFinca->setFocus(); };
    ui::Guarded([this] { ::RellenaTipos(cbTipo); });
}

TFiltroGestiones TfrmListarGestiones::Filtro() const
{
    return FiltroDe({edDesdeFinca, edHastaFinca, cbEntrada, cbTipo, cbEstado, edAno});
}

bool TfrmListarGestiones::bImprimirClick(const QString &pdf)
{
    const TFiltroGestiones filtro = Filtro();
    AbreListadoGestiones(*qryDatos, filtro);
    if (qryDatos->IsEmpty()) {
        MostrarMensaje(QString::fromUtf8(TextoListadoVacio), kConfirmacion, kBotonOk);
        return false;
    }
    TfrmImprimir host;
    if (!host.CargaInforme(PlantillaListadoGestiones(filtro.estado)))
        return false;
    host.tbEmpresa.Open();
    return pdf.isEmpty() ? host.Previsualiza() : host.ExportaPDF(pdf);
}
