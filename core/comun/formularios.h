#pragma once
// Datasets reopened on the row the user was on, and the lists of the open receipt windows refreshed.

#include <QString>

namespace db { class Dataset; }

// Reopens the query and moves to the first row whose `campo` equals, ignoring case, the value it
// had on the current row (fields separated by ";", as a key of several columns); where no row has
// it, the query stays on its first row.
void ReabrirYLocalizar(db::Dataset &consulta, const QString &campo);

// Reopens the query and goes back to the row of the same key (its first column), else to the same
// position: bookmarks do not survive a reopen.
void RefrescarConservandoPosicion(db::Dataset &query);

// Reopens the main query qryDatos of the open invoice-control, expenses and fee-invoice windows,
// in that order, after receipts changed.
void RefrescaFormulariosAbiertos();
