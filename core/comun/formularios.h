#pragma once
// Datasets reopened on the row the user was on, and the open windows' lists following the changes
// of the rows they show.

#include <QString>
#include <QStringList>
#include <QVariant>

namespace db { class Dataset; }

// Reopens the query and moves to the first row whose `campo` equals, ignoring case, the value it
// had on the current row (fields separated by ";", as a key of several columns); where no row has
// it, the query stays on its first row.
void ReabrirYLocalizar(db::Dataset &consulta, const QString &campo);

// Reopens the query and goes back to the row of the same key (its first column), else to the same
// position: bookmarks do not survive a reopen.
void RefrescarConservandoPosicion(db::Dataset &query);

// Tells the open windows that rows of `tabla` changed (the row of key `clave`, or any when null):
// by default the receipts, after which the invoice-control, expenses and fee-invoice windows reopen
// their lists. The data module's DatosCambiados carries it.
void RefrescaFormulariosAbiertos(const QString &tabla = QStringLiteral("ALQ_VOLUNTA"), const QVariant &clave = {});

// `consulta` follows the changes of `tablas`: reopened at once while it is browsing; while a row is
// being edited or changes wait to be saved, once they are saved or given up, so that nothing typed
// is ever thrown away. Lives as long as the dataset.
void SigueCambios(db::Dataset &consulta, const QStringList &tablas);
