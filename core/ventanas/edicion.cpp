#include "core/ventanas/edicion.h"

#include "core/comun/errores.h"
#include "core/comun/umensajes.h"
#include "db/error.h"
#include "db/transaction.h"

namespace {


// The refused row, current and in edit again; a refused delete is given back instead, as the row
// cannot be edited while it is deleted.
void VuelveAlRechazado(db::Dataset &conjunto)
{
    const db::Bookmark fila = conjunto.RefusedRow();
    if (fila == 0)
        return;
    if (!conjunto.BookmarkValid(fila)) {
        conjunto.RevertRow(fila);
        return;
    }
    conjunto.GotoBookmark(fila);
    conjunto.Edit();
}

} // namespace

bool Editando(const db::Dataset &conjunto)
{
    return conjunto.State() == db::DatasetState::Edit || conjunto.State() == db::DatasetState::Insert;
}

bool CambiosSinGrabar(const db::Dataset &conjunto)
{
    return conjunto.Active() && (Editando(conjunto) || conjunto.RefusedRow() != 0);
}

bool AplicaCambios(db::Dataset &conjunto, TConfirmacion confirmacion)
{
    if (!conjunto.Active())
        return true;
    try {
        if (conjunto.UpdatesPending())
            conjunto.ApplyUpdates();
        if (confirmacion == TConfirmacion::Confirmar)
            conjunto.transaction().CommitRetaining();
        return true;
    } catch (const db::Error &e) {
        MostrarMensaje(TextoError(e), kError, kBotonOk);
        VuelveAlRechazado(conjunto);
        return false;
    }
}

bool GrabaCambios(db::Dataset &conjunto, TConfirmacion confirmacion)
{
    try {
        if (Editando(conjunto))
            conjunto.Post();
    } catch (const db::Abort &) {
        return false;
    } catch (const db::Error &e) {
        // Only a dataset that writes at once refuses here; it stays in edit with what was typed.
        MostrarMensaje(TextoError(e), kError, kBotonOk);
        return false;
    }
    return !Editando(conjunto) && AplicaCambios(conjunto, confirmacion);
}

void DescartaCambios(db::Dataset &conjunto)
{
    if (!conjunto.Active())
        return;
    if (Editando(conjunto))
        conjunto.Cancel();
    if (conjunto.UpdatesPending())
        conjunto.CancelUpdates();
}

bool BorraRegistro(db::Dataset &conjunto, const QString &textoReferencias, TConfirmacion confirmacion)
{
    if (!conjunto.HasCurrentRow())
        return false;
    const db::Bookmark fila = conjunto.GetBookmark();
    try {
        conjunto.Delete();
    } catch (const db::Abort &) {
        return false;    // stopped before deleting: whoever stopped it said why
    }
    try {
        conjunto.ApplyUpdates();
        if (confirmacion == TConfirmacion::Confirmar)
            conjunto.transaction().CommitRetaining();
        return true;
    } catch (const db::Error &e) {
        if (e.IsForeignKeyViolation())
            MostrarMensaje(textoReferencias, kInformacion, kBotonOk);
        else
            MostrarMensaje(TextoError(e), kError, kBotonOk);
        conjunto.RevertRow(fila);
        return false;
    }
}

bool EditaEnDialogo(db::Dataset &conjunto, TConfirmacion confirmacion, TFormManten tipo, const TAbreDialogo &abreDialogo)
{
    bool guardado = abreDialogo(tipo);
    for (;;) {
        // A dialog left without saving leaves its row in edit: it is given up.
        if (Editando(conjunto))
            conjunto.Cancel();
        if (!guardado && conjunto.RefusedRow() != 0) {
            conjunto.RevertRow(conjunto.RefusedRow());
            return false;
        }
        if (AplicaCambios(conjunto, confirmacion))
            return true;
        if (!Editando(conjunto))
            return false;    // a refused delete, already given back
        tipo = conjunto.RowUpdateStatus() == db::UpdateStatus::Inserted ? fmAlta : fmModificacion;
        guardado = abreDialogo(tipo);
    }
}

QString PreguntaPendientes()
{
    return QStringLiteral("Existen datos pendientes de grabar,¿Desea cancelar los \r\ncambios?");
}

bool PuedeCerrar(const QList<db::Dataset *> &conjuntos, const QString &pregunta)
{
    bool preguntar = false;
    for (const db::Dataset *c : conjuntos)
        preguntar = preguntar || CambiosSinGrabar(*c);
    if (preguntar) {
        if (MostrarMensaje(pregunta, kConfirmacion, kBotonesSiNo) != kSi)
            return false;
        for (db::Dataset *c : conjuntos) {
            if (!CambiosSinGrabar(*c))
                continue;
            // A refused change goes with everything pending beside it; an edit only with itself.
            if (c->RefusedRow() != 0)
                DescartaCambios(*c);
            else
                c->Cancel();
        }
    }
    for (db::Dataset *c : conjuntos)
        if (c->Active() && c->UpdatesPending() && !AplicaCambios(*c, TConfirmacion::SinConfirmar))
            return false;
    return true;
}
