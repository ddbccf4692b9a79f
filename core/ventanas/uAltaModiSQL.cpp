/*
 * Runs the edit of one row: the constructor builds the frame and binds its events to the handlers,
 * Grabar validates, posts and optionally applies the row, and closing asks before pending changes
 * are dropped. Tabla, Tipo and the option flags are plain members read when the handlers run, so
 * the opener sets them after construction and before showing the dialog.
 */
#include "core/ventanas/uAltaModiSQL.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/comun/errores.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/edicion.h"
#include "core/ventanas/ficha.h"
#include "core/ventanas/uHijoM.h"

TwndAltaModiSQL::TwndAltaModiSQL(QWidget *owner) : ui::Form(owner)
{
    InstalaAvisoErrores();
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Titulo = new QLabel(this);
    Titulo->setObjectName(QStringLiteral("Titulo"));
    Titulo->setAlignment(Qt::AlignCenter);
    // It takes the focus on Grabar, so that the editor being typed in lets go of its value.
    Titulo->setFocusPolicy(Qt::StrongFocus);
    Panel1 = new QWidget(this);
    Panel2 = new QWidget(this);
    SpeedButton2 = new QPushButton(QStringLiteral("&Grabar"), Panel2);
    SpeedButton2->setToolTip(QStringLiteral("Pulsa para Grabar"));
    SpeedButton1 = new QPushButton(QStringLiteral("&Terminar"), Panel2);
    SpeedButton1->setToolTip(QStringLiteral("Pulsa para terminar"));
    // With autoDefault on, Enter in an editor could press a button; FormKeyDown uses Enter to move
    // the focus instead.
    for (QPushButton *b : {SpeedButton2, SpeedButton1})
        b->setAutoDefault(false);
    auto *botones = new QHBoxLayout(Panel2);
    botones->addStretch();
    botones->addWidget(SpeedButton2);
    botones->addWidget(SpeedButton1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Titulo);
    layout->addWidget(Panel1, 1);
    layout->addWidget(Panel2);
    ui::Enlaza(SpeedButton2, [this] { SpeedButton2Click(); });
    ui::Enlaza(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    OnShow = [this] { FormShow(); };
    OnCloseQuery = [this](bool &canClose) { FormCloseQuery(canClose); };
    OnKeyDown = [this](int &key, Qt::KeyboardModifiers shift) { FormKeyDown(key, shift); };
    FormCreate();
}

void TwndAltaModiSQL::FormCreate() {}

void TwndAltaModiSQL::FormShow()
{
    Titulo->setText((Tipo == fmAlta ? QStringLiteral("Alta de ") : QStringLiteral("Modificación de ")) + DescTitu);
}

void TwndAltaModiSQL::SpeedButton2Click()
{
    if (OnValida) {
        // Must come before OnValida, so that the check reads the value the editor has just handed
        // over.
        Titulo->setFocus();
        if (!OnValida())
            return;
    }
    if (Tabla && Editando(*Tabla)) {
        Tabla->Post();
        Grabado = true;
    }
    // A refusal keeps the dialog open over the refused row, as it was typed.
    if (ApplyUpdates && Tabla && !AplicaCambios(*Tabla, TConfirmacion::SinConfirmar))
        return;
    // Continuous entry is for additions only: with fmModificacion the dialog closes even when
    // Insert is true.
    if (Tipo == fmModificacion || !Insert)
        close();
    else if (Tabla)
        Tabla->Insert();
}

void TwndAltaModiSQL::SpeedButton1Click() { close(); }

void TwndAltaModiSQL::FormCloseQuery(bool &CanClose)
{
    CanClose = true;
    // Leaving the current editor lets its text reach the row before Modified() is tested below.
    if (Titulo->isVisible())
        Titulo->setFocus();
    // A row already posted is no longer being edited, so the close after Grabar goes through
    // without a question.
    if (!Tabla || !Tabla->Modified() || !Editando(*Tabla))
        return;
    if (MostrarMensaje(QStringLiteral("¿Está seguro que desea cancelar los cambios?"), kAtencion, kBotonesSiNo) == kSi)
        Tabla->Cancel();
    else
        CanClose = false;
}

void TwndAltaModiSQL::FormKeyDown(int &Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_Escape) {
        Key = 0;
        // Escape takes the same road as Terminar, including the question about unsaved changes.
        close();
    } else if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        Key = 0;
        focusNextChild();
    }
}
