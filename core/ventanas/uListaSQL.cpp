/*
 * Builds the list window that the maintenance windows derive from: a grid over qryDatos, a search
 * bar and the routines that open an add or change dialog on the current row. Typed text goes
 * through edBuscarChange to the deferred search, then to localiza and BuscaEnLista, which rebuilds
 * the list from CadenaSql and CadenaOrden. FormShow splits those two off the dataset's statement,
 * so the statement and Campos must be set before the window is shown. Changes are cached in the
 * dataset; grabaConDialogo writes them at once, while btnAClick, btnMClick and btnBClick leave
 * them there for a later search or the close to write.
 */
#include "core/ventanas/uListaSQL.h"

#include <memory>

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>

#include "core/base/moduloDatos.h"
#include "core/comun/errores.h"
#include "core/comun/formularios.h"
#include "core/comun/importes.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/edicion.h"
#include "core/ventanas/uHijoM.h"
#include "ui/errors.h"
#include "ui/uppercase.h"

void PreparaBusqueda(QLineEdit *edit, db::Dataset &query, const TCampos &campos, int indice)
{
    // A field without a usable search length (0 or less) gets 32767, QLineEdit's own default
    // limit; a length of 8 limits the edit to 8 characters.
    const int longitud = LongitudBusqueda(CampoElegido(query, campos, indice));
    edit->setMaxLength(longitud > 0 ? longitud : 32767);
    // Clearing a text that was not empty fires textChanged, so changing the field also asks for
    // the list without the old condition.
    edit->clear();
    edit->setFocus();
}

TwndListaSQL::TwndListaSQL(QWidget *parent) : ui::Form(parent)
{
    InstalaAvisoErrores();
    qryDatos = new db::Dataset(dm->datos, dm->transacion, this);
    qryDatos->setObjectName(QStringLiteral("qryDatos"));
    // With cached updates a Post or Delete stays in the dataset until it is applied, which is why
    // searching and closing both have to deal with unwritten rows.
    qryDatos->SetCachedUpdates(true);
    dsDatos.DataSet = qryDatos;
    IBUpdateSQL1.SetDataSet(qryDatos);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    pmbuscar = new QWidget(Panel1);
    pmbuscar->setObjectName(QStringLiteral("pmbuscar"));
    Label1 = new QLabel(QStringLiteral("Buscar el texto"), pmbuscar);
    edBuscar = new QLineEdit(pmbuscar);
    edBuscar->setObjectName(QStringLiteral("edBuscar"));
    Label2 = new QLabel(QStringLiteral("En el campo"), pmbuscar);
    cbCampos = new QComboBox(pmbuscar);
    cbCampos->setObjectName(QStringLiteral("cbCampos"));
    cbCampos->setSizeAdjustPolicy(QComboBox::AdjustToContents);    // the field names arrive after it is laid out
    auto *barra = new QHBoxLayout(pmbuscar);
    barra->addWidget(Label1);
    barra->addWidget(edBuscar, 1);
    barra->addWidget(Label2);
    barra->addWidget(cbCampos);
    pmbuscar->hide();
    grTabla = new ui::DBGrid(Panel1);
    grTabla->setObjectName(QStringLiteral("grTabla"));
    grTabla->SetDataset(dsDatos.DataSet);
    grTabla->SetContentStyle(Qt::white, QColor(), font());
    auto *panel = new QVBoxLayout(Panel1);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(pmbuscar);
    panel->addWidget(grTabla, 1);

    cuerpo_ = new QSplitter(Qt::Vertical, this);
    cuerpo_->addWidget(Panel1);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->addWidget(cuerpo_, 1);

    busqueda_ = new TBusquedaDiferida([this] { ui::Guarded([this] { localiza(); }); }, this);
    enlazaBusqueda(edBuscar, cbCampos, [this] { cbCamposChange(); }, [this] { edBuscarChange(); },
                   [this](QKeyEvent *k) { return edBuscarKeyPress(k); });
    // The signal covers the whole application, hence the test that the new widget lies inside
    // Panel1. Foco keeps its last value when the focus goes to a toolbar or leaves the application
    // (a null widget), so the function keys still know which list they serve.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *ahora) {
        if (ahora && Panel1->isAncestorOf(ahora) && Foco != 1)
            Panel1Enter();
    });
    // These handlers call this class's own methods, which are not virtual: a derived window with
    // its own FormShow has to assign OnShow again in its constructor.
    OnShow = [this] { FormShow(); };
    OnCloseQuery = [this](bool &canClose) { FormCloseQuery(canClose); };
    OnClose = [this] { FormClose(); };
    OnActivate = [this] { refrescar_navegador(); };
    FormCreate();
}

TwndListaSQL::~TwndListaSQL() = default;

// One routine serves both the master and the detail bar. The edit is the key under which
// eventFilter later finds its key handler, so each edit has just one handler and linking it again
// would replace it.
void TwndListaSQL::enlazaBusqueda(QLineEdit *edit, QComboBox *combo, std::function<void()> alCambiarCampo,
                                  std::function<void()> alCambiarTexto, std::function<bool(QKeyEvent *)> alPulsar)
{
    combo->setEditable(false);
    ui::Enlaza(combo, &QComboBox::currentIndexChanged, this, [alCambiarCampo] { alCambiarCampo(); });
    ui::TypeInUpperCase(edit);
    ui::Enlaza(edit, &QLineEdit::textChanged, this, [alCambiarTexto] { alCambiarTexto(); });
    filtros_[edit] = std::move(alPulsar);
    edit->installEventFilter(this);
}

// A key typed in a linked edit is decided by its handler alone: true swallows it, false lets the
// edit receive it. Other events follow the base filter.
bool TwndListaSQL::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto it = filtros_.find(watched);
        if (it != filtros_.end())
            return it->second(static_cast<QKeyEvent *>(event));
    }
    return ui::Form::eventFilter(watched, event);
}

void TwndListaSQL::FormCreate() { PonFormatosNumericos(false); }

void TwndListaSQL::FormShow()
{
    const PartesSql partes = SeparaOrden(qryDatos->SQL());
    CadenaSql = partes.CadenaSql;
    CadenaOrden = partes.CadenaOrden;
    // Filling the combo and choosing its first entry would otherwise fire cbCamposChange, which
    // empties the edit and takes the focus.
    const QSignalBlocker bloqueo(cbCampos);
    RellenaCombo(cbCampos, Campos);
    cbCampos->setCurrentIndex(cbCampos->count() ? 0 : -1);
}

void TwndListaSQL::cbCamposChange() { PreparaBusqueda(edBuscar, *qryDatos, Campos, cbCampos->currentIndex()); }

void TwndListaSQL::edBuscarChange() { busqueda_->Pide(); }

bool TwndListaSQL::edBuscarKeyPress(QKeyEvent *Key)
{
    return FiltraTeclaEntera(edBuscar, CampoElegido(*qryDatos, Campos, cbCampos->currentIndex()), Key);
}

void TwndListaSQL::localiza()
{
    // The combo's position is used directly as an index into Campos, so both must keep the same
    // order. An empty combo gives -1 and nothing is searched.
    const int indice = cbCampos->currentIndex();
    if (indice < 0 || indice >= int(Campos.size()))
        return;
    BuscaEnLista(*qryDatos, {CadenaSql, CadenaOrden}, Campos[size_t(indice)].Fieldname, edBuscar->text());
}

void BuscaEnLista(db::Dataset &lista, const PartesSql &partes, const QString &campo, const QString &texto)
{
    // A row being edited in a dialog is never reread under it, and what the list holds unwritten
    // (a quick delete, a detail row) is written first: reopening must not drop it.
    if (Editando(lista) || !AplicaCambios(lista, TConfirmacion::SinConfirmar))
        return;
    LocalizaEn(lista, partes, campo, texto, ModoBusqueda::Lista);
}

bool TwndListaSQL::abreDialogo(ui::DBGrid *grid, const Clase &clase, TFormManten tipo)
{
    db::Dataset *tabla = grid->Dataset();
    if (!clase || !tabla)
        return false;
    // A search still waiting has to run before the row enters insert or edit, because BuscaEnLista
    // gives up while a row is being edited. Only the master's search is run here; a detail list
    // runs its own before calling.
    busqueda_->Ahora();
    // The window is the dialog's parent, but the unique_ptr deletes it on return or on an
    // exception, so dialogs do not pile up until the window closes.
    std::unique_ptr<TwndAltaModiSQL> dialogo(clase(this));
    if (!dialogo->Tabla)
        dialogo->Tabla = tabla;
    // A row put back in edit after a refusal is shown as it was typed.
    if (!Editando(*dialogo->Tabla))
        tipo == fmAlta ? dialogo->Tabla->Insert() : dialogo->Tabla->Edit();
    dialogo->Tipo = tipo;
    dialogo->exec();
    // The answer comes from Grabado, not from the result of exec.
    return dialogo->Grabado;
}

// No current row is asked for, so the first record of an empty list can be added this way.
void TwndListaSQL::btnAClick(ui::DBGrid *grid, const Clase &clase)
{
    editaEnDialogo(grid, clase, fmAlta);
}

void TwndListaSQL::btnMClick(ui::DBGrid *grid, const Clase &clase)
{
    db::Dataset *tabla = grid->Dataset();
    if (!clase || !tabla || !tabla->HasCurrentRow())
        return;
    editaEnDialogo(grid, clase, fmModificacion);
}

void TwndListaSQL::editaEnDialogo(ui::DBGrid *grid, const Clase &clase, TFormManten tipo)
{
    db::Dataset *tabla = grid->Dataset();
    // Whatever happens in the dialog, the list is left browsing: Terminar after a continuous-entry
    // save leaves an empty new record open.
    const auto deja = [tabla] {
        if (tabla && Editando(*tabla))
            tabla->Cancel();
    };
    try {
        // The result is dropped: saved rows are already posted in the cache, and whatever is still
        // in edit gets cancelled. grabaConDialogo calls abreDialogo directly instead, since a
        // refused row must stay in edit to be shown again.
        abreDialogo(grid, clase, tipo);
    } catch (...) {
        deja();
        throw;
    }
    deja();
}

void TwndListaSQL::btnBClick(ui::DBGrid *grid)
{
    db::Dataset *tabla = grid->Dataset();
    if (!tabla || !tabla->HasCurrentRow())
        return;
    // The waiting search runs before the question, so the row the user sees while answering is the
    // one deleted. The delete itself is only cached.
    busqueda_->Ahora();
    if (MostrarMensaje(QStringLiteral("¿Está seguro de eliminar el registro actual?"), kAtencion, kBotonesSiNo) == kSi)
        tabla->Delete();
}

void TwndListaSQL::grabaConDialogo(TFormManten tipo)
{
    if (!TFormAltaModi)
        return;
    EditaEnDialogo(*qryDatos, TConfirmacion::Confirmar, tipo,
                   [this](TFormManten t) { return abreDialogo(grTabla, TFormAltaModi, t); });
    // Rereading would lose a row still in edit or changes not yet written, so the list is
    // refreshed only when neither remains.
    if (!Editando(*qryDatos) && !qryDatos->UpdatesPending())
        RefrescarConservandoPosicion(*qryDatos);
}

void TwndListaSQL::btnAltaClick()
{
    // The action is null until a derived window sets it, and then the test is passed over. It also
    // stops callers that do not come through the toolbar.
    if (accionAlta_ && !accionAlta_->isEnabled())
        return;
    grabaConDialogo(fmAlta);
}

void TwndListaSQL::btnModiClick()
{
    if (accionModi_ && !accionModi_->isEnabled())
        return;
    if (!qryDatos->HasCurrentRow())
        return;
    grabaConDialogo(fmModificacion);
}

void TwndListaSQL::Panel1Enter() { Foco = 1; }

void TwndListaSQL::btnPrimeroClick()
{
    if (qryDatos->Active())
        qryDatos->First();
}

void TwndListaSQL::btnUltimoClick()
{
    if (qryDatos->Active())
        qryDatos->Last();
}

void TwndListaSQL::btnAnteriorClick()
{
    if (qryDatos->Active() && !qryDatos->Bof())
        qryDatos->Prior();
}

void TwndListaSQL::btnSiguienteClick()
{
    if (qryDatos->Active() && !qryDatos->Eof())
        qryDatos->Next();
}

void TwndListaSQL::AlternaBusqueda()
{
    // isHidden tells whether the bar itself was hidden, so the toggle also works before the window
    // is on screen, when isVisible would be false.
    if (!pmbuscar->isHidden()) {
        edBuscar->clear();
        pmbuscar->hide();
    } else {
        pmbuscar->show();
        edBuscar->setFocus();
    }
}

void TwndListaSQL::FormCloseQuery(bool &CanClose)
{
    busqueda_->Ahora();
    // Commit first, then write the window's pending cached changes (a quick delete, a detail add):
    // they become durable with the next commit of any window. A refusal keeps the window open.
    dm->transacion.CommitRetaining();
    // findChildren searches the whole tree of children, so a dataset that a derived window creates
    // with itself as parent, such as qryDatos2, is included without being listed here.
    CanClose = PuedeCerrar(findChildren<db::Dataset *>(), PreguntaPendientes());
}

void TwndListaSQL::FormClose() {}
