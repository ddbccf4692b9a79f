#pragma once
// Datasets reopened on the row the user was on, and the open windows' lists following the changes
// of the rows they show.

#include <functional>

#include <QObject>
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

// `consulta` follows the changes of `tablas`, as the savepoints that write them announce them
// (db::Savepoint::Writes, the data module's DatosCambiados): reopened at once on the same row
// (RefrescarConservandoPosicion) while it is browsing; while a row is being edited or changes wait
// to be saved, once they are saved or given up, so that nothing typed is ever thrown away. Lives as
// long as the dataset.
void SigueCambios(db::Dataset &consulta, const QStringList &tablas);

// Runs `aplica` after each change of `tablas` announced, while `receptor` lives; what it throws is
// shown, as in any slot.
void SigueCambios(QObject &receptor, const QStringList &tablas, const std::function<void()> &aplica);
