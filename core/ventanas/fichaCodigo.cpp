/*
 * Runs a small dialog over a dataset row that is already being inserted or edited, and settles
 * whether that row is posted or cancelled. bAceptarClick goes through a fixed chain: complete the
 * code, commit the date boxes, run Valida, post, close. Each exit ends in OnClose, which asks
 * editando() whether a row is still pending and cancels it if so. The state of the dataset, rather
 * than a flag of the dialog, is therefore what tells the two endings apart.
 */
#include "core/ventanas/fichaCodigo.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPushButton>

#include "core/comun/errores.h"
#include "core/ventanas/edicion.h"
#include "db/dataset.h"
#include "ui/dbcontrols.h"
#include "ui/errors.h"

TFichaCodigo::TFichaCodigo(db::Dataset *lista, TFormManten tipo, const QString &tabla, std::vector<CampoFicha> campos,
                           const std::vector<PaginaFicha> &paginas, const QString &columnaCodigo,
                           QString (*completa)(const QString &), QWidget *parent)
    : ui::Form(parent), Tabla(lista), Tipo(tipo), columnaCodigo_(columnaCodigo), completa_(completa)
{
    InstalaAvisoErrores();
    Ficha = new TFicha(*lista, tabla, std::move(campos), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Ficha->Monta(this, paginas), 1);
    // An empty column name leaves edCodigo null, so the lock, the event filter and OnShow below
    // each test it first.
    edCodigo = columnaCodigo.isEmpty() ? nullptr : Ficha->EditorDe<ui::DBEdit>(columnaCodigo);

    bAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    bCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    // Qt makes the buttons of a QDialog auto-default, and Enter in a box would then press one of
    // them.
    for (QPushButton *b : {bAceptar, bCerrar})
        b->setAutoDefault(false);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(bAceptar);
    botones->addWidget(bCerrar);
    layout->addLayout(botones);

    if (Tipo == fmModificacion && edCodigo) {
        // The row's key: what hangs on it (a bank's branches and accounts) keeps naming it.
        edCodigo->setEnabled(false);
        edCodigo->setStyleSheet(QStringLiteral("background-color: rgb(232, 244, 255);"));
    }
    // eventFilter needs this to see the focus leave the box.
    if (edCodigo)
        edCodigo->installEventFilter(this);
    ui::Enlaza(bAceptar, &QPushButton::clicked, this, [this] { bAceptarClick(); });
    ui::Enlaza(bCerrar, &QPushButton::clicked, this, [this] { bCerrarClick(); });
    // Without a code box the first declared field takes the focus, so Campos() must not be empty
    // then: front() has no valid result on an empty list.
    OnShow = [this] {
        if (!edCodigo) {
            Ficha->Enfoca(Ficha->Campos().front().columna);
            return;
        }
        if (edCodigo->isEnabled()) {
            edCodigo->setFocus();
            return;
        }
        // A disabled box cannot take the focus, so it goes to the next widget in the tab order.
        edCodigo->nextInFocusChain()->setFocus();
    };
    OnClose = [this] {
        // Whatever way the dialog is left without Aceptar, the row is given up: the opener writes the
        // list next, and that would write a row that was never checked.
        ui::Guarded([this] {
            if (editando())
                Tabla->Cancel();
        });
    };
}

// Writes the field only when completion changes it: if completa_ turned "12" into "0012", the
// first call would store "0012" and a second, finding it equal, would write nothing. That matters
// because Aceptar can run it just after the focus event did.
void TFichaCodigo::edCodigoExit()
{
    ui::Guarded([&] {
        if (!editando() || !completa_)
            return;
        db::Field &codigo = Tabla->FieldByName(columnaCodigo_);
        const QString completo = completa_(codigo.AsString());
        if (completo != codigo.AsString())
            codigo = completo;
    });
}

bool TFichaCodigo::bAceptarClick()
{
    if (!editando())
        return false;
    // Alt+A does not take the focus from the code box: complete it here as well.
    edCodigoExit();
    if (!ui::CommitDateEdits(*this))
        return false;
    // Becomes true only once Post has returned, so a refusal by Valida or an exception in Post
    // leaves the dialog open.
    bool grabado = false;
    ui::Guarded([&] {
        if (Valida && !Valida())
            return;
        Tabla->Post();
        grabado = true;
    });
    // Grabado is set before close(), so code that runs during the closing already sees the result.
    if (grabado) {
        Grabado = true;
        close();
    }
    return grabado;
}

bool TFichaCodigo::editando() const { return Tabla && Editando(*Tabla); }

// The event is passed on after the completion, so the box still handles its own loss of focus.
bool TFichaCodigo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edCodigo && event->type() == QEvent::FocusOut)
        edCodigoExit();
    return ui::Form::eventFilter(watched, event);
}

void TFichaCodigo::bCerrarClick() { close(); }
