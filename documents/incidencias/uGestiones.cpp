/*
 * Lets the user enter a building's incident with its tasks, follow-ups and attached documents, and
 * holds the smaller dialogs for one task or one follow-up. The main window describes its form as
 * lists of fields and pages and opens qryDatos on one building and number; the task and follow-up
 * queries take their parameters from its current row. An incident has its final number only once
 * saved, so the document folder waits for that. Tasks demand a saved incident, while follow-ups
 * save it first. The free functions open the window, print without showing it, or edit a task on
 * its own.
 */
#include "documents/incidencias/uGestiones.h"

#include <memory>

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/base/defines.h"
#include "core/base/moduloDatos.h"
#include "core/comun/datosComunes.h"
#include "core/comun/fechas.h"
#include "core/comun/umensajes.h"
#include "core/informes/uImprimir.h"
#include "core/ventanas/edicion.h"
#include "core/ventanas/rejilla.h"
#include "core/ventanas/uBuscaFinca.h"
#include "core/ventanas/uBuscaInquilino.h"
#include "db/statements.h"
#include "documents/incidencias/gestiones.h"
#include "masterdata/comun/uDocumentos.h"
#include "masterdata/proveedores/uProveedor.h"
#include "report/reportdataset.h"
#include "ui/dbgrid.h"
#include "ui/errors.h"
#include "ui/icons.h"

namespace {

// A refusal of the incident dialogs: a warning with OK, the focus on its field. True when there is none.
bool Rechaza(const std::optional<TRechazo> &rechazo, const TFicha &ficha)
{
    // No refusal means the check passed, so callers can return this result directly from their own
    // validation.
    if (!rechazo)
        return true;
    MostrarMensaje(rechazo->texto, kAtencion, kBotonOk);
    ficha.Enfoca(rechazo->campo);
    return false;
}

// One incident; a window opened on none (a code below 0) lists none. A new incident is read back
// under its own number once saved: the key function points the statement at it.
constexpr char kSqlGestiones[] = "select g.*, f.nombre_finca from gestiones g inner join alq_fincas f"
                                 " on f.codigo = g.codfinca where g.codfinca = :CODFINCA and g.codigo = :CODGASTO";

// The unit list of a building: its number, floor and door.
QString SqlInmuebles(int codfinca)
{
    // The exact text matters beyond the query: ponFinca finds the unit list by comparing its SQL
    // with what this function returns for the old building. The building is an int, so inserting
    // it needs no quoting.
    return QStringLiteral("select i.codigo, trim(coalesce(i.dirnum, '')) || ' ' || trim(coalesce(i.dirpiso, '')) || ' ' ||"
                          " trim(coalesce(i.dirletra, '')) as inmueble from alq_inmuebles i where i.codfinca = %1"
                          " order by i.codigo")
        .arg(codfinca);
}

// The building is needed only for the unit list, whose SQL is fixed when the fields are declared.
// NOMBRE_FINCA comes from the join and is no column of GESTIONES, hence NoSeGraba.
std::vector<CampoFicha> CamposGestion(int codfinca)
{
    return {
        {"CODIGO", "Código", Editor::Entero, SoloLectura},
        CampoOculto("CODFINCA"),
        {"INICIO_LLAMADA", "Incio Grabación", Editor::Fecha},
        CampoLista("ACCION", "Entrada", EntradasGestion()),
        CampoTexto("ORIGEN", "Origen"),
        {"NOMBRE_FINCA", "Finca", Editor::Texto, SoloLectura | NoSeGraba, 40},
        {"TEL", "Teléfono", Editor::Texto},
        CampoConsulta("TIPO", "Tipo de Gestión", "select codigo, descripcion from gestiones_tipo t order by descripcion", 35),
        {"CODINMUEBLE", "Inmueble (*opcional)", Editor::Consulta, DespliegaAlTeclear | RetrocesoVacia, 25, {}, {},
         SqlInmuebles(codfinca)},
        CampoTexto("EXPEDIENTE", "Número de expediente"),
        {"GESTION", "Descripción", Editor::Memo},
        CampoCasilla("REALIZADO", "Realizado"),
    };
}

// The names starting with @ are places for widgets, not columns. The constructor fills each
// through Coloca under the same name without the @, so the two must stay in step.
const std::vector<PaginaFicha> &PaginasGestion()
{
    static const std::vector<PaginaFicha> paginas = {
        {QStringLiteral("Gestion"),
         {{"CODIGO", "INICIO_LLAMADA"}, {"ACCION", "NOMBRE_FINCA"}, {"ORIGEN", "TEL"}, {"TIPO", "CODINMUEBLE"},
          {"EXPEDIENTE", "REALIZADO"}, {"GESTION"}},
         {},
         {{QStringLiteral("Tareas realizadas"), {{"@TAREAS"}}},
          {QStringLiteral("Seguimiento de las Tareas"), {{"@SEGUIMIENTO"}}},
          {QStringLiteral("Documentacion Adjunta"), {{"@DOCUMENTOS"}}}}},
    };
    return paginas;
}

// Serves the dialog's form and, through ColumnasGrabadas, the written columns of both task
// datasets. A column added here therefore affects editing and saving together. The link to the
// incident is CODIGOGESTION here but CODGESTION in the follow-ups.
std::vector<CampoFicha> CamposTarea()
{
    return {
        CampoOculto("CODIGO"),
        CampoOculto("CODIGOGESTION"),
        CampoOculto("CODFINCA"),
        CampoConsulta("CODPROVEEDOR", "Proveedor", "select codigo,nombrefiscal from PROVEEDORES order by nombrefiscal", 40,
                      DespliegaAlTeclear),
        CampoConsulta("TIPONOTIFICACION", "Tipo de notificación",
                      "select codigo, descripcion from GESTIONES_NOTIFICACION order by descripcion", 35, DespliegaAlTeclear),
        {"FECHAGESTION", "Fecha de la gestión", Editor::Fecha},
        {"GESTION_ENCARGADA", "Gestión encargada", Editor::Memo},
        {"INFORMERESULTADO", "Resultado del informe", Editor::Memo},
        CampoCasilla("CONTRATO", "Cubierto en Contrato"),
        CampoCasilla("REALIZADO", "Realizado"),
    };
}

// Shared in the same way by the follow-up dialog and by the columns qrySeguimiento writes.
std::vector<CampoFicha> CamposSeguimiento()
{
    return {
        CampoOculto("CODIGO"),
        CampoOculto("CODGESTION"),
        CampoOculto("CODFINCA"),
        {"FECHAPASO", "Fecha del seguimiento", Editor::Fecha},
        {"DESPASO", "Descripción del paso", Editor::Memo},
    };
}

QPushButton *Boton(const char *texto, QWidget *padre)
{
    auto *b = new QPushButton(QString::fromUtf8(texto), padre);
    // Inside a QDialog a push button is auto-default, so without this the Enter key in a field
    // could press it.
    b->setAutoDefault(false);
    return b;
}

// A grid of a tab with its three buttons under it.
QWidget *PaginaRejilla(ui::DBGrid *rejilla, std::initializer_list<QPushButton *> botones, QWidget *padre)
{
    auto *pagina = new QWidget(padre);
    auto *columna = new QVBoxLayout(pagina);
    columna->setContentsMargins(0, 0, 0, 0);
    // The stretch factor gives the grid all the spare height, and the buttons keep their natural
    // size below.
    columna->addWidget(rejilla, 1);
    auto *fila = new QHBoxLayout;
    for (QPushButton *b : botones)
        fila->addWidget(b);
    fila->addStretch();
    columna->addLayout(fila);
    return pagina;
}

// The dataset becomes a child of dueno, which frees it and lets findChild reach it. It is returned
// closed: the caller still has to link or bind its parameters and open it.
db::Dataset *Consulta(QObject *dueno, const QString &sql)
{
    auto *q = new db::Dataset(dm->datos, dm->transacion, dueno);
    q->SetSQL(sql);
    return q;
}

// A task row written with its dialog and committed; false when the user left it unsaved.
bool EditaFilaTarea(db::Dataset &tarea, TFormManten tipo)
{
    return EditaEnDialogo(tarea, TConfirmacion::Confirmar, tipo, [&tarea](TFormManten t) {
        // The row changes state only when it is not being edited yet, so if the callback runs
        // again on the same row, what was typed is kept.
        if (!Editando(tarea))
            t == fmAlta ? tarea.Insert() : tarea.Edit();
        Tfrmtareas frm(&tarea, t);
        frm.exec();
        // Grabado tells EditaEnDialogo whether the user saved or gave up.
        return frm.Grabado;
    });
}

// Loads one task in a dataset of its own, apart from the list in the window. A code of -1 matches
// nothing and gives the empty set into which NuevaTarea inserts. With cached updates the edits
// stay in memory until they are applied.
std::unique_ptr<db::Dataset> ConsultaTarea(int codigo)
{
    auto tarea = std::make_unique<db::Dataset>(dm->datos, dm->transacion);
    tarea->SetSQL(QStringLiteral("select * from GESTIONES_DETALLE WHERE CODIGO =:CODIGO "));
    PreparaEscritura(*tarea, QStringLiteral("GESTIONES_DETALLE"), ColumnasGrabadas(CamposTarea()));
    tarea->SetCachedUpdates(true);
    tarea->ParamByName(QStringLiteral("CODIGO")) = codigo;
    tarea->Open();
    return tarea;
}

} // namespace

void AbreGestion(int codigo, int codfinca)
{
    auto *frm = new TfrmGestiones(codigo, codfinca);    // frees itself once closed
    frm->exec();
}

// True means that a building was chosen and the window was opened, not that an incident was saved.
// False comes only from a search left without a choice.
bool NuevaGestion()
{
    QString elegida = QStringLiteral("CODIGO");
    bool encontrado = false;
    BuscaFinca(elegida, false, encontrado);
    if (!encontrado)
        return false;
    // The search returns the building's number in the same string that carried the column name.
    // The code -1 opens the window without an incident, and the insert before exec makes it appear
    // with a new row ready.
    auto *frm = new TfrmGestiones(-1, elegida.trimmed().toInt());    // frees itself once closed
    frm->bInsertClick();
    frm->exec();
    return true;
}

void ImprimeGestion(int codigo, int codfinca)
{
    // Held by a unique_ptr because a window that is never closed does not free itself.
    const auto frm = std::make_unique<TfrmGestiones>(codigo, codfinca);    // never shown
    frm->bimprimirClick();
}

bool NuevaTarea(int codgestion, int codfinca)
{
    const auto tarea = ConsultaTarea(-1);
    // Must be assigned before EditaFilaTarea inserts the row, since the insert is what calls it.
    // The task's number is therefore taken before the user decides to save.
    tarea->OnNewRecord = [codgestion, codfinca](db::Dataset &fila) {
        fila.FieldByName(QStringLiteral("CODIGO")) =
            db::ExecProcedure(dm->datos, dm->transacion, QStringLiteral("SP_GEN_GESTIONES_DETALLE_ID"), {}, QStringLiteral("ID"));
        fila.FieldByName(QStringLiteral("FECHAGESTION")) = QDate::currentDate().startOfDay();
        fila.FieldByName(QStringLiteral("CODFINCA")) = codfinca;
        fila.FieldByName(QStringLiteral("CODIGOGESTION")) = codgestion;
        fila.FieldByName(QStringLiteral("CONTRATO")) = QStringLiteral("N");
        fila.FieldByName(QStringLiteral("REALIZADO")) = QStringLiteral("N");
    };
    return EditaFilaTarea(*tarea, fmAlta);
}

bool EditaTarea(int codigo)
{
    const auto tarea = ConsultaTarea(codigo);
    // A task that no longer exists gives the same false as one the user left unsaved.
    if (tarea->IsEmpty())
        return false;
    return EditaFilaTarea(*tarea, fmModificacion);
}

// codigoVista_ keeps the number the window was opened on, for ponFinca to use again. The form is
// declared first because the widgets below are placed in it, and the queries are opened last, when
// the handlers and links they depend on are in place.
TfrmGestiones::TfrmGestiones(int codigo, int codfinca, QWidget *parent)
    : TfrmHijoM(parent), codigoVista_(codigo), finca_(codfinca)
{
    setObjectName(QStringLiteral("frmGestiones"));
    setWindowTitle(QStringLiteral("Fichero de Gestiones"));
    setSizeGripEnabled(true);
    resize(900, 640);

    DeclaraFicha(QStringLiteral("GESTIONES"), CamposGestion(codfinca), PaginasGestion(),
                 QLatin1String(kSqlGestiones));
    Listado = new TPaginaLista(*this, QStringLiteral("Listado de Gestiones"),
                               {{QStringLiteral("ACCION"), QStringLiteral("Acción"), 0, ui::Summary::Count},
                                {QStringLiteral("INICIO_LLAMADA"), QStringLiteral("Fecha")},
                                {QStringLiteral("ORIGEN"), QStringLiteral("Origen")},
                                {QStringLiteral("REALIZADO"), QStringLiteral("Realizado")}});
    Listado->Rejilla->SetFooterVisible(true);

    btnOrigen = new QToolButton(this);
    btnOrigen->setIcon(ui::ThemeIcon(QStringLiteral("edit-find-user")));
    btnOrigen->setToolTip(QStringLiteral("Tomar un inquilino de la finca"));
    Ficha->AnadeJunto(QStringLiteral("ORIGEN"), btnOrigen);
    ui::Enlaza(btnOrigen, [this] { btnOrigenClick(); });

    qryTareas = Consulta(this, QStringLiteral("select * from GESTIONES_DETALLE where codigogestion = :CODIGO and"
                                              " codfinca = :CODFINCA order by FECHAGESTION, CODIGO"));
    // CODIGO and CODFINCA are not bound by hand: they are filled from the columns of the same name
    // in the current incident, so the tasks follow it. The follow-ups work the same way.
    qryTareas->SetDataSource(qryDatos);
    qrySeguimiento = Consulta(this, QStringLiteral("SELECT * FROM GESTIONES_SEGUIMIENTO where codgestion = :CODIGO and"
                                                   " codfinca = :CODFINCA order by FECHAPASO desc, CODIGO desc"));
    qrySeguimiento->SetDataSource(qryDatos);
    PreparaEscritura(*qrySeguimiento, QStringLiteral("GESTIONES_SEGUIMIENTO"), ColumnasGrabadas(CamposSeguimiento()));
    // Cached updates let editaSeguimiento drop an unsaved row with CancelUpdates.
    qrySeguimiento->SetCachedUpdates(true);
    PreparaEscritura(*qryTareas, QStringLiteral("GESTIONES_DETALLE"), ColumnasGrabadas(CamposTarea()));
    qryTareas->SetCachedUpdates(true);
    // This one has no data source. Its building is bound by hand, so ponFinca has to reopen it.
    tbFinca = Consulta(this, QStringLiteral("select * from alq_fincas where codigo = :CODIGO"));
    qryTipoNotificacion = Consulta(this, QStringLiteral("select * from gestiones_notificacion where codigo = :CODIGO"));
    auto *qryTipos = Consulta(this, QStringLiteral("select * from gestiones_tipo t order by descripcion"));
    auto *qryTareaActual = Consulta(this, QStringLiteral("select * from GESTIONES_DETALLE where codigo = :CODIGO"));
    // The name is how bimprimirClick finds this dataset, as the window keeps no member for it.
    qryTareaActual->setObjectName(QStringLiteral("qryTareaActual"));
    // One dataset is offered to the reports under three names, all giving the current incident.
    for (const char *nombre : {"fsGestiones", "fsDatos", "fsGestionActual"})
        new report::ReportDataset(QLatin1String(nombre), qryDatos, this);
    // Reads the single task chosen when printing, not the whole list in qryTareas.
    new report::ReportDataset(QStringLiteral("fsGestion_Gestion"), qryTareaActual, this);
    new report::ReportDataset(QStringLiteral("fsGestionSeguimiento"), qrySeguimiento, this);
    new report::ReportDataset(QStringLiteral("fsGestiontipo"), qryTipos, this);
    new report::ReportDataset(QStringLiteral("fscomunidad"), tbFinca, this);
    new report::ReportDataset(QStringLiteral("fstiponotificacion"), qryTipoNotificacion, this);

    grTareas = new ui::DBGrid(this);
    const std::vector<CampoFicha> columnasTareas = {{"FECHAGESTION", "Fecha de la tarea", Editor::Fecha, SoloLectura},
                                                    {"GESTION_ENCARGADA", "Gestión encargada", Editor::Texto, SoloLectura},
                                                    {"REALIZADO", "Realizado", Editor::Casilla, SoloLectura}};
    new TEditoresRejilla(grTareas, columnasTareas);
    std::vector<ui::GridColumn> pieTareas = ColumnasRejilla(columnasTareas);
    // The row count in the footer is added after the conversion, on the first column, so front
    // must remain a column that is shown.
    pieTareas.front().summary = ui::Summary::Count;
    grTareas->SetColumns(pieTareas);
    grTareas->SetFooterVisible(true);
    grTareas->setToolTip(QStringLiteral("Haz doble clic para acceder a la tarea"));
    grTareas->setCursor(Qt::PointingHandCursor);
    bNuevaTarea = Boton("Nuevo ", this);
    bEditaTarea = Boton("Editar", this);
    bEliminaTarea = Boton("Eliminar ", this);
    Ficha->Coloca(QStringLiteral("TAREAS"), PaginaRejilla(grTareas, {bNuevaTarea, bEditaTarea, bEliminaTarea}, this));

    grSeguimiento = new ui::DBGrid(this);
    grSeguimiento->SetColumns({{QStringLiteral("FECHAPASO"), QStringLiteral("Fecha de la tarea"), 0, ui::Summary::Count},
                               {QStringLiteral("DESPASO"), QStringLiteral("Descripción de la tarea")}});
    grSeguimiento->SetFooterVisible(true);
    grSeguimiento->setCursor(Qt::PointingHandCursor);
    bNuevoSeguimiento = Boton("Nuevo ", this);
    bEditaSeguimiento = Boton("Editar", this);
    bEliminaSeguimiento = Boton("Eliminar ", this);
    Ficha->Coloca(QStringLiteral("SEGUIMIENTO"),
                  PaginaRejilla(grSeguimiento, {bNuevoSeguimiento, bEditaSeguimiento, bEliminaSeguimiento}, this));

    Documentos = new TDocumentosAdjuntos(TTipoDocumentos::Gestiones, this);
    Documentos->bEscanear->setToolTip(QStringLiteral("Escanear documento"));
    Ficha->Coloca(QStringLiteral("DOCUMENTOS"), Documentos);

    ui::Enlaza(bNuevaTarea, [this] { bNuevaTareaClick(); });
    ui::Enlaza(bEditaTarea, [this] { bEditaTareaClick(); });
    ui::Enlaza(bEliminaTarea, [this] { bEliminaTareaClick(); });
    ui::Enlaza(bNuevoSeguimiento, [this] { bNuevoSeguimientoClick(); });
    ui::Enlaza(bEditaSeguimiento, [this] { bEditaSeguimientoClick(); });
    ui::Enlaza(bEliminaSeguimiento, [this] { bEliminaSeguimientoClick(); });
    ui::Enlaza(grTareas, &ui::DBGrid::doubleClicked, this, [this] { bEditaTareaClick(); });
    ui::Enlaza(grSeguimiento, &ui::DBGrid::doubleClicked, this, [this] { bEditaSeguimientoClick(); });

    DeclaraClave(QStringLiteral("CODIGO"), [this] {
        // The number is requested once for each new record and then remembered, so a second call
        // for the same record, after a failed save for instance, gives the same one. The binding
        // below lets the query find the row under that number when it is read again.
        if (!numeroNuevo_.isValid())
            numeroNuevo_ = db::ExecProcedure(dm->datos, dm->transacion, QStringLiteral("COD_GESTION"),
                                             {{QStringLiteral("CODFINCA"), finca_}}, QStringLiteral("OCODIGO"));
        qryDatos->ParamByName(QStringLiteral("CODGASTO")) = numeroNuevo_;
        return numeroNuevo_;
    });
    qryDatos->OnNewRecord = [this](db::Dataset &fila) {
        // Forgets the number of the previous new incident; otherwise the next one would be given
        // the same.
        numeroNuevo_ = QVariant();
        fila.FieldByName(QStringLiteral("CODFINCA")) = finca_;
        // The building's name comes from the join, so a row not yet saved would show none. It is
        // filled in only for display.
        fila.FieldByName(QStringLiteral("NOMBRE_FINCA")) = DameNombreFinca(finca_);
        fila.FieldByName(QStringLiteral("REALIZADO")) = QStringLiteral("N");
        fila.FieldByName(QStringLiteral("INICIO_LLAMADA")) = QDateTime::currentDateTime();
    };
    Valida = [this] { return valida(); };
    ui::Enlaza(btnInsert, [this] { bInsertClick(); });
    ui::Enlaza(btnpost, [this] { bPostClick(); });
    ui::Enlaza(btncancel, [this] { bCancelClick(); });
    ui::Enlaza(bBuscar, [this] { bBuscarClick(); });
    ui::Enlaza(bimprimir, [this] { bimprimirClick(); });
    // Both signals are needed: one reports an insert, a save or a cancel, the other a move to
    // another row.
    connect(qryDatos, &db::Dataset::stateChanged, this, &TfrmGestiones::sigueGestion);
    connect(qryDatos, &db::Dataset::currentChanged, this, &TfrmGestiones::sigueGestion);
    OnShow = [this] { Ficha->Enfoca(QStringLiteral("ACCION")); };

    // The incident is opened before its tasks and follow-ups because they take their parameters
    // from its current row. The local qryTipos is captured by value, as is the number.
    ui::Guarded([this, codigo, qryTipos] {
        qryDatos->ParamByName(QStringLiteral("CODFINCA")) = finca_;
        qryDatos->ParamByName(QStringLiteral("CODGASTO")) = codigo;
        qryDatos->Open();
        qryTipos->Open();
        qryTareas->Open();
        qrySeguimiento->Open();
        tbFinca->ParamByName(QStringLiteral("CODIGO")) = finca_;
        tbFinca->Open();
        grTareas->SetDataset(qryTareas);
        grSeguimiento->SetDataset(qrySeguimiento);
        Listado->Rejilla->SetDataset(qryDatos);
    });
    setWindowTitle(QStringLiteral("Gestiones realizadas en la finca ") + DameNombreFinca(finca_));
    // Sets the document panel for the row the window starts on, once everything is open.
    sigueGestion();
}

// Gives 0 when there is no row or the row is still being inserted. A saved row being edited gives
// its number, which is why callers that need a settled incident also test Editando.
int TfrmGestiones::Codigo() const
{
    return qryDatos->HasCurrentRow() && qryDatos->State() != db::DatasetState::Insert
               ? qryDatos->FieldByName(QStringLiteral("CODIGO")).AsInteger()
               : 0;
}

void TfrmGestiones::sigueGestion()
{
    // A saved incident shows its folder, made when missing; one being added has no final number yet.
    const int codigo = Codigo();
    if (codigo > 0) {
        Documentos->PonRegistro(TClaveDocumentos{codigo, finca_});
        // Tested first so that moving through existing incidents does not create their folders
        // again.
        if (!QFileInfo(Documentos->Carpeta()).isDir())
            Documentos->CreaCarpeta();
    } else {
        Documentos->QuitaRegistro();
    }
}

// Takes the values from the dataset's current row. It serves two moments: as the check before
// saving, and in puedeAbrirTarea on an incident already saved.
bool TfrmGestiones::valida()
{
    const auto campo = [this](const char *columna) -> db::Field & { return qryDatos->FieldByName(QLatin1String(columna)); };
    const TDatosGestion datos{campo("ACCION").AsString(), campo("TIPO").AsInteger(), campo("ORIGEN").AsString(),
                              campo("GESTION").AsString()};
    return Rechaza(CompruebaGestion(datos), *Ficha);
}

void TfrmGestiones::bInsertClick()
{
    // Brings the form to the front before the insert, since the user may be on the list page and
    // the focus has to land on a visible field.
    Listado->MuestraFicha();
    TfrmHijoM::bInsertClick();
    Ficha->Enfoca(QStringLiteral("ACCION"));
}

bool TfrmGestiones::bPostClick()
{
    // When the save is refused nothing else happens, so no folder is made for an incident that has
    // no final number.
    if (!TfrmHijoM::bPostClick())
        return false;
    // Only now is the number final: the folder is made under it.
    sigueGestion();
    Documentos->CreaCarpeta();
    return true;
}

void TfrmGestiones::bCancelClick()
{
    TfrmHijoM::bCancelClick();
    // Cancelling an insert can leave another row or none, so the document panel is set again.
    sigueGestion();
}

void TfrmGestiones::ponFinca(int codfinca)
{
    // The unit list follows the building.
    const QString unidades = SqlInmuebles(finca_);
    // The list is recognised by its SQL for the old building, so this loop has to run before
    // finca_ changes. Afterwards the comparison would look for the wrong text and the old units
    // would remain.
    for (db::Dataset *lista : Ficha->findChildren<db::Dataset *>())
        if (lista->SQL() == unidades) {
            lista->Close();
            lista->SetSQL(SqlInmuebles(codfinca));
            lista->Open();
        }
    finca_ = codfinca;
    qryDatos->Close();
    qryDatos->ParamByName(QStringLiteral("CODFINCA")) = finca_;
    // The number is the one the window was opened on, now looked up in the new building: a window
    // opened on 12 shows incident 12 of that building, or nothing if it has none.
    qryDatos->ParamByName(QStringLiteral("CODGASTO")) = codigoVista_;
    qryDatos->Open();
    tbFinca->Close();
    tbFinca->ParamByName(QStringLiteral("CODIGO")) = finca_;
    tbFinca->Open();
    setWindowTitle(QStringLiteral("Gestiones realizadas en la Finca ") + DameNombreFinca(finca_));
    sigueGestion();
}

void TfrmGestiones::bBuscarClick()
{
    // Changing building closes qryDatos, so it is ignored while an incident is being edited.
    if (Editando(*qryDatos))
        return;
    // A result of 0 means no building was chosen, and the window stays as it is.
    if (const int codfinca = PideFinca(false))
        ponFinca(codfinca);
}

// An empty path shows a preview; otherwise the report is exported to that file. False also covers
// having no current incident and a template that could not be loaded.
bool TfrmGestiones::bimprimirClick(const QString &pdf)
{
    if (!qryDatos->HasCurrentRow())
        return false;
    // With no tasks, -1 matches no row, so the incident prints with an empty task part. Otherwise
    // the task printed is the one selected in the grid.
    const int tarea = qryTareas->IsEmpty() ? -1 : qryTareas->FieldByName(QStringLiteral("CODIGO")).AsInteger();
    auto *actual = findChild<db::Dataset *>(QStringLiteral("qryTareaActual"));
    actual->Close();
    actual->ParamByName(QStringLiteral("CODIGO")) = tarea;
    actual->Open();
    // The notification type belongs to the selected task, so it is read again at each print and
    // not kept from the last one.
    qryTipoNotificacion->Close();
    qryTipoNotificacion->ParamByName(QStringLiteral("CODIGO")) =
        qryTareas->IsEmpty() ? QVariant(-1) : qryTareas->FieldByName(QStringLiteral("TIPONOTIFICACION")).Value();
    qryTipoNotificacion->Open();
    TfrmImprimir host;
    if (!host.CargaInforme(QStringLiteral("alq_gestion")))
        return false;
    host.tbEmpresa.Open();
    return pdf.isEmpty() ? host.Previsualiza() : host.ExportaPDF(pdf);
}

// The search starts from this window's building and returns the tenant's number in elegido. The
// name and telephone are copied into the incident as text, so later changes to the tenant do not
// reach it.
void TfrmGestiones::btnOrigenClick()
{
    QString elegido = QStringLiteral("CODIGO");
    int finca = finca_;
    bool encontrado = false;
    BuscaInquilino(elegido, finca, encontrado);
    if (!encontrado)
        return;
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(QStringLiteral("select c.apeynom, c.tel, c.fax from alq_inquilinos c where codigo =:codigo"));
    q.ParamByName(QStringLiteral("CODIGO")) = elegido.trimmed().toInt();
    q.Open();
    if (q.IsEmpty())
        return;
    // A row being browsed must be put in edit before its fields are written. With no incident at
    // all there is nothing to edit, and a row already in insert or edit is used as it stands.
    if (qryDatos->State() == db::DatasetState::Browse) {
        if (qryDatos->IsEmpty())
            return;
        qryDatos->Edit();
    }
    // The fields are read by position, so the order name, telephone, fax in the select must not
    // change.
    const auto [origen, telefono] = OrigenInquilino(q.Fields(0).AsString(), q.Fields(1).AsString(), q.Fields(2).AsString());
    qryDatos->FieldByName(QStringLiteral("ORIGEN")) = origen;
    qryDatos->FieldByName(QStringLiteral("TEL")) = telefono;
}

// Tasks are stored under the incident's number, so it must be saved and not under edit. The checks
// run even on a saved incident: an old row without an origin, for example, has to be completed
// before its tasks can be opened.
bool TfrmGestiones::puedeAbrirTarea()
{
    if (Codigo() <= 0 || Editando(*qryDatos)) {
        MostrarMensaje(QString::fromUtf8(TextoGuardarAntes), kInformacion, kBotonOk);
        return false;
    }
    if (!valida())
        return false;
    Documentos->CreaCarpeta();
    return true;
}

void TfrmGestiones::bNuevaTareaClick()
{
    if (!puedeAbrirTarea())
        return;
    NuevaTarea(Codigo(), finca_);
    // NuevaTarea writes through its own dataset, so this list shows the new task only after being
    // read again.
    qryTareas->Reopen();
}

void TfrmGestiones::bEditaTareaClick()
{
    if (!puedeAbrirTarea() || qryTareas->IsEmpty())
        return;
    // The number is kept because the reopening loses the grid's position; Locate then returns to
    // the same task. With an empty list the method has already left without a message.
    const int codigo = qryTareas->FieldByName(QStringLiteral("CODIGO")).AsInteger();
    EditaTarea(codigo);
    qryTareas->Reopen();
    qryTareas->Locate(QStringLiteral("CODIGO"), codigo);
}

void TfrmGestiones::bEliminaTareaClick()
{
    // Unlike adding or editing, deleting does not run valida, so a task can be removed from an
    // incident that lacks a required field.
    if (Codigo() <= 0 || Editando(*qryDatos) || qryTareas->IsEmpty()) {
        MostrarMensaje(QString::fromUtf8(TextoGuardarAntes), kInformacion, kBotonOk);
        return;
    }
    if (MostrarMensaje(kEliminar, kConfirmacion, kBotonesSiNo) != kSi)
        return;
    BorraRegistro(*qryTareas, kImposible, TConfirmacion::Confirmar);
}

// Where tasks refuse an incident under edit, this saves it first. The test for editing next to
// IsEmpty lets a new incident through when it is the only row. The final check holds only if the
// save gave the incident a number.
bool TfrmGestiones::guardaParaSeguimiento()
{
    if (!qryDatos->Active() || (qryDatos->IsEmpty() && !Editando(*qryDatos)))
        return false;
    if (Editando(*qryDatos) && !bPostClick())
        return false;
    return Codigo() > 0;
}

// Edits the follow-up directly in the window's own list, unlike tasks, which use a separate
// dataset. Callers must have passed guardaParaSeguimiento, because the new row takes the
// incident's number from Codigo.
bool TfrmGestiones::editaSeguimiento(bool nuevo)
{
    const bool hecho = EditaEnDialogo(*qrySeguimiento, TConfirmacion::Confirmar, nuevo ? fmAlta : fmModificacion,
                                      [this](TFormManten t) {
        if (!Editando(*qrySeguimiento)) {
            if (t == fmAlta) {
                qrySeguimiento->Insert();
                // The number comes from a Firebird generator, which works outside transactions: a
                // follow-up that is cancelled leaves a gap, and two users never get the same one.
                qrySeguimiento->FieldByName(QStringLiteral("CODIGO")) = db::ReadValue(
                    dm->datos, dm->transacion, QStringLiteral("select gen_id(GEN_GESTIONES_SEGUIMIENTO_ID, 1) from rdb$database"));
                qrySeguimiento->FieldByName(QStringLiteral("CODGESTION")) = Codigo();
                qrySeguimiento->FieldByName(QStringLiteral("CODFINCA")) = finca_;
                qrySeguimiento->FieldByName(QStringLiteral("FECHAPASO")) = QDate::currentDate().startOfDay();
            } else {
                qrySeguimiento->Edit();
            }
        }
        TfrmGestionSegui frm(qrySeguimiento, t, this);
        frm.exec();
        return frm.Grabado;
    });
    // Whatever the dialog left unsaved is dropped.
    qrySeguimiento->CancelUpdates();
    // Reading again puts the rows back in the order of the query, latest date first, since a
    // changed date may have moved one.
    qrySeguimiento->Reopen();
    return hecho;
}

void TfrmGestiones::bNuevoSeguimientoClick()
{
    if (guardaParaSeguimiento())
        editaSeguimiento(true);
}

void TfrmGestiones::bEditaSeguimientoClick()
{
    // The empty test comes after the save, so it looks at the follow-ups of the incident as saved.
    if (guardaParaSeguimiento() && !qrySeguimiento->IsEmpty())
        editaSeguimiento(false);
}

void TfrmGestiones::bEliminaSeguimientoClick()
{
    if (MostrarMensaje(QStringLiteral("¿Está seguro de eliminar el registro actual?"), kConfirmacion, kBotonesSiNo) != kSi)
        return;
    // Tested after the question, so answering yes with no current row deletes nothing.
    if (!qrySeguimiento->HasCurrentRow())
        return;
    BorraRegistro(*qrySeguimiento, kImposible, TConfirmacion::Confirmar);
}

// Works on the row its caller has already put in insert or edit; EditaFilaTarea keeps the dataset
// alive while the dialog runs.
Tfrmtareas::Tfrmtareas(db::Dataset *tarea, TFormManten tipo, QWidget *parent)
    : TFichaCodigo(tarea, tipo, QStringLiteral("GESTIONES_DETALLE"), CamposTarea(),
                   {{QString(), {}, {{QStringLiteral("Control de tareas"),
                                      {{"CODPROVEEDOR"}, {"TIPONOTIFICACION"}, {"FECHAGESTION"}, {"GESTION_ENCARGADA"},
                                       {"INFORMERESULTADO"}, {"CONTRATO", "REALIZADO"}}}}}},
                   {}, nullptr, parent)
{
    setObjectName(QStringLiteral("frmtareas"));
    setWindowTitle(QStringLiteral("Gestión de tareas"));
    resize(620, 520);
    bAceptar->setText(QStringLiteral("&Grabar"));
    btnProveedor = new QToolButton(this);
    btnProveedor->setIcon(ui::ThemeIcon(QStringLiteral("folder-build")));
    btnProveedor->setToolTip(QStringLiteral("Fichero de proveedores"));
    Ficha->AnadeJunto(QStringLiteral("CODPROVEEDOR"), btnProveedor);
    ui::Enlaza(btnProveedor, [this] { btnProveedorClick(); });
    Valida = [this] { return valida(); };
}

void Tfrmtareas::btnProveedorClick()
{
    AbreFichaProveedor(Tabla->FieldByName(QStringLiteral("CODPROVEEDOR")).AsInteger());
    // Reads the supplier list again so that one just added or renamed can be picked. The list is
    // found by its SQL with a case-sensitive search, so CamposTarea has to keep the table name in
    // capitals.
    for (db::Dataset *lista : Ficha->findChildren<db::Dataset *>())
        if (lista->SQL().contains(QLatin1String("PROVEEDORES")))
            lista->Reopen();
}

bool Tfrmtareas::valida()
{
    // The fields are checked before the question, so the user is asked to confirm only a task that
    // can be saved. Answering no gives false, as a refusal does.
    if (!Rechaza(CompruebaTarea(Tabla->FieldByName(QStringLiteral("FECHAGESTION")).AsDateTime(),
                                       Tabla->FieldByName(QStringLiteral("GESTION_ENCARGADA")).AsString()),
                        *Ficha))
        return false;
    return MostrarMensaje(QStringLiteral("Esta seguro de grabar los cambios?"), kConfirmacion, kBotonesSiNo) == kSi;
}

TfrmGestionSegui::TfrmGestionSegui(db::Dataset *seguimientos, TFormManten tipo, QWidget *parent)
    : TFichaCodigo(seguimientos, tipo, QStringLiteral("GESTIONES_SEGUIMIENTO"), CamposSeguimiento(),
                   {{QString(), {{"FECHAPASO"}, {"DESPASO"}}}}, {}, nullptr, parent)
{
    setObjectName(QStringLiteral("frmGestionSegui"));
    setWindowTitle(QStringLiteral("Seguimiento de la gestión"));
    resize(560, 400);
    Valida = [this] { return valida(); };
    // A new follow-up already carries today's date from editaSeguimiento, so the focus goes
    // straight to the description.
    OnShow = [this] { Ficha->Enfoca(QStringLiteral("DESPASO")); };
}

// The date is checked before the description, so with both empty only the date is reported.
// Rechaza gives false for any refusal it receives, so its result is returned as it is.
bool TfrmGestionSegui::valida()
{
    if (FechaVacia(Tabla->FieldByName(QStringLiteral("FECHAPASO")).AsDateTime()))
        return Rechaza(TRechazo{QStringLiteral("FECHAPASO"), QStringLiteral("Debe indicar la fecha de seguimiento")}, *Ficha);
    const QString texto = Tabla->FieldByName(QStringLiteral("DESPASO")).AsString();
    if (texto.trimmed().isEmpty())
        return Rechaza(TRechazo{QStringLiteral("DESPASO"), QStringLiteral("Debe indicar la descripción del seguimiento")},
                       *Ficha);
    return true;
}
