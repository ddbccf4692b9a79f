/*
 * Edits the meter consumptions of one building: qryDatos holds the consumptions, and qryDatos2 and
 * qryTramos follow its current row with the readings and the tariff bands. The constructor wires
 * datasets, grids and buttons, and PonFinca then opens them for a building. A reading is written
 * as soon as it is posted, while bands wait in their cache until aplicaTramos writes them, on a
 * change between the two inner pages or before another building is looked for. Tariffs are
 * calculated by the database from stored rows, which is why those writes come before the readings
 * are read again. sigueEstado switches the band grid and both bars off while a consumption is
 * being edited.
 */
#include "masterdata/consumo/uConsumo.h"

#include <QDate>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/base/moduloDatos.h"
#include "core/comun/datosComunes.h"
#include "core/comun/importes.h"
#include "core/comun/umensajes.h"
#include "core/informes/uImprimir.h"
#include "core/ventanas/uBuscaFinca.h"
#include "masterdata/comun/paginas.h"
#include "report/reportdataset.h"
#include "core/ventanas/edicion.h"
#include "core/ventanas/paginaLista.h"
#include "core/ventanas/rejilla.h"
#include "core/ventanas/barraNavegacion.h"
#include "core/ventanas/uBuscaConsumo.h"
#include "db/error.h"
#include "masterdata/consumo/consumo.h"
#include "ui/dbgrid.h"
#include "ui/errors.h"

namespace {

// Positions of the inner pages, in the order in which DeclaraFicha receives them: Lecturas, then
// Tarifas. Changing that order means changing these.
constexpr int kPaginaLecturas = 0;
constexpr int kPaginaTarifas = 1;

// The fields with Editor::Ninguno are filled by code: CODIGO and CODFINCA when a record is
// started, CODIGOARRASTRA in valida when an earlier consumption is chosen.
const std::vector<CampoFicha> &CamposConsumo()
{
    static const std::vector<CampoFicha> campos = {
        {"CODIGO", {}, Editor::Ninguno},
        {"CODFINCA", {}, Editor::Ninguno},
        {"CODIGOARRASTRA", {}, Editor::Ninguno},
        {"FECHALECTURA", "Fecha Lectura", Editor::Fecha},
        {"OPERADOR", "Operador", Editor::Texto, Mayusculas},
        {"DESCRIPCION", "Descripción", Editor::Texto, Mayusculas},
        {"CODCONCEPTO", "Concepto", Editor::Consulta, Ninguna, 30, {}, {},
         QStringLiteral("SELECT CODIGO, DESCRIPCION FROM CONSUMO_CONCEPTOS ORDER BY DESCRIPCION")},
        {"ACTIVA", "Lectura Activa", Editor::Casilla, Ninguna, 0, {}, {QStringLiteral("S"), QStringLiteral("N")}},
        {"IMPORTEFIJO", "Importe Fijo", Editor::Importe},
        {"IMPORTEMINIMO", "Importe Mínimo", Editor::Importe},
    };
    return campos;
}

// The consumption appears twice: CONSUMO is the stored column, filled before each post, and
// CONSUMOCALC the calculated one on show. The three NoSeGraba fields are the calculated ones and
// have no column in CONSUMO_LECTURAS.
const std::vector<CampoFicha> CamposLectura = {
    {"CODIGO", {}, Editor::Ninguno},
    {"DESINMUEBLE", "Inmueble", Editor::Texto, SoloLectura | NoSeGraba},
    {"LECTURAANT", "Lectura Anterior", Editor::Numero},
    {"LECTURAACT", "Lectura Actual", Editor::Numero},
    {"CONSUMO", {}, Editor::Ninguno},
    {"CONSUMOCALC", "Consumo", Editor::Numero, SoloLectura | NoSeGraba},
    {"IMPORTETARIFA", "Importe Tarifa", Editor::Importe, SoloLectura | NoSeGraba},
    {"IMPORTE", "Importe Manual", Editor::Importe},
};

// CODIGO and CODCONSUMO are not typed: the new-record handler of qryTramos sets them.
const std::vector<CampoFicha> CamposTramo = {
    {"CODIGO", {}, Editor::Ninguno},
    {"CODCONSUMO", {}, Editor::Ninguno},
    {"DESDE", "Desde", Editor::Numero},
    {"HASTA", "Hasta", Editor::Numero},
    {"EUROSUNIDAD", "Importe x Unidad", Editor::Numero},
    {"EUROSTRAMO", "Importe Tramo", Editor::Importe},
    {"ACUMULA", "Acumula", Editor::Casilla, Ninguna, 0, {}, {QStringLiteral("S"), QStringLiteral("N")}},
};

// Makes a detail set owned by the window. Its :CODIGO parameter comes from the current row of
// qryDatos through the data source, and with cached updates a post stays in memory until the
// changes are applied. The columns to be written are drawn from `campos`.
db::Dataset *Detalle(TfrmHijoM &ventana, const char *nombre, const char *sql, const QString &tabla,
                     const std::vector<CampoFicha> &campos)
{
    auto *q = new db::Dataset(dm->datos, dm->transacion, &ventana);
    q->setObjectName(QLatin1String(nombre));
    q->SetSQL(QLatin1String(sql));
    q->SetDataSource(ventana.qryDatos);
    q->SetCachedUpdates(true);
    PreparaEscritura(*q, tabla, ColumnasGrabadas(campos));
    return q;
}

// The grid of `campos` over `conjunto`, its cells edited; `sumas` are the columns summed in the footer.
ui::DBGrid *Rejilla(QWidget *padre, const std::vector<CampoFicha> &campos, TEditoresRejilla *&celdas,
                    const QStringList &sumas = {})
{
    auto *rejilla = new ui::DBGrid(padre);
    celdas = new TEditoresRejilla(rejilla, campos);
    if (!sumas.isEmpty()) {
        // The columns are built again from the same fields so that those named in `sumas` can
        // carry a total; a grid without sums gets no footer.
        std::vector<ui::GridColumn> columnas = ColumnasRejilla(campos);
        for (ui::GridColumn &c : columnas)
            if (sumas.contains(c.field))
                c.summary = ui::Summary::Sum;
        rejilla->SetColumns(columnas);
        rejilla->SetFooterVisible(true);
    }
    rejilla->SetEditable(true);
    return rejilla;
}

} // namespace

void AbreConsumos()
{
    // 0 means that no building was chosen, and no window is made.
    const int codFinca = PideFinca(false);
    if (codFinca == 0)
        return;
    auto *frm = new TfrmConsumo(codFinca);    // frees itself once closed
    frm->exec();
}

// The order matters: DeclaraFicha comes before the uses of Ficha and its pages, and the building
// is opened last, when the handlers for new records, calculated fields and state changes are in
// place.
TfrmConsumo::TfrmConsumo(int codFinca, QWidget *parent) : TfrmHijoM(parent)
{
    setObjectName(QStringLiteral("frmConsumo"));
    setWindowTitle(QStringLiteral("Fichero de Consumos"));
    setSizeGripEnabled(true);
    resize(820, 600);

    // Names that start with @ are places for whole widgets rather than fields; Ficha->Coloca fills
    // LECTURAS and TRAMOS further down.
    DeclaraFicha(QStringLiteral("CONSUMO"), CamposConsumo(),
                 {{QStringLiteral("Datos"),
                   {{"FECHALECTURA"}, {"OPERADOR"}, {"DESCRIPCION"}, {"CODCONCEPTO"}, {"ACTIVA"}},
                   {},
                   {{QStringLiteral("Lecturas"), {{"@LECTURAS"}}},
                    {QStringLiteral("Tarifas"), {{"IMPORTEFIJO", "IMPORTEMINIMO"}, {"@TRAMOS"}}}}}},
                 QLatin1String(SqlConsumos));
    if (QWidget *activa = Ficha->Editor(QStringLiteral("ACTIVA")))
        activa->setToolTip(QStringLiteral("Si está marcada el consumo se tendrá en cuenta al generar los recibos"));
    Paginas = Ficha->Paginas();
    PaginasDatos = Ficha->PaginasDe(QStringLiteral("Datos"));

    // The readings: their unit's name, the consumption as worked here and the database's tariff.
    qryDatos2 = Detalle(*this, "qryDatos2", SqlLecturas, QStringLiteral("CONSUMO_LECTURAS"), CamposLectura);
    qryDatos2->AddCalculatedField(QStringLiteral("DESINMUEBLE"), db::DataType::String, 60);
    qryDatos2->AddCalculatedField(QStringLiteral("CONSUMOCALC"), db::DataType::Float);
    qryDatos2->AddCalculatedField(QStringLiteral("IMPORTETARIFA"), db::DataType::Float);
    // Works out the columns that the table does not hold. A unit missing from inmuebles_ gets an
    // empty name. The tariff costs one procedure call for each calculation of a row, and it
    // reflects the reading as stored, not one still being typed.
    qryDatos2->OnCalcFields = [this](db::Dataset &fila) {
        const auto campo = [&](const char *c) -> db::Field & { return fila.FieldByName(QLatin1String(c)); };
        campo("DESINMUEBLE") = inmuebles_.value(campo("CODINMUEBLE").AsInteger());
        campo("CONSUMOCALC") = ConsumoLectura(campo("LECTURAANT").Value(), campo("LECTURAACT").Value());
        campo("IMPORTETARIFA") =
            ImporteDeCentimos(CentimosTarifa(qryDatos->FieldByName(QStringLiteral("CODIGO")).AsInteger(),
                                             campo("CODINMUEBLE").AsInteger()));
    };
    // A reading left empty is 0, and the row stores the consumption worked from what it holds.
    qryDatos2->BeforePost = [](db::Dataset &fila) {
        // Must come before the consumption is worked out, so that the row stores the same zeros it
        // is calculated from: with no previous reading and 100.57 now, it keeps 0, 100.57 and a
        // consumption of 100.57.
        for (const char *c : {"LECTURAANT", "LECTURAACT"})
            if (fila.FieldByName(QLatin1String(c)).Value().isNull())
                fila.FieldByName(QLatin1String(c)) = QVariant(0.0);
        fila.FieldByName(QStringLiteral("CONSUMO")) =
            ConsumoLectura(fila.FieldByName(QStringLiteral("LECTURAANT")).Value(), fila.FieldByName(QStringLiteral("LECTURAACT")).Value());
    };
    // Each change of a reading is written at once (committed with the next commit).
    const auto aplica = [](db::Dataset &lecturas) { AplicaCambios(lecturas, TConfirmacion::SinConfirmar); };
    // Without this the post would stay in the cache, and the tariff procedure, which reads the
    // database, would go on using the old reading.
    qryDatos2->AfterPost = aplica;
    qryDatos2->AfterDelete = aplica;

    auto *lecturas = new QWidget(this);
    // The total is taken on CONSUMOCALC because CONSUMO has no column on show.
    grLecturas = Rejilla(lecturas, CamposLectura, CeldasLecturas,
                         {QStringLiteral("CONSUMOCALC"), QStringLiteral("IMPORTETARIFA"), QStringLiteral("IMPORTE")});
    // The readings come from the database, one a unit: moved through and changed, never added.
    BarraLecturas = new TBarraNavegacion(*qryDatos2, TBarraNavegacion::Movimiento | TBarraNavegacion::Borrar |
                                                         TBarraNavegacion::Grabar | TBarraNavegacion::Cancelar,
                                         lecturas);
    bBorrarLectura = BarraLecturas->Pulsador(TBarraNavegacion::Borrar);
    auto *cajaLecturas = new QVBoxLayout(lecturas);
    cajaLecturas->setContentsMargins(0, 0, 0, 0);
    cajaLecturas->addWidget(BarraLecturas);
    cajaLecturas->addWidget(grLecturas, 1);
    cajaLecturas->addWidget(new QLabel(QStringLiteral("* Lectura Activa : Si está marcada el consumo se incluye en los recibos"), lecturas));
    Ficha->Coloca(QStringLiteral("LECTURAS"), lecturas);

    // The bands, under the fixed and minimum amounts.
    qryTramos = Detalle(*this, "qryTramos", SqlTramos, QStringLiteral("CONSUMO_TRAMOS"), CamposTramo);
    // The link to the consumption is set by hand; a band without it would not come back from
    // SqlTramos. The band grid and its bar are on just while the consumption is being browsed, so
    // the CODIGO copied here is not that of a record still being entered.
    qryTramos->OnNewRecord = [this](db::Dataset &fila) {
        fila.FieldByName(QStringLiteral("CODIGO")) = NuevoCodigoTramo();
        fila.FieldByName(QStringLiteral("CODCONSUMO")) = qryDatos->FieldByName(QStringLiteral("CODIGO")).AsInteger();
        fila.FieldByName(QStringLiteral("ACUMULA")) = "S";
    };
    auto *tramos = new QWidget(this);
    grTramos = Rejilla(tramos, CamposTramo, CeldasTramos);
    BarraTramos = new TBarraNavegacion(*qryTramos, TBarraNavegacion::Nuevo | TBarraNavegacion::Borrar |
                                                       TBarraNavegacion::Editar | TBarraNavegacion::Grabar |
                                                       TBarraNavegacion::Cancelar,
                                       tramos);
    bNuevoTramo = BarraTramos->Pulsador(TBarraNavegacion::Nuevo);
    bBorrarTramo = BarraTramos->Pulsador(TBarraNavegacion::Borrar);
    auto *cajaTramos = new QVBoxLayout(tramos);
    cajaTramos->setContentsMargins(0, 0, 0, 0);
    cajaTramos->addWidget(BarraTramos);
    cajaTramos->addWidget(grTramos, 1);
    Ficha->Coloca(QStringLiteral("TRAMOS"), tramos);

    Listado = new TPaginaLista(*this, QStringLiteral("Listado de consumos"),
                               {{QStringLiteral("FECHALECTURA"), QStringLiteral("Fecha Lectura"), 0, ui::Summary::Count},
                                {QStringLiteral("DESCRIPCION"), QStringLiteral("Descripcion")},
                                {QStringLiteral("OPERADOR"), QStringLiteral("Operador")},
                                {QStringLiteral("ACTIVA"), QStringLiteral("Lectura activa")}});
    Listado->Rejilla->SetFooterVisible(true);

    // Not kept in variables: the window is their parent and frees them.
    new report::ReportDataset(QStringLiteral("fsDatos"), qryDatos, this);
    new report::ReportDataset(QStringLiteral("fsDatos2"), qryDatos2, this);

    Valida = [this] { return valida(); };
    ui::Enlaza(btnInsert, [this] { bInsertClick(); });
    ui::Enlaza(btnpost, [this] { bPostClick(); });
    ui::Enlaza(btnDelete, [this] { bDeleteClick(); });
    ui::Enlaza(btncancel, [this] { bCancelClick(); });
    ui::Enlaza(bBuscar, [this] { bBuscarClick(); });
    ui::Enlaza(bimprimir, [this] { Imprime(); });
    // A new band is typed from its first cell.
    ui::Enlaza(bNuevoTramo, [this] { CeldasTramos->EditaCelda(QStringLiteral("DESDE")); });
    // Qt's signal tells only the new page, so the one left behind is remembered here. It is
    // updated before cambiaPagina runs, so another page change during that call would start from
    // the right page.
    ui::Enlaza(PaginasDatos, &QTabWidget::currentChanged, this, [this](int pagina) {
        const int anterior = paginaAnterior_;
        paginaAnterior_ = pagina;
        cambiaPagina(anterior);
    });

    // The code is drawn when the record is started, not when it is saved; a cancelled one leaves a
    // gap in the numbering. ACTIVA starts at N, so the consumption stays out of the receipts until
    // someone ticks it.
    qryDatos->OnNewRecord = [this](db::Dataset &fila) {
        fila.FieldByName(QStringLiteral("CODIGO")) = NuevoCodigoConsumo();
        fila.FieldByName(QStringLiteral("FECHALECTURA")) = QDate::currentDate().startOfDay();
        fila.FieldByName(QStringLiteral("CODFINCA")) = codFinca_;
        fila.FieldByName(QStringLiteral("ACTIVA")) = "N";
    };
    // Both signals are needed: editing changes the state without changing the row, and moving
    // changes the row without leaving Browse.
    connect(qryDatos, &db::Dataset::stateChanged, this, &TfrmConsumo::sigueEstado);
    connect(qryDatos, &db::Dataset::currentChanged, this, &TfrmConsumo::sigueEstado);

    ui::Guarded([this, codFinca] {
        // The units are named from one read of the whole table.
        db::Dataset unidades(dm->datos, dm->transacion);
        // Not limited to the building, so PonFinca can change building later without filling the
        // names again.
        unidades.SetSQL(QStringLiteral("SELECT CODIGO, DIRNUM, DIRPISO, DIRLETRA FROM ALQ_INMUEBLES"));
        unidades.Open();
        for (; !unidades.Eof(); unidades.Next())
            inmuebles_.insert(unidades.Fields(0).AsInteger(), NombreInmuebleLectura(unidades.Fields(1).AsString(),
                                                                                    unidades.Fields(2).AsString(),
                                                                                    unidades.Fields(3).AsString()));
        // Follows the loop because opening the readings calculates DESINMUEBLE from the names just
        // gathered.
        PonFinca(codFinca);
    });
}

// Shows another building. The master is closed, given its new parameter and opened again before
// the details, which take their CODIGO from its current row.
void TfrmConsumo::PonFinca(int codFinca)
{
    codFinca_ = codFinca;
    qryDatos->Close();
    qryDatos->ParamByName(QStringLiteral("CODFINCA")) = QVariant(codFinca);
    qryDatos->Open();
    // True on the first call only; after that the details stay open and follow the master by
    // themselves.
    if (!qryDatos2->Active()) {
        qryDatos2->Open();
        qryTramos->Open();
        grLecturas->SetDataset(qryDatos2);
        grTramos->SetDataset(qryTramos);
    }
    setWindowTitle(QStringLiteral("Consumos de la finca: ") + DameNombreFinca(codFinca));
    sigueEstado();
}

// Bands and readings belong to a stored consumption, so their bars need a current row that is
// neither being edited nor inserted. With an empty list everything here is off.
void TfrmConsumo::sigueEstado()
{
    const bool hojeando = qryDatos->HasCurrentRow() && qryDatos->State() == db::DatasetState::Browse;
    grTramos->setEnabled(hojeando);
    BarraTramos->PonActiva(hojeando);
    BarraLecturas->PonActiva(hojeando);
}

// Checks the consumption and completes it before it is saved. The required fields come first, so
// the user is not asked about carrying readings over for a record that would be refused anyway.
bool TfrmConsumo::valida()
{
    const auto campo = [this](const char *c) -> db::Field & { return qryDatos->FieldByName(QLatin1String(c)); };
    if (!MuestraRechazo(CompruebaConsumo({campo("FECHALECTURA").Value(), campo("DESCRIPCION").AsString(),
                                          campo("CODCONCEPTO").Value()}),
                        *Ficha))
        return false;
    // The new record is not in the table yet, so the count sees earlier consumptions alone: the
    // first one of a building brings no question.
    if (qryDatos->State() == db::DatasetState::Insert && FincaTieneConsumos(codFinca_) &&
        MostrarMensaje(QStringLiteral("¿Desea arrastrar los consumos de una lectura anterior?"), kConfirmacion, kBotonesSiNo) == kSi) {
        // Goes in as the name of the field wanted and comes back as the chosen value, which is why
        // it is then read as a number.
        QString elegido = QStringLiteral("CODIGO");
        bool encontrado = false;
        BuscaConsumo(elegido, codFinca_, encontrado);
        // Closing the search without a choice does not stop the save; CODIGOARRASTRA is simply
        // left as it was.
        if (encontrado)
            campo("CODIGOARRASTRA") = elegido.toInt();
    }
    // Amounts left empty are stored as 0, not as null.
    for (const char *importe : {"IMPORTEFIJO", "IMPORTEMINIMO"})
        if (campo(importe).Value().isNull())
            campo(importe) = QVariant(0.0);
    return true;
}

// The form is brought forward before the insert, and the focus goes last, when the field is on
// show and the new record exists.
void TfrmConsumo::bInsertClick()
{
    Listado->MuestraFicha();
    TfrmHijoM::bInsertClick();
    Ficha->Enfoca(QStringLiteral("DESCRIPCION"));
}

// A refused save returns false before the details are read again, so the record stays as the user
// left it.
bool TfrmConsumo::bPostClick()
{
    if (!TfrmHijoM::bPostClick())
        return false;
    // The database has given a new consumption its readings.
    qryDatos2->Reopen();
    qryTramos->Reopen();
    sigueEstado();
    return true;
}

// After the delete another row, or none, is current, and the bars have to follow that.
void TfrmConsumo::bDeleteClick()
{
    TfrmHijoM::bDeleteClick();
    sigueEstado();
}

// Cancelling ends the edit, so the bars and the band grid may come on again.
void TfrmConsumo::bCancelClick()
{
    TfrmHijoM::bCancelClick();
    sigueEstado();
}

// An empty `pdf` shows the preview; otherwise it is the file to export to. False when there is no
// consumption to print or the report cannot be loaded.
bool TfrmConsumo::Imprime(const QString &pdf)
{
    if (qryDatos->IsEmpty())
        return false;
    TfrmImprimir host;
    if (!host.CargaInforme(QStringLiteral("alq_consumos")))
        return false;
    host.tbEmpresa.Open();
    return pdf.isEmpty() ? host.Previsualiza() : host.ExportaPDF(pdf);
}

// Does nothing while a consumption is being edited. Pending bands are written before the question
// because PonFinca moves the master, and the bands follow it; they stay written even if no
// building is chosen.
void TfrmConsumo::bBuscarClick()
{
    if (Editando(*qryDatos))
        return;
    aplicaTramos();
    if (const int codFinca = PideFinca(false))
        PonFinca(codFinca);
}

// The value still in the cell editor is handed to the dataset first, or the write would miss it.
// Nothing is committed here: the bands wait in the transaction for the next commit.
void TfrmConsumo::aplicaTramos()
{
    CeldasTramos->EntregaCelda();
    GrabaCambios(*qryTramos, TConfirmacion::SinConfirmar);
}

void TfrmConsumo::cambiaPagina(int anterior)
{
    // currentIndex() is already the new page, so the pair tells the direction; a change that is
    // not between these two pages needs no work.
    const bool entreTarifas = (anterior == kPaginaLecturas && PaginasDatos->currentIndex() == kPaginaTarifas) ||
                              (anterior == kPaginaTarifas && PaginasDatos->currentIndex() == kPaginaLecturas);
    if (!entreTarifas)
        return;
    // The bands go first: bPostClick reads qryTramos again, and the tariffs shown next depend on
    // the bands stored.
    aplicaTramos();
    // The fixed and minimum amounts belong to the consumption itself, so an open edit is saved,
    // which also reads the readings again. With no edit open, reopening them is enough to have
    // each tariff calculated with the new bands.
    if (Editando(*qryDatos))
        bPostClick();
    else
        qryDatos2->Reopen();
}
