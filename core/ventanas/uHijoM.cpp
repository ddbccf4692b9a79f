/*
 * Builds the common maintenance window: a cached query, a toolbar and the handlers that tie them
 * together. Buttons and keys start an action on qryDatos, and the dataset's own events then switch
 * the toolbar between browsing and editing, write the cached changes and commit. A derived window
 * can describe its form with DeclaraFicha, its key with DeclaraClave and its checks with Valida.
 * All of it works in the shared transaction dm->transacion, so a commit here also makes final what
 * other windows have written in it.
 */
#include "core/ventanas/uHijoM.h"

#include <QVBoxLayout>

#include "core/base/moduloDatos.h"
#include "core/base/servicios.h"
#include "core/comun/errores.h"
#include "core/comun/formularios.h"
#include "core/comun/importes.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/edicion.h"
#include "db/error.h"
#include "ui/dbcontrols.h"
#include "ui/errors.h"
#include "ui/icons.h"

namespace {
const QString kGrabar = QStringLiteral("¿Está seguro de grabar los cambios?");
const QString kCancelar = QStringLiteral("¿Está seguro de cancelar los cambios?");
} // namespace

TfrmHijoM::TfrmHijoM(QWidget *parent) : TfrmHijoM(parent, SinCreacion{})
{
    // The cast holds because construye, already run by the delegated constructor, installs a
    // QVBoxLayout.
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    layout->addWidget(Panel3, 1);
    SetFreeOnClose(true);
    FormCreate();
}

// Builds the common part only. A class that starts from here must supply Panel3 and call
// FormCreate itself, as TfrmHijo3 does.
TfrmHijoM::TfrmHijoM(QWidget *parent, SinCreacion) : ui::Form(parent), PreguntaGrabar(kGrabar)
{
    construye();
}

TfrmHijoM::~TfrmHijoM() = default;

void TfrmHijoM::construye()
{
    InstalaAvisoErrores();
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    qryDatos = new db::Dataset(dm->datos, dm->transacion, this);
    qryDatos->setObjectName(QStringLiteral("qryDatos"));
    // A posted row stays in the dataset's cache until AplicaCambios writes it, which is why the
    // AfterPost and BeforeDelete handlers call it.
    qryDatos->SetCachedUpdates(true);
    dsDatos.DataSet = qryDatos;
    Panel3 = nullptr;

    menu = new ui::BarManager(this);
    menuBar1 = menu->AddBar(QStringLiteral("menuBar1"), this);
    btnInsert = menu->AddItem(QStringLiteral("btnInsert"), QStringLiteral("Nuevo"), QStringLiteral("Inserta un nuevo registro (F2)"),
        ui::ThemeIcon(QStringLiteral("document-new")));
    btnDelete = menu->AddItem(QStringLiteral("btnDelete"), QStringLiteral("Borrar"), QStringLiteral("Eliminar el registro actual (F10)"),
        ui::ThemeIcon(QStringLiteral("edit-delete")));
    btnpost = menu->AddItem(QStringLiteral("btnpost"), QStringLiteral("Grabar"), QStringLiteral("Graba los datos (F3)"),
        ui::ThemeIcon(QStringLiteral("document-save")));
    btncancel = menu->AddItem(QStringLiteral("btncancel"), QStringLiteral("Cancelar"), QStringLiteral("Cancelar los cambios (F5)"),
        ui::ThemeIcon(QStringLiteral("dialog-cancel")));
    banterior = menu->AddItem(QStringLiteral("banterior"), QStringLiteral("Anterior"), QStringLiteral("Registro anterior"),
        ui::ThemeIcon(QStringLiteral("go-previous")));
    bsiguiente = menu->AddItem(QStringLiteral("bsiguiente"), QStringLiteral("Siguiente"), QStringLiteral("Registro siguiente"),
        ui::ThemeIcon(QStringLiteral("go-next")));
    bBuscar = menu->AddItem(QStringLiteral("bBuscar"), QStringLiteral("Buscar"), QStringLiteral("Busca un registro"),
        ui::ThemeIcon(QStringLiteral("edit-find")));
    bimprimir = menu->AddItem(QStringLiteral("bimprimir"), QStringLiteral("Imprimir"), QStringLiteral("Imprimir los datos"),
        ui::ThemeIcon(QStringLiteral("document-print")));
    bsalir = menu->AddItem(QStringLiteral("bsalir"), QStringLiteral("Cerrar"), QStringLiteral("Cerrar la pantalla"),
        ui::ThemeIcon(QStringLiteral("window-close")));
    bInternet = menu->AddItem(QStringLiteral("bInternet"), QStringLiteral("Publicar"), QStringLiteral("Publicar en Internet"),
        ui::ThemeIcon(QStringLiteral("document-share")));
    bNointernet = menu->AddItem(QStringLiteral("bNointernet"), QStringLiteral("No publicar"), QStringLiteral("Eliminar los datos de Internet"),
        ui::ThemeIcon(QStringLiteral("edit-delete-remove")));
    // The two publishing items are created but not put on the bar; their enabled state is still
    // kept with the navigation group.
    for (ui::BarItem *item : {btnInsert, btnDelete, btnpost, btncancel, banterior, bsiguiente, bBuscar, bimprimir, bsalir})
        menu->Link(menuBar1, item);
    btnInsert2 = menu->AddItem(QStringLiteral("btnInsert2"), btnInsert->Caption(), btnInsert->Hint(), btnInsert->icon());
    btnDelete2 = menu->AddItem(QStringLiteral("btnDelete2"), btnDelete->Caption(), btnDelete->Hint(), btnDelete->icon());
    btnpost2 = menu->AddItem(QStringLiteral("btnpost2"), btnpost->Caption(), btnpost->Hint(), btnpost->icon());
    btncancel2 = menu->AddItem(QStringLiteral("btncancel2"), btncancel->Caption(), btncancel->Hint(), btncancel->icon());
    banterior2 = menu->AddItem(QStringLiteral("banterior2"), banterior->Caption(), banterior->Hint(), banterior->icon());
    bsiguiente2 = menu->AddItem(QStringLiteral("bsiguiente2"), bsiguiente->Caption(), bsiguiente->Hint(), bsiguiente->icon());
    bBuscar2 = menu->AddItem(QStringLiteral("bBuscar2"), bBuscar->Caption(), bBuscar->Hint(), bBuscar->icon());

    // Search is the last item with a twin; print, close and publishing have none. The first
    // element names std::pair so that the type of the list can be deduced.
    for (auto [boton, gemelo] : {std::pair{btnInsert, btnInsert2}, {btnDelete, btnDelete2}, {btnpost, btnpost2},
                                 {btncancel, btncancel2}, {banterior, banterior2}, {bsiguiente, bsiguiente2}, {bBuscar, bBuscar2}})
        boton->SetTwin(gemelo);
    // Handlers go on the original items. Search, print and publishing get none here.
    ui::Enlaza(btnInsert, [this] { bInsertClick(); });
    ui::Enlaza(btnDelete, [this] { bDeleteClick(); });
    ui::Enlaza(btnpost, [this] { bPostClick(); });
    ui::Enlaza(btncancel, [this] { bCancelClick(); });
    ui::Enlaza(banterior, [this] { banteriorClick(); });
    ui::Enlaza(bsiguiente, [this] { bsiguienteClick(); });
    ui::Enlaza(bsalir, [this] { bsalirClick(); });
    // The window starts in browsing state, with save and cancel off. This has to come after the
    // items are created, since it touches both groups.
    PonModoEdicion(false);

    // The handlers capture the window and ignore the dataset passed in, which lets UsaBaseDatos
    // move them to another dataset unchanged.
    qryDatos->BeforeInsert = [this](db::Dataset &) { qryDatosBeforeInsert(); };
    qryDatos->BeforeEdit = [this](db::Dataset &) { qryDatosBeforeEdit(); };
    qryDatos->BeforeCancel = [this](db::Dataset &) { qryDatosBeforeCancel(); };
    qryDatos->AfterPost = [this](db::Dataset &) { qryDatosAfterPost(); };
    qryDatos->AfterInsert = [this](db::Dataset &) { qryDatosAfterInsert(); };
    qryDatos->BeforeDelete = [this](db::Dataset &) { qryDatosBeforeDelete(); };

    OnKeyDown = [this](int &key, Qt::KeyboardModifiers shift) { FormKeyDown(key, shift); };
    OnCloseQuery = [this](bool &canClose) { FormCloseQuery(canClose); };
    OnClose = [this] { FormClose(); };

    // The bar goes in first, so whatever a constructor appends later lands below it.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(menuBar1);
}

// Replaces qryDatos with a query on another database, still in the shared transaction. Call it
// before anything else keeps the pointer, such as the TFicha made by DeclaraFicha or a grid,
// because the old dataset is deleted. Its SQL is not carried over.
void TfrmHijoM::UsaBaseDatos(db::Database &base)
{
    auto *nuevo = new db::Dataset(base, dm->transacion, this);
    nuevo->setObjectName(qryDatos->objectName());
    nuevo->SetCachedUpdates(true);
    // An event added to qryDatos in construye must be moved here too, or it is lost with the old
    // dataset.
    nuevo->BeforeInsert = std::move(qryDatos->BeforeInsert);
    nuevo->BeforeEdit = std::move(qryDatos->BeforeEdit);
    nuevo->BeforeCancel = std::move(qryDatos->BeforeCancel);
    nuevo->AfterPost = std::move(qryDatos->AfterPost);
    nuevo->AfterInsert = std::move(qryDatos->AfterInsert);
    nuevo->BeforeDelete = std::move(qryDatos->BeforeDelete);
    delete qryDatos;
    qryDatos = nuevo;
    dsDatos.DataSet = qryDatos;
}

QList<ui::BarItem *> TfrmHijoM::BotonesEdicion() const { return {btnpost, btncancel}; }

QList<ui::BarItem *> TfrmHijoM::BotonesNavegacion() const
{
    return {btnInsert, btnDelete, banterior, bsiguiente, bBuscar, bimprimir, bsalir, bInternet, bNointernet};
}

// The two groups are always set to opposite states. Cerrar is off during an edit, but Esc and the
// window's close button still lead to FormCloseQuery.
void TfrmHijoM::PonModoEdicion(bool editando)
{
    ui::BarManager::SetEnabled(BotonesEdicion(), editando);
    ui::BarManager::SetEnabled(BotonesNavegacion(), !editando);
}

void TfrmHijoM::SigueServicio(ui::BarItem *boton, std::function<bool()> registrado)
{
    // The states turn it on as any other item; that is undone while the service is missing.
    connect(boton, &QAction::enabledChanged, boton, [boton, registrado](bool activo) {
        // Turning the item off emits the signal again, this time with activo false, so the nesting
        // ends there.
        if (activo && !registrado())
            boton->setEnabled(false);
    });
    // Both conditions count: a service that appears while a row is in edit leaves the item off.
    SigueServicios(boton, [this, boton, registrado] { boton->setEnabled(registrado() && !Editando(*qryDatos)); });
}

QWidget *TfrmHijoM::DeclaraFicha(const QString &tabla, std::vector<CampoFicha> campos,
                                 const std::vector<PaginaFicha> &paginas, const QString &select)
{
    // Taken before campos is moved into the TFicha, which would leave nothing to read.
    const QStringList columnas = ColumnasGrabadas(campos);
    Ficha = new TFicha(*qryDatos, tabla, std::move(campos), this);
    // Without a select of its own, table T with columns A and B gives "SELECT A, B FROM T".
    qryDatos->SetSQL(select.isEmpty() ? QStringLiteral("SELECT %1 FROM %2").arg(columnas.join(QStringLiteral(", ")), tabla)
                                      : select);
    // Writing is prepared from tabla and columnas even when a custom select was given, so that
    // select may read more than is written.
    PreparaEscritura(*qryDatos, tabla, columnas);
    return Ficha->Monta(Panel3, paginas);
}

// Only stores the column and the function; tomaClave calls the function when a new row needs its
// key.
void TfrmHijoM::DeclaraClave(const QString &columna, std::function<QVariant()> nueva)
{
    columnaClave_ = columna;
    nuevaClave_ = std::move(nueva);
}

void TfrmHijoM::tomaClave()
{
    // Runs when a row is started and again just before it is saved, so the key is fresh at that
    // moment. If the function returns the highest key plus one and another user has stored 8
    // meanwhile, a row started as 8 is saved as 9. The state check keeps existing rows from being
    // given a new key.
    if (nuevaClave_ && qryDatos->State() == db::DatasetState::Insert)
        qryDatos->FieldByName(columnaClave_) = nuevaClave_();
}

bool TfrmHijoM::PulsaSiActivo(ui::BarItem *item)
{
    // A shortcut obeys the same conditions as the button. False tells FormKeyDown that the key was
    // not used.
    if (!item->isEnabled() || item->visibility() != ui::BarItem::Visibility::Always)
        return false;
    item->Click();
    return true;
}

void TfrmHijoM::FormCreate() { PonFormatosNumericos(true); }

// The dataset events do the rest: BeforeInsert switches the toolbar, then AfterInsert fills the
// key and commits.
void TfrmHijoM::bInsertClick() { qryDatos->Insert(); }

bool TfrmHijoM::bPostClick()
{
    // The order matters: pending date edits are committed first so that Valida checks the final
    // values. Any failure leaves the row in edit.
    if (!Editando(*qryDatos) || !ui::CommitDateEdits(*this) || (Valida && !Valida()))
        return false;
    // Answering No keeps the row in edit with what was typed, whereas TfrmHijo3 discards it.
    if (MostrarMensaje(PreguntaGrabar, kConfirmacion, kBotonesSiNo) != kSi)
        return false;
    tomaClave();
    // Remembered now because a successful post takes the dataset out of the Insert state.
    const bool alta = qryDatos->State() == db::DatasetState::Insert;
    // The post's own event writes and commits; a refusal leaves the row in edit with what was typed.
    if (!GrabaCambios(*qryDatos, TConfirmacion::SinConfirmar) || qryDatos->RefusedRow() != 0)
        return false;
    // A new row was put where it was started: read again, it takes its place in the window's order.
    if (alta && Ficha && !Ficha->Clave().isEmpty())
        ReabrirYLocalizar(*qryDatos, Ficha->Clave());
    return true;
}

void TfrmHijoM::bCancelClick()
{
    if (MostrarMensaje(kCancelar, kAtencion, kBotonesSiNo) != kSi)
        return;
    DescartaCambios(*qryDatos);
}

void TfrmHijoM::bDeleteClick()
{
    if (!qryDatos->HasCurrentRow())
        return;
    if (MostrarMensaje(kEliminar, kConfirmacion, kBotonesSiNo) != kSi)
        return;
    // Confirmar commits the delete at once, unlike the delete in TfrmHijo3.
    BorraRegistro(*qryDatos, kImposible, TConfirmacion::Confirmar);
}

void TfrmHijoM::banteriorClick()
{
    // A closed query has no row to move from.
    if (qryDatos->Active())
        qryDatos->Prior();
}

void TfrmHijoM::bsiguienteClick()
{
    if (qryDatos->Active())
        qryDatos->Next();
}

void TfrmHijoM::btnSalirClick() { close(); }
void TfrmHijoM::bsalirClick() { close(); }

void TfrmHijoM::FormKeyDown(int &Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_Escape) {
        // Zero marks the key as handled. close() still goes through FormCloseQuery, so Esc during
        // an edit asks first.
        Key = 0;
        close();
        return;
    }
    const std::pair<int, ui::BarItem *> teclas[] = {
        {Qt::Key_F2, btnInsert}, {Qt::Key_F3, btnpost}, {Qt::Key_F5, btncancel}, {Qt::Key_F10, btnDelete}};
    // A key whose button is off passes on unchanged: F3 with nothing in edit stays F3. Modifiers
    // are not looked at, so Ctrl+F3 saves as well.
    for (const auto &[tecla, boton] : teclas)
        if (Key == tecla && PulsaSiActivo(boton))
            Key = 0;
}

// Found through Qt parentage, at any depth. A query created without the window or one of its
// children as parent is left out of the closing check.
QList<db::Dataset *> TfrmHijoM::Consultas() const { return findChildren<db::Dataset *>(); }

void TfrmHijoM::FormCloseQuery(bool &CanClose)
{
    // Every query of the window, a derived window's own included: an open edit or a refused change
    // asks; what is pending is written before the close commits it.
    CanClose = PuedeCerrar(Consultas(), PreguntaPendientes());
}

// A retaining commit makes the changes final but keeps the transaction going, so queries open in
// other windows can carry on.
void TfrmHijoM::FormClose() { dm->transacion.CommitRetaining(); }

void TfrmHijoM::qryDatosBeforeInsert() { PonModoEdicion(true); }
void TfrmHijoM::qryDatosBeforeEdit() { PonModoEdicion(true); }
void TfrmHijoM::qryDatosBeforeCancel() { PonModoEdicion(false); }

void TfrmHijoM::qryDatosAfterPost()
{
    // Comes before the write because a refused row goes back to edit inside AplicaCambios, and
    // BeforeEdit turns editing on again; done afterwards, this would undo it.
    PonModoEdicion(false);
    // A refusal puts the row back in edit, and the toolbar with it; whatever posted (Grabar, a move
    // in a grid) stops there.
    if (!AplicaCambios(*qryDatos, TConfirmacion::Confirmar))
        throw db::Abort();
}

void TfrmHijoM::qryDatosAfterInsert()
{
    // Only the commit: every earlier change was written by its own post or delete, and a refused one
    // is in edit, which keeps Nuevo disabled. The commit makes the key that a new-record handler took
    // from its procedure final.
    tomaClave();
    dm->transacion.CommitRetaining();
}

void TfrmHijoM::qryDatosBeforeDelete()
{
    // Earlier pending changes are written and committed before the row goes. If one is refused,
    // the exception stops the delete.
    if (!AplicaCambios(*qryDatos, TConfirmacion::Confirmar))
        throw db::Abort();
}
