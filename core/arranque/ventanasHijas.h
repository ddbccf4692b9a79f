#pragma once
// The child windows of the main window: at most one of each name, brought forward when asked for
// again, maximised, freed when they close and, at the latest, when the main window closes, before
// it closes the databases.

#include <functional>

#include <QList>
#include <QString>
#include <QWidget>

class QMdiArea;

// The child windows open in the main window. The main window sets it when it starts; before that
// (and in tools without a main window) no window is open.
extern std::function<QList<QWidget *>()> VentanasHijas;
// The main window's area that holds them, set by the main window for its life; null without one.
extern QMdiArea *AreaVentanasHijas;

// The open child window of that component name, or nullptr.
QWidget *FormularioHijo(const QString &nombre);
// Whether a child window of the main window has exactly that component name ("frmCaja").
bool FormularioAbierto(const QString &nombre);

// The open child window of that component name, brought forward (restored when minimised and made
// the active one); nullptr when none is open.
QWidget *TraeVentanaHija(const QString &nombre);

// Shows the window as a child window of the main window, maximised, freed when it closes. Without a
// main window (tools, tests) it is shown on its own and freed when it closes just the same.
void MuestraVentanaHija(QWidget *ventana);

// The child window `nombre`: the one open, brought forward; else a new one from `crea`, given that
// component name, prepared by `prepara` (when given) and shown. A new window whose preparation throws
// is freed, and the exception goes on to the caller.
template <class T>
T *AbreVentanaHija(const QString &nombre, const std::function<T *()> &crea, const std::function<void(T &)> &prepara = {})
{
    if (auto *abierta = qobject_cast<T *>(TraeVentanaHija(nombre)))
        return abierta;
    T *nueva = crea();
    nueva->setObjectName(nombre);
    if (prepara) {
        try {
            prepara(*nueva);
        } catch (...) {
            delete nueva;
            throw;
        }
    }
    MuestraVentanaHija(nueva);
    return nueva;
}

// Frees every child window, the background included, without asking them: the main window's close,
// before the databases close; what a child left pending is committed with the transaction then.
void LiberaVentanasHijas();
