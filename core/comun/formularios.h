#pragma once
// Datasets reopened on the row the user was on, and the open child windows of the main window as
// other windows reach them (by component name) to refresh their lists.

#include <functional>

#include <QList>
#include <QString>

class QWidget;
namespace db { class Dataset; }

// The child windows open in the main window. The main window sets it when it starts; before that
// (and in tools without a main window) no window is open.
extern std::function<QList<QWidget *>()> VentanasHijas;

// Reopens the query and moves to the first row whose `campo` equals, ignoring case, the value it
// had on the current row (fields separated by ";", as a key of several columns); where no row has
// it, the query stays on its first row.
void ReabrirYLocalizar(db::Dataset &consulta, const QString &campo);

// Reopens the query and goes back to the row of the same key (its first column), else to the same
// position: bookmarks do not survive a reopen.
void RefrescarConservandoPosicion(db::Dataset &query);

// Whether a child window of the main window has exactly that component name ("frmCaja").
bool FormularioAbierto(const QString &nombre);
// The open child window of that component name, or nullptr.
QWidget *FormularioHijo(const QString &nombre);

// Reopens the main query qryDatos of the open invoice-control, expenses and fee-invoice windows,
// in that order, after receipts changed.
void RefrescaFormulariosAbiertos();
