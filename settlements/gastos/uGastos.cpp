#include "settlements/gastos/uGastos.h"

#include <QCursor>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>

#include "core/base/moduloDatos.h"
#include "core/arranque/ventanasHijas.h"
#include "core/comun/datosComunes.h"
#include "core/comun/ficheros.h"
#include "core/comun/formularios.h"
#include "core/comun/importes.h"
#include "core/comun/umensajes.h"
#include "core/informes/hojaRejilla.h"
#include "core/ventanas/busquedas.h"
#include "core/ventanas/edicion.h"
#include "core/ventanas/ficha.h"
#include "core/ventanas/rejilla.h"
#include "core/ventanas/uBuscaFinca.h"
#include "db/field.h"
#include "masterdata/comun/uDocumentos.h"
#include "receipts/caja/uDarcobro.h"
#include "settlements/gastos/gastos.h"
#include "settlements/gastos/listadosGastos.h"
#include "settlements/gastos/uAltaGastos.h"
#include "ui/errors.h"

namespace {

constexpr int kColumnaInmueble = 8;

template <class T>
void AbreVentanaGastos(const QString &nombre)
{
    QString codigo = QStringLiteral("CODIGO");
    bool encontrado = false;
    BuscaFinca(codigo, true, encontrado);
    if (!encontrado)
        return;
    const int codfinca = codigo.toInt();
    auto *ventana = qobject_cast<T *>(TraeVentanaHija(nombre));
    CompletaEjercicioPeriodo();
    if (ventana) {
        ventana->PonFinca(codfinca);
        return;
    }
    AbreVentanaHija<T>(nombre, [] { return new T; }, [codfinca](T &nueva) { nueva.PonFinca(codfinca); });
}

const std::vector<CampoFicha> &CamposDetalle()
{
    static const std::vector<CampoFicha> campos = {
        {QStringLiteral("EUROPRINCIPAL"), QStringLiteral("Base"), Editor::Importe},
        {QStringLiteral("PORCENTAJEIVA"), QStringLiteral("% IVA"), Editor::Numero, Porcentaje},
        {QStringLiteral("EUROIVA"), QStringLiteral("Iva"), Editor::Importe},
        {QStringLiteral("PORCENTAJEIRPF"), QStringLiteral("% IRPF"), Editor::Numero, Porcentaje},
        {QStringLiteral("EUROIRPF"), QStringLiteral("IRPF"), Editor::Importe},
        {QStringLiteral("EUROIMPORTE"), QStringLiteral("Importe Total"), Editor::Importe},
        {QStringLiteral("COMENTARIOS"), QStringLiteral("Comentarios"), Editor::Memo},
    };
    return campos;
}

const std::vector<PaginaFicha> &PaginasDetalle()
{
    static const std::vector<PaginaFicha> paginas = {
        {QStringLiteral("Datos"),
         {{QStringLiteral("@FINCA")},
          {QStringLiteral("EUROPRINCIPAL"), QStringLiteral("PORCENTAJEIVA"), QStringLiteral("EUROIVA")},
          {QStringLiteral("PORCENTAJEIRPF"), QStringLiteral("EUROIRPF"), QStringLiteral("EUROIMPORTE")},
          {QStringLiteral("@MOVIMIENTOS")}}},
        {QStringLiteral("Documentación adjunta / Escaner"), {{QStringLiteral("@DOCUMENTOS")}}},
        {QStringLiteral("Comentarios"), {{QStringLiteral("COMENTARIOS")}}},
    };
    return paginas;
}

// A print menu's entry that runs its listing while the listing is registered, off until then.
template <class F, class... A>
void EntradaListado(QMenu *menu, const char *texto, TServicio<F> servicio, A... argumentos)
{
    QAction *accion = menu->addAction(QString::fromUtf8(texto));
    ui::Enlaza(accion, &QAction::triggered, menu, [servicio, argumentos...] {
        if (const auto listado = Servicio(servicio))
            listado(argumentos...);
    });
    SigueServicios(accion, [accion, servicio] { accion->setEnabled(ServicioRegistrado(servicio)); });
}

} // namespace

void AbreGastos() { AbreVentanaGastos<TfrmGastos>(QStringLiteral("frmGastos")); }

void AbreHistoricoGastos() { AbreVentanaGastos<TfrmHistoricoGastos>(QStringLiteral("frmHistoricoGastos")); }

TfrmGastos::TfrmGastos(QWidget *parent) : TfrmGastos(false, parent) {}

TfrmGastos::TfrmGastos(bool historico, QWidget *parent) : TwndMANTENIMIENTOSQL_NUEVO(parent), historico_(historico)
{
    setObjectName(historico ? QStringLiteral("frmHistoricoGastos") : QStringLiteral("frmGastos"));
    setWindowTitle(historico ? QStringLiteral("Histórico de Facturas Recibidas")
                             : QStringLiteral("Fichero de Gastos e Ingresos"));
    CobroGasto = &AbrirCobroGasto;
    lblTitulo = new QLabel(this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    lblTitulo->setAlignment(Qt::AlignCenter);
    QFont negrita = lblTitulo->font();
    negrita.setBold(true);
    negrita.setPointSize(negrita.pointSize() + 2);
    lblTitulo->setFont(negrita);
    layout_->insertWidget(0, lblTitulo);

    qryDatos->SetSQL(historico ? SqlHistoricoGastos() : SqlGastos());
    if (!historico) {
        SigueCambios(*qryDatos, {QStringLiteral("ALQ_VOLUNTA")});
        PreparaEscritura(*qryDatos, QStringLiteral("ALQ_GASTOSINGRESOS"), ColumnasGasto());
        qryDatos->OnNewRecord = [this](db::Dataset &lista) { IniciaGasto(lista, cCodFinca); };
        TFormAltaModi = [this](QWidget *owner) -> TwndAltaModiSQL * {
            return new TfrmAltaGastos(owner, qryDatos, cCodFinca, &grabado);
        };
    }
    Campos[0] = {QStringLiteral("DESCRIPCION"), QStringLiteral("Descripcion")};
    Campos[1] = {QStringLiteral("NUMFACTURA"), QStringLiteral("Numero de factura")};
    Campos[2] = {QStringLiteral("TIPO"), QStringLiteral("Tipo")};
    Indices = {QStringLiteral("TIPO"), QStringLiteral("DESCRIPCION"), QStringLiteral("NUMFACTURA")};

    std::vector<ui::GridColumn> columnas = {
        {QStringLiteral("TIPO"), QStringLiteral("Tipo")},
        {QStringLiteral("NUMFACTURA"), QStringLiteral("Factura")},
        {QStringLiteral("NOMBREPROVEEDOR"), QStringLiteral("Proveedor")},
        {QStringLiteral("DESCRIPCION"), QStringLiteral("Descripción")},
        {QStringLiteral("FECHAALTA"), QStringLiteral("Alta")},
        {QStringLiteral("EUROIMPORTE"), QStringLiteral("Importe"), 0, ui::Summary::Sum, true},
        {QStringLiteral("AEUROIMPORTE"), QStringLiteral("Pagado"), 0, ui::Summary::Sum, true},
        {QStringLiteral("FECHACOBRO"), QStringLiteral("Fecha Pago")}};
    if (!historico)
        columnas.push_back({QStringLiteral("NOMBREINMUEBLE"), QStringLiteral("Inmueble")});
    grTabla->SetColumns(std::move(columnas));
    if (!historico)
        grTabla->View()->setColumnHidden(kColumnaInmueble, true);
    grTabla->SetFooterVisible(true);
    grTabla->SetRowStyle([this](int fila) -> std::optional<ui::RowStyle> {
        const auto valor = [&](const char *campo) {
            const db::Field *f = qryDatos->FindField(QLatin1String(campo));
            return f ? db::VariantToFloat(qryDatos->RowValue(fila, f->Index())) : 0.0;
        };
        if (Centimos(valor("EUROIMPORTE")) == Centimos(valor("AEUROIMPORTE")))
            return std::nullopt;
        const bool actual = fila == qryDatos->CurrentRow();
        return FilaResaltada(actual);
    });

    qryMovimientos = new db::Dataset(dm->datos, dm->transacion, this);
    qryMovimientos->setObjectName(QStringLiteral("qryMovimientos"));
    qryMovimientos->SetSQL(SqlMovimientosGasto());
    qryMovimientos->SetDataSource(qryDatos);

    Detalle = TFicha::SoloLecturaSobre(*qryDatos, CamposDetalle(), this);
    QWidget *paginas = Detalle->Monta(this, PaginasDetalle());
    edFinca = new QLineEdit(this);
    edFinca->setObjectName(QStringLiteral("edFinca"));
    edFinca->setReadOnly(true);
    Detalle->Coloca(QStringLiteral("FINCA"), edFinca, QStringLiteral("Finca"));
    grMovimientos = new ui::DBGrid(this);
    grMovimientos->setObjectName(QStringLiteral("grMovimientos"));
    grMovimientos->SetDataset(qryMovimientos);
    grMovimientos->SetColumns({{QStringLiteral("FECHAMVTO"), QStringLiteral("Fecha Movimiento")},
                               {QStringLiteral("EUROIMPORTE"), QStringLiteral("Importe"), 0, ui::Summary::None, true}});
    Detalle->Coloca(QStringLiteral("MOVIMIENTOS"), grMovimientos);
    Documentos = new TDocumentosAdjuntos(TTipoDocumentos::Gastos, this);
    Detalle->Coloca(QStringLiteral("DOCUMENTOS"), Documentos);
    cuerpo_->addWidget(paginas);

    for (auto senal : {&db::Dataset::currentChanged, &db::Dataset::rowChanged})
        ui::Enlaza(qryDatos, senal, this, [this] { SigueGasto(); });
    ui::Enlaza(qryDatos, &db::Dataset::rowsReset, this, [this] { SigueGasto(); });

    btnComunidad->setText(QStringLiteral("Cambiar de Finca"));
    btnComunidad->OnClick = [this] { btnComunidadClick(); };
    btnExcel->setToolTip(QStringLiteral("Exportar los datos a excel"));
    btnExcel->OnClick = [this] { btnExcelClick(); };
    menuImprimir = new QMenu(this);
    menuImprimir->setObjectName(QStringLiteral("menuImprimir"));
    EntradaListado(menuImprimir, "Listado de gastos agrupado por fincas", ServicioListadoGastos, historico);
    EntradaListado(menuImprimir, "Listado de gastos agrupado por inmueble", ServicioListadoGastosInmuebles, historico);
    if (!historico) {
        EntradaListado(menuImprimir, "Listado agrupado por proveedor", ServicioListadoFacturasProveedor);
        EntradaListado(menuImprimir, "Listado modelo 347", ServicioListadoModelo347);
    }
    btnImprimir->OnClick = [this] { menuImprimir->popup(QCursor::pos()); };

    menuPagos = new QMenu(this);
    menuPagos->setObjectName(QStringLiteral("menuPagos"));
    acPagar = menuPagos->addAction(QStringLiteral("Dar como pagado el registro actual"));
    acAnularPago = menuPagos->addAction(QStringLiteral("Anular el pago al registro actual"));
    ui::Enlaza(acPagar, &QAction::triggered, this, [this] { PagarClick(); });
    ui::Enlaza(acAnularPago, &QAction::triggered, this, [this] { AnularPagoClick(); });
    btnCobro->OnClick = [this] { menuPagos->popup(QCursor::pos()); };
    btnDuplicar->OnClick = [this] { DuplicarClick(); };

    if (historico) {
        // Settled entries are what the closed settlements were made of: nothing here changes them.
        for (ui::BarItem *oculto : {binsert, btnModi, btnBorrar}) {
            oculto->SetVisibility(ui::BarItem::Visibility::Never);
            oculto->KeepDisabled();
        }
        ordenaBarra({banterior, bsiguiente, btnBuscar, btnComunidad, btnExcel, btnImprimir, dxBarLargeButton3});
    } else {
        binsert->OnClick = [this] { NuevoClick(); };
        btnModi->OnClick = [this] { ModificarClick(); };
        btnBorrar->OnClick = [this] { BorrarClick(); };
        ui::Enlaza(grTabla, &ui::DBGrid::doubleClicked, this, [this] { btnModi->Click(); });
        ordenaBarra({binsert, btnModi, btnBorrar, banterior, bsiguiente, btnBuscar, btnComunidad, btnCobro, btnDuplicar,
                     btnExcel, btnImprimir, dxBarLargeButton3});
    }
}

TfrmHistoricoGastos::TfrmHistoricoGastos(QWidget *parent) : TfrmGastos(true, parent) {}

void TfrmGastos::ordenaBarra(const QList<ui::BarItem *> &items)
{
    menuBar1->clear();
    for (ui::BarItem *item : items)
        menu->Link(menuBar1, item);
}

void TfrmGastos::PonFinca(int codfinca)
{
    cCodFinca = codfinca;
    // The design text back: a search or an ordering rewrote it.
    const QString sql = historico_ ? SqlHistoricoGastos() : SqlGastos();
    const PartesSql partes = SeparaOrden(sql);
    CadenaSql = partes.CadenaSql;
    CadenaOrden = partes.CadenaOrden;
    qryDatos->Close();
    qryDatos->SetSQL(sql);
    qryDatos->ParamByName(QStringLiteral("CODFINCA")) = codfinca;
    qryDatos->Open();
    qryMovimientos->Close();
    qryMovimientos->Open();
    const QString nombre = DameNombreFinca(codfinca);
    lblTitulo->setText((historico_ ? QStringLiteral("HISTÓRICO DE FACTURAS RECIBIDAS: ") : QStringLiteral("GASTOS DE LA FINCA: "))
                       + nombre);
    edFinca->setText(nombre);
}

bool TfrmGastos::HayGasto() const { return qryDatos->HasCurrentRow(); }

int TfrmGastos::CodGasto() const
{
    return HayGasto() ? qryDatos->FieldByName(QStringLiteral("CODIGO")).AsInteger() : 0;
}

void TfrmGastos::Refresca(int codigo)
{
    if (codigo == 0) {
        ReabrirYLocalizar(*qryDatos, QStringLiteral("CODIGO"));
    } else {
        qryDatos->DisableControls();
        qryDatos->Close();
        qryDatos->Open();
        qryDatos->Locate(QStringLiteral("CODIGO"), codigo);
        qryDatos->EnableControls();
    }
    qryMovimientos->Close();
    qryMovimientos->Open();
}

void TfrmGastos::SigueGasto()
{
    const bool fijo = HayGasto() && !Editando(*qryDatos);
    if (!fijo) {
        Documentos->QuitaRegistro();
        return;
    }
    const int codigo = CodGasto();
    // A folder for every entry met: documents are then dropped into it from outside as well.
    if (!QFileInfo(CarpetaGasto(codigo)).isDir())
        CreaCarpetaGasto(codigo);
    Documentos->PonRegistro({codigo});
}

void TfrmGastos::NuevoClick()
{
    edBuscar->clear();
    grabado = false;
    btnAltaClick();
    if (!grabado || Editando(*qryDatos) || qryDatos->UpdatesPending() || !HayGasto())
        return;
    // Reopened on the new entry, which makes its folder as it becomes current.
    Refresca(CodGasto());
    OfrecePago();
}

void TfrmGastos::ModificarClick()
{
    if (!HayGasto())
        return;
    if (GastoPagado(qryDatos->FieldByName(QStringLiteral("AEUROIMPORTE")).AsFloat()))
        MostrarMensaje(QString::fromUtf8(TextoGastoPagadoModificar), kInformacion, kBotonOk);
    grabado = false;
    btnModiClick();
}

void TfrmGastos::BorrarClick()
{
    if (!HayGasto())
        return;
    // Read again: another workstation may have paid it since the list was read.
    if (GastoPagado(qryDatos->FieldByName(QStringLiteral("AEUROIMPORTE")).AsFloat()) || GastoConPagos(CodGasto())) {
        MostrarMensaje(QString::fromUtf8(TextoGastoCobrado), kAtencion, kBotonOk);
        return;
    }
    btnBorrarClick();
    if (qryDatos->UpdatesPending())
        AplicaCambios(*qryDatos, TConfirmacion::Confirmar);
}

void TfrmGastos::btnComunidadClick()
{
    QString codigo = QStringLiteral("CODIGO");
    bool encontrado = false;
    BuscaFinca(codigo, true, encontrado);
    if (!encontrado)
        return;
    edBuscar->clear();
    PonFinca(codigo.toInt());
}

void TfrmGastos::PagarClick()
{
    if (!HayGasto() || historico_)
        return;
    const double importe = qryDatos->FieldByName(QStringLiteral("EUROIMPORTE")).AsFloat();
    const double pagado = qryDatos->FieldByName(QStringLiteral("AEUROIMPORTE")).AsFloat();
    if (GastoAmortizado(importe, pagado)) {
        MostrarMensaje(QString::fromUtf8(TextoGastoAmortizado), kError, kBotonOk);
        return;
    }
    const int codigo = CodGasto();
    bool aceptado = false;
    CobroGasto(qryDatos->FieldByName(QStringLiteral("CODINMUEBLE")).AsInteger(), codigo, aceptado,
               qryDatos->FieldByName(QStringLiteral("FECHAALTA")).AsDateTime());
    if (aceptado)
        Refresca(codigo);
}

void TfrmGastos::AnularPagoClick()
{
    if (!HayGasto() || historico_)
        return;
    if (!GastoPagado(qryDatos->FieldByName(QStringLiteral("AEUROIMPORTE")).AsFloat())) {
        MostrarMensaje(QString::fromUtf8(TextoGastoSinCobro), kError, kBotonOk);
        return;
    }
    if (MostrarMensaje(QString::fromUtf8(TextoEliminarCobroGasto), kConfirmacion, kBotonesSiNo) != kSi)
        return;
    const int codigo = CodGasto();
    EliminaCobroGasto(codigo);
    Refresca(codigo);
}

void TfrmGastos::DuplicarClick()
{
    if (!HayGasto() || historico_)
        return;
    if (MostrarMensaje(QString::fromUtf8(TextoDuplicarGasto), kConfirmacion, kBotonesSiNo) != kSi)
        return;
    const int nuevo = DuplicaGasto(CodGasto());
    if (nuevo == 0)
        return;
    Refresca(nuevo);
    OfrecePago();
}

void TfrmGastos::OfrecePago()
{
    if (!HayGasto())
        return;
    const QString tipo = qryDatos->FieldByName(QStringLiteral("TIPO")).AsString();
    if (MostrarMensaje(PreguntaPagoGasto(tipo), kConfirmacion, kBotonesSiNo) == kSi)
        PagarClick();
}

bool TfrmGastos::ExportaExcel(const QString &fichero)
{
    QTableView *vista = grTabla->View();
    if (historico_)
        return ExportaRejilla(*vista, fichero);
    Refresca();
    vista->setColumnHidden(kColumnaInmueble, false);
    const bool escrita = ExportaRejilla(*vista, fichero);
    vista->setColumnHidden(kColumnaInmueble, true);
    return escrita;
}

void TfrmGastos::btnExcelClick()
{
    // A file of this user's own: the program folder is shared by every workstation.
    const QString fichero = FicheroTemporal(QStringLiteral("xlsx"));
    if (fichero.isEmpty()) {
        MostrarMensaje(QStringLiteral("No se ha podido crear el fichero temporal de la hoja de cálculo."), kError, kBotonOk);
        return;
    }
    // The file exists from the start: only a sheet written whole is opened.
    if (ExportaExcel(fichero))
        AbreHoja(fichero);
}
