/*
 * Shows the rental units of one building: a form for the current unit, with inner pages for its
 * concepts and receipts, plus a list of the units and their documents. AbreFinca loads the
 * datasets by building code, and from then on qryDatos leads: its signals refresh the documents,
 * the enabled controls and the receipts. Concept changes made in the grid are held in memory until
 * cierraConceptos, CalculaCuota or a deletion writes them. CalculaCuota then recalculates the
 * unit's amounts and commits. The concept list is closed, and so written, before a unit is
 * inserted or deleted or the building changes.
 */
#include "masterdata/inmuebles/uInmuebles.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/base/moduloDatos.h"
#include "core/comun/ficheros.h"
#include "core/comun/formularios.h"
#include "core/comun/nif.h"
#include "core/base/textos.h"
#include "core/comun/umensajes.h"
#include "core/informes/hojaRejilla.h"
#include "core/ventanas/edicion.h"
#include "core/ventanas/ficha.h"
#include "core/ventanas/paginaLista.h"
#include "core/ventanas/rejilla.h"
#include "core/ventanas/uBuscaFinca.h"
#include "core/ventanas/uEliminar.h"
#include "db/error.h"
#include "masterdata/catalogos/abreCatalogo.h"
#include "masterdata/catalogos/catalogos.h"
#include "masterdata/catalogos/eligeMunicipio.h"
#include "masterdata/comun/listados.h"
#include "masterdata/comun/paginas.h"
#include "masterdata/comun/recibosPagina.h"
#include "masterdata/comun/uDocumentos.h"
#include "masterdata/empresa/identificacion.h"
#include "masterdata/inmuebles/celdasConceptos.h"
#include "masterdata/inmuebles/inmuebles.h"
#include "masterdata/inquilinos/uInquilinos.h"
#include "ui/dbcontrols.h"
#include "ui/errors.h"
#include "ui/icons.h"

namespace {


// These editors show for a parking space and are hidden for other kinds of unit; sigueEstado
// switches them.
const char *const kVehiculo[] = {"VEHICULO_MARCA", "VEHICULO_MODELO", "VEHICULO_MATRICULA"};
// The list's columns; the vehicle ones only go out with the spreadsheet.
constexpr int kPrimeraVehiculo = 8;

// The button belongs to `padre`, which deletes it.
QToolButton *BotonIcono(const char *icono, const char *consejo, QWidget *padre)
{
    auto *b = new QToolButton(padre);
    b->setIcon(ui::ThemeIcon(QLatin1String(icono)));
    b->setToolTip(QString::fromUtf8(consejo));
    return b;
}

// The page of `hoja` made current in every page control it sits in, outermost last.
void MuestraHoja(QWidget *hoja)
{
    // A tab page sits in the stacked widget inside its QTabWidget, hence the two parents tested at
    // each step. For an editor on an inner page the walk selects that page first and then the
    // outer page holding it.
    for (QWidget *w = hoja; w && w->parentWidget(); w = w->parentWidget())
        if (auto *pila = qobject_cast<QStackedWidget *>(w->parentWidget()))
            if (auto *paginas = qobject_cast<QTabWidget *>(pila->parentWidget()))
                paginas->setCurrentWidget(w);
}

// An editor with its caption, shown or hidden together.
void MuestraConTitulo(const TFicha &ficha, const QString &columna, bool visible)
{
    // The editor and the caption are looked up separately, so a column that lacks one of them
    // still has the other switched.
    if (QWidget *editor = ficha.Editor(columna))
        editor->setVisible(visible);
    if (QLabel *titulo = ficha.Etiqueta(columna))
        titulo->setVisible(visible);
}

} // namespace

// Opens the window on a building and, if asked, on one of its units. Both codes arrive as text and
// are trimmed before they are converted.
void FicheroInmuebles(const QString &codFinca, const QString &codigoInmueble)
{
    auto *frm = new TfrmInmuebles;    // frees itself once closed
    // A window that failed to load is not shown and so would not free itself on closing: it is
    // deleted here.
    if (!ui::Guarded([&] { frm->AbreFinca(Recorta(codFinca).toInt()); })) {
        delete frm;
        return;
    }
    // Empty or "0" asks for no unit in particular, as AbreInmuebles does. A code that isn't in
    // this building falls back to the first unit.
    const QString buscado = Recorta(codigoInmueble);
    if (!buscado.isEmpty() && buscado != u"0" && !frm->qryDatos->Locate(QStringLiteral("CODIGO"), buscado.toInt()))
        frm->qryDatos->First();
    frm->exec();
}

void AbreInmuebles()
{
    // A code of 0 means no building was chosen, and nothing is opened.
    if (const int codFinca = PideFinca(false))
        FicheroInmuebles(QString::number(codFinca), QStringLiteral("0"));
}

// The order of construction matters: datasets, then the form, then the pages, then the buttons,
// which wire widgets the pages have made. The signals of qryDatos are connected last, once the
// documents, receipts and grid their handlers use exist.
TfrmInmuebles::TfrmInmuebles(QWidget *parent) : TfrmHijoM(parent)
{
    setObjectName(QStringLiteral("frmInmuebles"));
    setWindowTitle(QStringLiteral("Fichero de Inmuebles"));
    setSizeGripEnabled(true);
    // Datasets made here belong to the window and share the module's transaction, so one commit
    // covers what they write.
    const auto consulta = [this](const char *nombre, const char *sql) {
        auto *q = new db::Dataset(dm->datos, dm->transacion, this);
        q->setObjectName(QLatin1String(nombre));
        q->SetSQL(QString::fromUtf8(sql));
        return q;
    };
    qryfinca = consulta("qryfinca", SqlFincaInmuebles);
    // The same tenant query four times over, one dataset for each of the four lookup boxes.
    qryInquilino = consulta("qryInquilino", SqlInquilinosFinca);
    qrySubrrogado1 = consulta("qrySubrrogado1", SqlInquilinosFinca);
    qrySubrrogado2 = consulta("qrySubrrogado2", SqlInquilinosFinca);
    qryPagador = consulta("qryPagador", SqlInquilinosFinca);
    qryConceptoRecibos = consulta("qryConceptoRecibos", SqlConceptoRecibos);
    qryPreferencias = consulta("qryPreferencias", "SELECT CODIGO, DESCRIPCION FROM PREFERENCIA_PAGOS ORDER BY DESCRIPCION");
    qryConceptos = consulta("qryConceptos", SqlConceptosInmueble);
    // Grid changes stay in memory until GrabaCambios or AplicaCambios sends them, so moving
    // between rows doesn't write to the database.
    qryConceptos->SetCachedUpdates(true);
    // The concepts follow the unit shown.
    qryConceptos->SetDataSource(qryDatos);
    // Writes go to ALQ_CONCEPTOS with the columns the grid cells declare as stored.
    PreparaEscritura(*qryConceptos, QStringLiteral("ALQ_CONCEPTOS"), ColumnasGrabadas(CeldasConcepto()));

    DeclaraFicha(QStringLiteral("ALQ_INMUEBLES"), CamposInmueble(), PaginasInmueble(), QString::fromUtf8(SqlInmuebles));
    montaPaginas();
    montaBotones();

    Valida = [this] { return ValidarInmueble(); };
    ui::Enlaza(btnInsert, [this] { bInsertClick(); });
    ui::Enlaza(btnpost, [this] { bPostClick(); });
    ui::Enlaza(btnDelete, [this] { bDeleteClick(); });
    ui::Enlaza(bBuscar, [this] { bBuscarClick(); });
    ui::Enlaza(bimprimir, [this] { bimprimirClick(); });
    // The base handler is kept and run after the quota. The calculation is guarded so that a
    // failure in it doesn't keep the window from closing.
    const auto cierre = OnClose;
    OnClose = [this, cierre] {
        ui::Guarded([this] { CalculaCuota(); });
        cierre();
    };

    // CODIGO is provisional here, since ValidarInmueble takes another when the unit is saved. The
    // number within the building comes after the default values, so it wins over them.
    qryDatos->OnNewRecord = [this](db::Dataset &fila) {
        fila.FieldByName(QStringLiteral("CODIGO")) = NuevoCodigoInmueble();
        for (const auto &[columna, valor] : ValoresNuevoInmueble(codFinca_))
            fila.FieldByName(columna) = valor;
        fila.FieldByName(QStringLiteral("CODIGOINMUEBLE")) = SiguienteCodigoInmueble(codFinca_);
    };
    qryConceptos->OnNewRecord = [this](db::Dataset &fila) {
        const int unidad = qryDatos->FieldByName(QStringLiteral("CODIGO")).AsInteger();
        // The dataset is passed along with the unit because rows added in the grid but not yet
        // written exist nowhere else; a number taken from the table alone could repeat one of
        // theirs.
        fila.FieldByName(QStringLiteral("CODIGO")) = NuevoCodigoConcepto(fila, unidad);
        fila.FieldByName(QStringLiteral("CODINMUEBLE")) = unidad;
        fila.FieldByName(QStringLiteral("EUROIMPORTE")) = 0.0;
        fila.FieldByName(QStringLiteral("IVA")) = QStringLiteral("N");
        fila.FieldByName(QStringLiteral("RETENCION")) = QStringLiteral("N");
        fila.FieldByName(QStringLiteral("LIQUIDABLE")) = QStringLiteral("S");
    };
    // A row with no receipt concept would be a concept no receipt can name.
    qryConceptos->BeforePost = [](db::Dataset &fila) {
        if (fila.FieldByName(QStringLiteral("CODCONCEPTO")).IsNull()) {
            // The message has already told the user the reason, so the exception just has to stop
            // the post.
            MostrarMensaje(QString::fromUtf8(TextoFaltaConcepto), kError, kBotonOk);
            throw db::Abort();
        }
    };
    // Moving to another unit refreshes documents, controls and receipts. A change of state or a
    // reset of the rows leaves the receipts alone, and a changed row touches just the controls.
    connect(qryDatos, &db::Dataset::currentChanged, this, [this] { sigueRegistro(); sigueEstado(); sigueRecibos(); });
    connect(qryDatos, &db::Dataset::stateChanged, this, [this] { sigueRegistro(); sigueEstado(); });
    connect(qryDatos, &db::Dataset::rowChanged, this, [this] { sigueEstado(); });
    connect(qryDatos, &db::Dataset::rowsReset, this, [this] { sigueRegistro(); sigueEstado(); });
}

QString TfrmInmuebles::campo(const char *columna) const { return qryDatos->FieldByName(QLatin1String(columna)).AsString(); }

QComboBox *TfrmInmuebles::lista(const char *columna) const { return Ficha->EditorDe<QComboBox>(QLatin1String(columna)); }

// Fills the places the form reserves by name (CONCEPTOS, RECIBOS, DESGLOSE) and adds the list and
// the documents, so the form has to be declared first.
void TfrmInmuebles::montaPaginas()
{
    PageControl1 = Ficha->Paginas();
    PageControl2 = Ficha->PaginasDe(QStringLiteral("Datos"));

    // The billing concepts: the grid over qryConceptos under its buttons.
    auto *conceptos = new QWidget(this);
    grConceptos = new ui::DBGrid(conceptos);
    // The cells share qryConceptoRecibos with the window, which is why abreConceptos opens that
    // dataset before the concepts themselves.
    CeldasConceptos = new TCeldasConceptos(grConceptos, *qryConceptoRecibos);
    grConceptos->SetEditable(true);
    auto *filaBotones = new QHBoxLayout;
    cxButton17 = BotonPagina(QStringLiteral("Nuevo concepto"), conceptos);
    cxButton18 = BotonPagina(QStringLiteral("Editar concepto"), conceptos);
    cxButton19 = BotonPagina(QStringLiteral("Eliminar concepto"), conceptos);
    for (QPushButton *b : {cxButton17, cxButton18, cxButton19})
        filaBotones->addWidget(b);
    filaBotones->addStretch();
    auto *columna = new QVBoxLayout(conceptos);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->addLayout(filaBotones);
    columna->addWidget(grConceptos, 1);
    Ficha->Coloca(QStringLiteral("CONCEPTOS"), conceptos);

    Recibos = new TPaginaRecibos(TPaginaRecibos::Ventana::Inmuebles, this);
    // The receipts page asks for the unit through these functions when it needs it, so it gets the
    // values current at that moment and holds no copy that could go stale.
    Recibos->Navegando = [this] { return qryDatos->State() == db::DatasetState::Browse; };
    Recibos->CodInmueble = [this] { return qryDatos->FieldByName(QStringLiteral("CODIGO")).AsInteger(); };
    Recibos->CodSerie = [this] { return qryDatos->FieldByName(QStringLiteral("CODSERIE")).AsInteger(); };
    Recibos->NombreInquilino = [this] { return lista("CODINQUILINO1") ? lista("CODINQUILINO1")->currentText() : QString(); };
    Recibos->NombrePagador = [this] { return lista("CODPAGADOR") ? lista("CODPAGADOR")->currentText() : QString(); };
    Ficha->Coloca(QStringLiteral("RECIBOS"), Recibos);
    // The breakdown sits on a page of its own but is made by the receipts page, so both work from
    // the same receipts.
    Ficha->Coloca(QStringLiteral("DESGLOSE"), Recibos->CreaDesglose(this));

    Listado = new TPaginaLista(*this, QStringLiteral("Listado de inmuebles de la Finca"),
        {{QStringLiteral("CODIGOINMUEBLE"), QStringLiteral("Codigo"), 0, ui::Summary::Count},
         {QStringLiteral("DIR"), QStringLiteral("Calle")}, {QStringLiteral("DIRNUM"), QStringLiteral("Numero")},
         {QStringLiteral("DIRPISO"), QStringLiteral("Piso")}, {QStringLiteral("DIRLETRA"), QStringLiteral("Letra")},
         {QStringLiteral("APEYNOM"), QStringLiteral("Nombre Inquilino")},
         {QStringLiteral("FECHAINICIO"), QStringLiteral("Inicio Contrato")},
         {QStringLiteral("FECHAVENCIMIENTO"), QStringLiteral("Fin Contrato")},
         {QStringLiteral("VEHICULO_MARCA"), QStringLiteral("Marca Vehiculo")},
         {QStringLiteral("VEHICULO_MODELO"), QStringLiteral("Modelo Vehiculo")},
         {QStringLiteral("VEHICULO_MATRICULA"), QStringLiteral("Matricula Vehiculo")}});
    // Columns count from 0: eight come before VEHICULO_MARCA, so 8, 9 and 10 are hidden. A column
    // added ahead of them means raising kPrimeraVehiculo.
    for (int c = kPrimeraVehiculo; c < kPrimeraVehiculo + 3; ++c)
        Listado->Rejilla->View()->setColumnHidden(c, true);
    FlaTcxButton1 = BotonPagina(QStringLiteral("Enviar a Excel"), Listado->Pagina);
    lblListado = new QLabel(Listado->Pagina);
    QFont negrita = lblListado->font();
    negrita.setBold(true);
    lblListado->setFont(negrita);
    Listado->Busqueda->addWidget(lblListado);
    Listado->Busqueda->addStretch();
    Listado->Busqueda->addWidget(FlaTcxButton1);
    Documentos = new TDocumentosAdjuntos(TTipoDocumentos::Inmuebles, PageControl1);
    PageControl1->addTab(Documentos, TextosDocumentos(TTipoDocumentos::Inmuebles).pagina);

    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (PageControl1->currentIndex() != 0) {
            // Leaving the first outer page puts the inner pages back on their first one. The
            // blocker keeps paginaInterior from running, so this neither closes the lists nor
            // recalculates the amount.
            const QSignalBlocker quieto(PageControl2);
            PageControl2->setCurrentIndex(0);
        }
        // The documents are read again when their page is shown, not at each change of unit.
        if (PageControl1->currentWidget() == Documentos)
            Documentos->Refresca();
    });
    ui::Enlaza(PageControl2, &QTabWidget::currentChanged, this, [this] { paginaInterior(); });
}

// Puts the side buttons next to their editors, sets the limits on typing and connects the actions.
// It uses the grid, the list and the buttons created in montaPaginas.
void TfrmInmuebles::montaBotones()
{
    // The tenant lookups list the building's tenants (AbreFinca opens them).
    const std::pair<const char *, db::Dataset *> inquilinos[] = {
        {"CODINQUILINO1", qryInquilino}, {"CODINQUILINO2", qrySubrrogado1}, {"CODINQUILINO3", qrySubrrogado2},
        {"CODPAGADOR", qryPagador}};
    // Paired by position with the columns above: cxButton1 goes with CODINQUILINO1 and cxButton4
    // with CODPAGADOR. The two arrays must keep the same order.
    QToolButton **botonesInquilino[] = {&cxButton1, &cxButton2, &cxButton3, &cxButton4};
    for (int i = 0; i < 4; ++i) {
        const QString columna = QLatin1String(inquilinos[i].first);
        auto *caja = Ficha->EditorDe<ui::DBLookupComboBox>(columna);
        caja->SetListSource(inquilinos[i].second, QStringLiteral("CODIGO"), QStringLiteral("APEYNOM"));
        caja->installEventFilter(this);
        *botonesInquilino[i] = BotonIcono("system-users", "Fichero de inquilinos", this);
        Ficha->AnadeJunto(columna, *botonesInquilino[i]);
        // The column name is captured by copy, because the variable ends with its turn of the
        // loop.
        ui::Enlaza(*botonesInquilino[i], [this, columna] { EligeInquilino(columna); });
    }
    Ficha->EditorDe<ui::DBLookupComboBox>(QStringLiteral("COD_PREFERENCIA_PAGO"))
        ->SetListSource(qryPreferencias, QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"));

    BitBtn1 = BotonMunicipio(this);
    Ficha->AnadeJunto(QStringLiteral("POB"), BitBtn1);
    BitBtn2 = BotonMunicipio(this);
    Ficha->AnadeJunto(QStringLiteral("AVAL_MUNICIPIO"), BitBtn2);
    BitBtn3 = BotonMunicipio(this);
    Ficha->AnadeJunto(QStringLiteral("AVAL2_MUNICIPIO"), BitBtn3);
    BitBtn4 = BotonIcono("view-list-details", "Preferencias de pago", this);
    Ficha->AnadeJunto(QStringLiteral("COD_PREFERENCIA_PAGO"), BitBtn4);
    // Button2 goes with AVAL_NIF and Button1 with AVAL2_NIF: the numbers run opposite to the
    // columns.
    Button2 = BotonPagina(QStringLiteral("Letra"), this);
    Ficha->AnadeJunto(QStringLiteral("AVAL_NIF"), Button2);
    Button1 = BotonPagina(QStringLiteral("Letra"), this);
    Ficha->AnadeJunto(QStringLiteral("AVAL2_NIF"), Button1);
    FlaTcxButton2 = BotonCorreo(this);
    Ficha->AnadeJunto(QStringLiteral("AVAL_MAIL"), FlaTcxButton2);
    cxButton16 = BotonCorreo(this);
    Ficha->AnadeJunto(QStringLiteral("AVAL2_MAIL"), cxButton16);

    // The unit number: at most eight digits. The last invoice waits for F10; the mandate is skipped.
    auto *numero = Ficha->EditorDe<QLineEdit>(QStringLiteral("CODIGOINMUEBLE"));
    numero->setMaxLength(8);
    // The pattern also accepts an empty box; a new unit left without a number gets the next one in
    // ValidarInmueble.
    numero->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), numero));
    Ficha->Editor(QStringLiteral("REFDOMICI"))->setFocusPolicy(Qt::NoFocus);
    // The filter on these boxes refuses typing once the unit is saved; see eventFilter.
    for (const char *importe : {"RENTA", "IMPORTE_RECIBO"})
        Ficha->Editor(QLatin1String(importe))->installEventFilter(this);
    Ficha->Editor(QStringLiteral("IMPORTE_RECIBO"))->setEnabled(false);
    // sigueEstado reads the text of this box, so the fields for the new kind of unit appear as
    // soon as it is chosen, before the record is saved.
    if (auto *tipo = lista("CODTIPO_DEPARTAMENTO"))
        connect(tipo, &QComboBox::currentIndexChanged, this, [this] { sigueEstado(); });

    menuImprimir = new QMenu(this);
    // Contract templates come with the word processor.
    ImprimirContrato = menuImprimir->addAction(QStringLiteral("Imprimir Contrato"));
    ImprimirConceptos = menuImprimir->addAction(QStringLiteral("Imprimir listado de conceptos por recibo"));
    // The menu entry follows the registered services, so it is enabled when something can print
    // the contract.
    SigueServicios(ImprimirContrato, [this] { ImprimirContrato->setEnabled(ServicioRegistrado(ServicioImprimeContrato)); });
    ui::Enlaza(ImprimirContrato, &QAction::triggered, this, [this] {
        // The service is asked for again at the click, and the contract needs a current unit. The
        // concept listing below covers the whole building, so it has no such test.
        if (const auto imprime = Servicio(ServicioImprimeContrato); imprime && qryDatos->HasCurrentRow())
            imprime(qryDatos->FieldByName(QStringLiteral("CODIGO")).AsInteger());
    });
    SigueServicios(this, [this] { ImprimirConceptos->setEnabled(ServicioRegistrado(ServicioImprimeConceptosFinca)); });
    ui::Enlaza(ImprimirConceptos, &QAction::triggered, this, [this] {
        if (const auto listado = Servicio(ServicioImprimeConceptosFinca))
            listado(codFinca_);
    });

    ui::Enlaza(BitBtn1, [this] { eligeMunicipio(QStringLiteral("POB"), QStringLiteral("PROVINCIA"), QStringLiteral("CP")); });
    ui::Enlaza(BitBtn2, [this] {
        eligeMunicipio(QStringLiteral("AVAL_MUNICIPIO"), QStringLiteral("AVAL_PROVINCIA"), QStringLiteral("AVAL_CP"));
    });
    ui::Enlaza(BitBtn3, [this] {
        eligeMunicipio(QStringLiteral("AVAL2_MUNICIPIO"), QStringLiteral("AVAL2_PROVINCIA"), QStringLiteral("AVAL2_CP"));
    });
    ui::Enlaza(BitBtn4, [this] {
        // The catalog is found by its action name; if no entry carries it, nothing opens and the
        // list is simply read again.
        for (const TCatalogoRejilla &c : CatalogosRejilla())
            if (c.accion == QLatin1String("AbrePreferenciaPagos"))
                AbreCatalogo(c);
        qryPreferencias->Reopen();
    });
    ui::Enlaza(Button2, [this] { completaNif(QStringLiteral("AVAL_NIF"), QStringLiteral("AVAL_DIRECCION")); });
    ui::Enlaza(Button1, [this] { completaNif(QStringLiteral("AVAL2_NIF"), QStringLiteral("AVAL2_DIRECCION")); });
    ui::Enlaza(FlaTcxButton2, [this] { correo(QStringLiteral("AVAL_MAIL")); });
    ui::Enlaza(cxButton16, [this] { correo(QStringLiteral("AVAL2_MAIL")); });
    ui::Enlaza(FlaTcxButton1, [this] { FlaTcxButton1Click(); });
    ui::Enlaza(cxButton17, [this] { cxButton17Click(); });
    ui::Enlaza(cxButton18, [this] { cxButton18Click(); });
    ui::Enlaza(cxButton19, [this] { cxButton19Click(); });
    // The keys of the grid arrive at its inner view, so the filter goes there and not on the
    // DBGrid.
    grConceptos->View()->installEventFilter(this);
    ui::Enlaza(grConceptos, &ui::DBGrid::doubleClicked, this, [this] { cxButton18Click(); });
}

// Loads a building, at the start or in place of the one shown.
void TfrmInmuebles::AbreFinca(int codFinca)
{
    // Pending concepts are written while their unit is still current. If that fails the exception
    // leaves the present building loaded and codFinca_ unchanged.
    cierraConceptos();
    codFinca_ = codFinca;
    // The parameter is set between Close and Open so that the query runs again for the new
    // building.
    for (db::Dataset *q : {qryfinca, qryDatos, qryInquilino, qrySubrrogado1, qrySubrrogado2, qryPagador}) {
        q->Close();
        q->ParamByName(QStringLiteral("CODFINCA")) = codFinca;
        q->Open();
    }
    // The payment preferences don't depend on the building, so they are opened once and kept.
    if (!qryPreferencias->Active())
        qryPreferencias->Open();
    const QString nombre = qryfinca->FieldByName(QStringLiteral("NOMBRE_FINCA")).AsString();
    setWindowTitle(TituloInmuebles(codFinca, nombre, Recorta(qryfinca->FieldByName(QStringLiteral("APEYNOM")).AsString())));
    lblListado->setText(TituloListaInmuebles(Recorta(nombre)));
    sigueEstado();
}

void TfrmInmuebles::sigueRegistro()
{
    // A new unit's key changes when it is saved: no folder for it until then.
    if (!qryDatos->HasCurrentRow() || qryDatos->State() == db::DatasetState::Insert) {
        Documentos->QuitaRegistro();
        return;
    }
    // The caption is the address, part by part: "Mayor", "5", "2" and "B" give "Mayor 5 2 B". An
    // empty part still leaves its space.
    Documentos->PonRegistro({qryDatos->FieldByName(QStringLiteral("CODIGO")).AsInteger()},
                            Recorta(campo("DIR")) + u' ' + Recorta(campo("DIRNUM")) + u' ' + Recorta(campo("DIRPISO")) + u' '
                                + Recorta(campo("DIRLETRA")));
}

// Sets what can be used from two things: whether there is a saved unit, and its kind. It changes
// widgets and no data, so it can be called as often as needed.
void TfrmInmuebles::sigueEstado()
{
    // A unit being inserted counts as none, because concepts and receipts hang from a key that
    // isn't final yet.
    const bool sinUnidad = !qryDatos->HasCurrentRow() || qryDatos->State() == db::DatasetState::Insert;
    grConceptos->setEnabled(!sinUnidad);
    for (QPushButton *b : {cxButton17, cxButton18, cxButton19})
        b->setEnabled(!sinUnidad);
    // The concepts dialog is linked in at start-up; without it the buttons that open it stay off.
    cxButton17->setEnabled(!sinUnidad && bool(AltaConcepto));
    cxButton18->setEnabled(!sinUnidad && bool(ModificaConcepto));
    for (int pagina : {1, 2, 3})
        PageControl2->setTabVisible(pagina, !sinUnidad);
    // The kind is recognized by the text shown, so "Trastero" and "Parking" must match the
    // descriptions in the list exactly.
    const QComboBox *tipo = lista("CODTIPO_DEPARTAMENTO");
    const QString departamento = tipo ? tipo->currentText().trimmed() : QString();
    const bool trastero = departamento == u"Trastero", parking = departamento == u"Parking";
    // MODULO and VOLUMEN can be edited for "Trastero", disappear for "Parking", and are visible
    // but disabled for other kinds.
    for (const char *c : {"MODULO", "VOLUMEN"})
        Ficha->Editor(QLatin1String(c))->setEnabled(trastero);
    MuestraConTitulo(*Ficha, QStringLiteral("MODULO"), !parking);
    MuestraConTitulo(*Ficha, QStringLiteral("VOLUMEN"), !parking);
    for (const char *c : kVehiculo)
        MuestraConTitulo(*Ficha, QLatin1String(c), parking);
}

// Opens what an inner page needs when it is chosen, and closes it on the return to the first page.
void TfrmInmuebles::paginaInterior()
{
    if (PageControl2->currentIndex() == 0) {
        Recibos->Cierra();
        // The concepts are written before the amount is worked out from them. A failed write
        // throws, so CalculaCuota isn't reached.
        cierraConceptos();
        CalculaCuota();
    } else if (const int i = PageControl2->currentIndex(); i == 1 || i == 3 || i == 5) {
        // The receipts and the notes' breakdown read the concepts too.
        abreConceptos();
        // Page 1 works with the concepts alone; pages 3 and 5 open the receipts too.
        if (i != 1)
            abreRecibos();
    }
}

// Opens the receipts of the current unit, or closes them when there is no saved unit, so those of
// the previous one don't stay on view.
void TfrmInmuebles::abreRecibos()
{
    const bool unidad = qryDatos->HasCurrentRow() && qryDatos->State() != db::DatasetState::Insert;
    if (unidad)
        Recibos->Abre(qryDatos->FieldByName(QStringLiteral("CODIGO")).AsInteger());
    else
        Recibos->Cierra();
}

void TfrmInmuebles::sigueRecibos()
{
    // Once opened, the receipts follow the current unit until "Datos Generales" is chosen again.
    if (Recibos->qryVolunta->Active())
        abreRecibos();
}

// Calling it again while the lists are open does nothing, so callers needn't check. The grid gets
// its dataset once the rows are there.
void TfrmInmuebles::abreConceptos()
{
    if (!qryConceptoRecibos->Active())
        qryConceptoRecibos->Open();
    if (!qryConceptos->Active()) {
        qryConceptos->Open();
        grConceptos->SetDataset(qryConceptos);
    }
}

// Writes what is pending and closes the list. On failure it throws, so callers stop before they
// insert, delete or open another building, and the list stays open with its changes.
void TfrmInmuebles::cierraConceptos()
{
    // Pending grid changes are written before the list goes.
    if (qryConceptos->Active()) {
        // The cell being typed in hasn't reached the dataset yet; without this its value would be
        // missing from the write.
        CeldasConceptos->EntregaCelda();
        if (!GrabaCambios(*qryConceptos, TConfirmacion::SinConfirmar))
            throw db::Abort();
        // The grid lets go of the dataset before it closes, and abreConceptos joins them again.
        grConceptos->SetDataset(nullptr);
        qryConceptos->Close();
    }
    // Closed even when the concepts weren't open, so the next opening reads the receipt concepts
    // afresh.
    qryConceptoRecibos->Close();
}

// Writes pending concepts, recalculates the unit's amounts and commits. The unit is read again
// just when it is being browsed in a visible window, since reading it during an edit would disturb
// what is being typed.
void TfrmInmuebles::CalculaCuota()
{
    if (qryConceptos->Active()) {
        CeldasConceptos->EntregaCelda();
        // Unlike cierraConceptos, a failed write here ends quietly: the list stays open and no
        // amount is calculated from concepts that weren't stored.
        if (!GrabaCambios(*qryConceptos, TConfirmacion::SinConfirmar))
            return;
    }
    // The amount is worked out on the first inner page, for a saved unit. On closing the window
    // from the concepts page, the changes are written above and the calculation is left out.
    if (!qryDatos->HasCurrentRow() || PageControl2->currentIndex() != 0
        || qryDatos->State() == db::DatasetState::Insert)
        return;
    CalculaCuotaInmueble(qryDatos->FieldByName(QStringLiteral("CODIGO")).AsInteger());
    // This commit also covers the concepts written earlier without one, as they share the
    // transaction. Retaining keeps the transaction going, so the open datasets stay usable.
    dm->transacion.CommitRetaining();
    // The amount the procedure stored is shown.
    if (qryDatos->State() == db::DatasetState::Browse && isVisible())
        ReabrirYLocalizar(*qryDatos, QStringLiteral("CODIGO"));
}

void TfrmInmuebles::muestraCampo(const QString &columna)
{
    if (QWidget *editor = Ficha->Editor(columna))
        MuestraHoja(editor);
}

// Runs before a unit is saved: it checks the data, then completes and normalizes the record. A
// refusal returns before a field is changed.
bool TfrmInmuebles::ValidarInmueble()
{
    PageControl1->setCurrentIndex(0);
    // Coming from another inner page, this runs paginaInterior, so pending concepts are written
    // and their list closed before the checks.
    PageControl2->setCurrentIndex(0);
    // The tenant and the payer are checked by the names shown in their boxes, not by their codes.
    const TDatosInmueble datos{campo("DIRSIGLA"), campo("DIR"), campo("DIRNUM"), campo("POB"), campo("PROVINCIA"),
                               lista("CODINQUILINO1")->currentText(), lista("CODPAGADOR")->currentText(),
                               qryDatos->FieldByName(QStringLiteral("FECHAINICIO")).AsDateTime(),
                               qryDatos->FieldByName(QStringLiteral("FECHAVENCIMIENTO")).AsDateTime()};
    const std::optional<TRechazo> rechazo = CompruebaInmueble(datos);
    // The page with the offending field is brought forward first, so that the field is in sight
    // when the refusal is shown.
    if (rechazo)
        muestraCampo(rechazo->campo);
    if (!MuestraRechazo(rechazo, *Ficha))
        return false;
    // Dates lose their time of day: 5 March at 14:30 becomes 5 March at 00:00. Empty dates stay
    // empty.
    for (const char *fecha : {"FECHAINICIO", "FECHAVENCIMIENTO", "FECHAULTREVISION"}) {
        db::Field &f = qryDatos->FieldByName(QLatin1String(fecha));
        if (!f.IsNull())
            f = QDateTime(f.AsDateTime().date(), QTime(0, 0));
    }
    // Worked out after the dates are cut to midnight, from the last review, the start of the
    // contract and the months between reviews. With no valid result the column is cleared, so an
    // old date doesn't linger.
    const QDateTime proxima = ProximaRevision(qryDatos->FieldByName(QStringLiteral("FECHAULTREVISION")).AsDateTime(),
                                              qryDatos->FieldByName(QStringLiteral("FECHAINICIO")).AsDateTime(),
                                              qryDatos->FieldByName(QStringLiteral("MESESREVISION")).AsInteger());
    qryDatos->FieldByName(QStringLiteral("FECHAPROXREVISION")) = proxima.isValid() ? QVariant(proxima) : QVariant();
    // A missing floor is stored as one space, so the saved column isn't null.
    if (qryDatos->FieldByName(QStringLiteral("DIRPISO")).IsNull())
        qryDatos->FieldByName(QStringLiteral("DIRPISO")) = QStringLiteral(" ");
    // The key taken when the unit was started is given up: the one it is saved under is taken now.
    if (qryDatos->State() == db::DatasetState::Insert) {
        qryDatos->FieldByName(QStringLiteral("CODIGO")) = NuevoCodigoInmueble();
        // A number the user typed is kept; a blank one is filled in.
        if (qryDatos->FieldByName(QStringLiteral("CODIGOINMUEBLE")).IsNull())
            qryDatos->FieldByName(QStringLiteral("CODIGOINMUEBLE")) = SiguienteCodigoInmueble(codFinca_);
    }
    return true;
}

void TfrmInmuebles::bInsertClick()
{
    PageControl1->setCurrentIndex(0);
    // The concepts follow the current unit, so they are written and closed before the base class
    // moves to a new row. A failed write stops the insertion.
    cierraConceptos();
    TfrmHijoM::bInsertClick();
    Ficha->Enfoca(QStringLiteral("DIRPISO"));
}

// Saves through the base class and then does what needs the final key: documents first, amounts
// afterwards. It gives false, with nothing further done, when the save was refused.
bool TfrmInmuebles::bPostClick()
{
    if (!TfrmHijoM::bPostClick())
        return false;
    // Only now is the key final: the folder is made under it, never under the discarded one.
    sigueRegistro();
    Documentos->CreaCarpeta();
    {
        // With the signal blocked paginaInterior doesn't run, and the two calls below do its work
        // on concepts and amount. The page has to be the first one by then, or CalculaCuota would
        // return early.
        const QSignalBlocker quieto(PageControl2);
        PageControl2->setCurrentIndex(0);
    }
    cierraConceptos();
    CalculaCuota();
    return true;
}

void TfrmInmuebles::bDeleteClick()
{
    // A unit being edited or inserted has to be saved or cancelled before it can be deleted.
    if (!qryDatos->HasCurrentRow() || Editando(*qryDatos))
        return;
    // With CLAVE_ELIMINAR set to "S" the deletion needs ConfirmaEliminacion first; other values go
    // straight on.
    if (dm->LeeConfiguracion(QStringLiteral("CLAVE_ELIMINAR")) == u"S" && !ConfirmaEliminacion())
        return;
    // Nothing may stay pending for concepts whose unit is about to go.
    cierraConceptos();
    TfrmHijoM::bDeleteClick();
}

void TfrmInmuebles::bBuscarClick()
{
    // Leaving the search without a building keeps the present one.
    if (const int codFinca = PideFinca(false)) {
        AbreFinca(codFinca);
        PageControl1->setCurrentIndex(0);
    }
}

void TfrmInmuebles::bimprimirClick() { menuImprimir->popup(QCursor::pos()); }

// Keeps the payer in step when the first tenant's box loses focus. No tenant and payer 12: the
// payer is cleared. Tenant 7 and no payer: the payer becomes 7. With both filled in, even if
// different, nothing changes.
void TfrmInmuebles::cbInquilinoExit()
{
    if (!qryDatos->HasCurrentRow())
        return;
    db::Field &inquilino = qryDatos->FieldByName(QStringLiteral("CODINQUILINO1"));
    db::Field &pagador = qryDatos->FieldByName(QStringLiteral("CODPAGADOR"));
    if (inquilino.IsNull() && !pagador.IsNull()) {
        // The record goes into edit just when the payer must change, so passing through the box
        // with Tab doesn't start an edit.
        if (!Editando(*qryDatos))
            qryDatos->Edit();
        pagador.Clear();
    }
    if (pagador.IsNull() && !inquilino.IsNull()) {
        if (!Editando(*qryDatos))
            qryDatos->Edit();
        pagador = inquilino.Value();
    }
}

// The four lists hold the same tenants, so one added in the tenants window has to reach each of
// them.
void TfrmInmuebles::recargaInquilinos()
{
    for (db::Dataset *q : {qryInquilino, qrySubrrogado1, qrySubrrogado2, qryPagador})
        q->Reopen();
}

// Opens the tenants window from the button beside a box and puts the tenant chosen there in that
// box's column.
void TfrmInmuebles::EligeInquilino(const QString &columna)
{
    if (!qryDatos->HasCurrentRow())
        return;
    const QString antes = Recorta(qryDatos->FieldByName(columna).AsString());
    QString elegido = antes;
    // The variable goes in with the present tenant and comes back with the chosen one.
    FicheroInquilinos(codFinca_, elegido);
    elegido = Recorta(elegido);
    // The same tenant or none: the record isn't put in edit.
    if (elegido == antes || elegido.isEmpty())
        return;
    if (!Editando(*qryDatos))
        qryDatos->Edit();
    // The lists are read before the code is assigned, so that a tenant just created can be shown
    // by name.
    recargaInquilinos();
    qryDatos->FieldByName(columna) = elegido.toInt();
    // Choosing the first tenant here replaces the payer even if there was one, whereas
    // cbInquilinoExit fills in an empty payer only.
    if (columna == u"CODINQUILINO1")
        qryDatos->FieldByName(QStringLiteral("CODPAGADOR")) = elegido.toInt();
}

// Completes the number in `columna` and moves on to `siguiente`. An empty box does nothing and
// starts no edit.
void TfrmInmuebles::completaNif(const QString &columna, const QString &siguiente)
{
    if (!qryDatos->HasCurrentRow())
        return;
    // Read from the editor, because what was just typed may not be in the field yet.
    const QString texto = Ficha->EditorDe<ui::DBEdit>(columna)->text();
    if (Recorta(texto).isEmpty())
        return;
    if (!Editando(*qryDatos))
        qryDatos->Edit();
    CompletaNifEn(qryDatos->FieldByName(columna), texto);
    Ficha->Enfoca(siguiente);
}

void TfrmInmuebles::correo(const QString &columna)
{
    EscribeCorreo(Ficha->EditorDe<ui::DBEdit>(columna)->text());
}

void TfrmInmuebles::eligeMunicipio(const QString &municipio, const QString &provincia, const QString &cp)
{
    if (!qryDatos->HasCurrentRow())
        return;
    // The cursor goes on to the postal code once a municipality was chosen; otherwise it stays
    // where it was.
    if (EligeMunicipio(*qryDatos, municipio, provincia))
        Ficha->Enfoca(cp);
}

// Sends the list to a spreadsheet, showing the vehicle columns for as long as the export lasts.
void TfrmInmuebles::FlaTcxButton1Click()
{
    const QString fichero = FicheroTemporal(QStringLiteral("xlsx"));
    if (fichero.isEmpty())
        return;
    db::Dataset matriculas(dm->datos, dm->transacion);
    matriculas.SetSQL(QString::fromUtf8(SqlMatriculas));
    matriculas.ParamByName(QStringLiteral("CODFINCA")) = codFinca_;
    matriculas.Open();
    // The first value of the query decides: with 0 the sheet has the eight ordinary columns, with
    // 3 it has eleven.
    const bool vehiculos = matriculas.Fields(0).AsInteger() > 0;
    QTableView *vista = Listado->Rejilla->View();
    for (int c = kPrimeraVehiculo; c < kPrimeraVehiculo + 3; ++c)
        vista->setColumnHidden(c, !vehiculos);
    const bool escrita = ExportaRejilla(*vista, fichero);
    // Hidden again whether or not the export succeeded, so the list on screen looks as before.
    for (int c = kPrimeraVehiculo; c < kPrimeraVehiculo + 3; ++c)
        vista->setColumnHidden(c, true);
    // The temporary file exists from the start: only a sheet written whole is opened.
    if (escrita)
        AbreHoja(fichero);
}

void TfrmInmuebles::cxButton17Click()
{
    if (!AltaConcepto || !qryDatos->HasCurrentRow())
        return;
    // The dialog writes through a dataset of its own, so the grid's changes go in first and the
    // list is read again afterwards to show the new concept.
    cierraConceptos();
    AltaConcepto(qryDatos->FieldByName(QStringLiteral("CODIGO")).AsInteger());
    abreConceptos();
}

void TfrmInmuebles::cxButton18Click()
{
    if (!ModificaConcepto || !qryConceptos->HasCurrentRow())
        return;
    // These values are read before the list closes, because after that there is no current row to
    // take them from.
    const int codigo = qryConceptos->FieldByName(QStringLiteral("CODIGO")).AsInteger();
    const int concepto = qryConceptos->FieldByName(QStringLiteral("CODCONCEPTO")).AsInteger();
    const QString tipo = qryConceptos->FieldByName(QStringLiteral("IPC")).AsString();
    cierraConceptos();
    ModificaConcepto(qryDatos->FieldByName(QStringLiteral("CODIGO")).AsInteger(), concepto, tipo);
    abreConceptos();
    // The list was opened afresh, so the cursor is put back on the concept that was edited.
    qryConceptos->Locate(QStringLiteral("CODIGO"), codigo);
}

void TfrmInmuebles::cxButton19Click()
{
    if (!qryConceptos->HasCurrentRow())
        return;
    if (MostrarMensaje(QString::fromUtf8(TextoEliminarConcepto), kConfirmacion, kBotonesSiNo) != kSi)
        return;
    qryConceptos->Delete();
    // The deletion is sent at once instead of waiting with the other cached changes, but without a
    // commit.
    AplicaCambios(*qryConceptos, TConfirmacion::SinConfirmar);
}

// Handles four matters: F10 on the last invoice, new rows in the concepts grid, the payer after
// leaving the tenant's box, and typing in the amounts. The rest goes to the base class; true means
// the key ends here.
bool TfrmInmuebles::eventFilter(QObject *watched, QEvent *event)
{
    // The window sees every key of the application (its function keys): only its own matter here.
    const bool tecla = event->type() == QEvent::KeyPress || event->type() == QEvent::FocusOut;
    // Events can arrive while the constructor is still at work, before the grid exists.
    if (!tecla || !grConceptos || !qryConceptos)
        return TfrmHijoM::eventFilter(watched, event);
    // F10 in "Ultima Factura" opens the box for a correction by hand; it never reaches Borrar.
    auto *factura = Ficha->EditorDe<ui::DBEdit>(QStringLiteral("ULTFACTURA"));
    if (watched == factura && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F10) {
        // The data link and the box each have a read-only setting, and both are lifted so that the
        // correction is accepted and stored.
        factura->Link().ReadOnly = false;
        factura->setReadOnly(false);
        factura->setStyleSheet(QStringLiteral("background: white"));
        return true;
    }
    // Insert, or Down on the last concept, adds a concept in the grid.
    if (watched == grConceptos->View() && event->type() == QEvent::KeyPress && qryConceptos->Active()) {
        const int codigo = static_cast<QKeyEvent *>(event)->key();
        // RecordCount tells the last row just when the rows have been fetched completely. With
        // four concepts, Down on the fourth adds one and Down on the third merely moves.
        const bool ultima = qryConceptos->IsEmpty() || (qryConceptos->AllFetched() && qryConceptos->RecNo() == qryConceptos->RecordCount());
        // Down adds a row while browsing only, so pressing it on a row still being typed doesn't
        // start another.
        if (codigo == Qt::Key_Insert || (codigo == Qt::Key_Down && ultima && qryConceptos->State() == db::DatasetState::Browse)) {
            ui::Guarded([this] { qryConceptos->Append(); });
            return true;
        }
    }
    if (qryDatos->HasCurrentRow()) {
        auto *caja = qobject_cast<QWidget *>(watched);
        // The focus event isn't stopped here: after the payer is adjusted it still reaches the
        // base class.
        if (event->type() == QEvent::FocusOut && caja == lista("CODINQUILINO1"))
            ui::Guarded([this] { cbInquilinoExit(); });
        if (event->type() == QEvent::KeyPress) {
            auto *tecla = static_cast<QKeyEvent *>(event);
            // A saved unit's amounts follow from its concepts.
            const bool importe = caja == Ficha->Editor(QStringLiteral("RENTA")) || caja == Ficha->Editor(QStringLiteral("IMPORTE_RECIBO"));
            // Printable keys alone are refused, so Tab and the arrows still work. Typing "5" in
            // the rent of a saved unit shows the message and the digit is dropped, while a unit
            // being inserted accepts it.
            if (importe && qryDatos->State() != db::DatasetState::Insert && !tecla->text().isEmpty() && tecla->text().front().isPrint()) {
                MostrarMensaje(QString::fromUtf8(TextoRentaDesdeConceptos), kInformacion, kBotonOk);
                return true;
            }
        }
    }
    return TfrmHijoM::eventFilter(watched, event);
}
