#pragma once
// The one save, delete and close flow of every base window and dialog. A refusal of the database is
// never lost: it is told (TextoError) and the refused row goes back into edit with what was typed,
// so that the user corrects it or gives it up; a window whose changes were refused or are still being
// typed asks before it closes. Commit points stay with the caller: each write says whether it commits.

#include <functional>

#include <QList>
#include <QString>

#include "core/base/defines.h"
#include "db/dataset.h"

// The delete question of the register windows, and the refusal of a row that other tables name.
inline const QString kEliminar = QStringLiteral("¿Está seguro de eliminar el registro actual? ");
inline const QString kImposible = QStringLiteral("Imposible eliminar el registro porque está incluido en otras tablas");

// After a write that went through: CommitRetaining, or nothing (the caller commits the whole step).
enum class TConfirmacion { Confirmar, SinConfirmar };

bool Editando(const db::Dataset &conjunto);
// An open edit, or changes the database refused and the user has not given up.
bool CambiosSinGrabar(const db::Dataset &conjunto);

// Writes the pending cached updates (committing when asked). On a refusal: the message, the refused
// row current again and in edit with the values it was posted with, and false. A refused delete
// comes back as a row.
bool AplicaCambios(db::Dataset &conjunto, TConfirmacion confirmacion);
// Posts an open edit, then AplicaCambios. False also when the post was stopped (a check of the window).
bool GrabaCambios(db::Dataset &conjunto, TConfirmacion confirmacion);
// The open edit cancelled and every pending change given back.
void DescartaCambios(db::Dataset &conjunto);

// Deletes the current row and writes the delete. A refusal by references shows `textoReferencias`
// (information, OK): each window has its own wording; any other refusal its own sentence. The row
// comes back and stays current. True when the row is gone.
bool BorraRegistro(db::Dataset &conjunto, const QString &textoReferencias, TConfirmacion confirmacion);

// A row of `conjunto` edited in a dialog: `abreDialogo` shows it over the current row (in insert or
// edit already) and says whether the user saved. Then the change is written; a refusal opens the
// dialog again over the refused row with what was typed; leaving it without saving gives that
// change up. True when something was written or nothing was pending.
using TAbreDialogo = std::function<bool(TFormManten tipo)>;
bool EditaEnDialogo(db::Dataset &conjunto, TConfirmacion confirmacion, TFormManten tipo, const TAbreDialogo &abreDialogo);

// "Existen datos pendientes de grabar,¿Desea cancelar los cambios?", as the base windows ask it.
QString PreguntaPendientes();

// Whether a window over these datasets may close. An open edit or a refused change asks `pregunta`
// (confirmation, Sí and No): Sí gives them up, No keeps the window open. What is still pending is then
// written without a commit (the window's close commits); a refusal there is told, its row goes back
// into edit and the window stays.
bool PuedeCerrar(const QList<db::Dataset *> &conjuntos, const QString &pregunta);
