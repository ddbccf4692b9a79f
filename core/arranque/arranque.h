#pragma once
// Start-up from the executable's path to the main window's loop, and the orderly end: the checks
// that run before any window, the databases and the process's exit status.

#include <optional>

#include <QString>

class QApplication;

// What start-up needs before any window: the globals from the executable's path (InicializaDefines),
// the installation settings (Instalacion) and, for a location on this machine, its database files.
// Returns the Spanish text of the first fault, which ends start-up; nothing when it may go on.
std::optional<QString> PreparaArranque(const QString &rutaEjecutable);

// For a plain path, which the embedded engine opens on this machine: the text that names the first
// of its folder, its DATOS folder and the two database files that does not exist. Nothing for any
// other location, whose server looks the files up itself.
std::optional<QString> CompruebaUbicacionLocal(const QString &ubicacion);

// Shows a fault that ends start-up in the message box and on standard error, and returns the
// process's exit status for it (1).
int AvisaFalloArranque(const QString &texto);

// Creates the main window Main, whose show handler opens the databases and logs the user in, runs
// the message loop and returns the process's exit status: 0 after a start that let the user in (or a
// login the user left), 1 after one that failed (TMain::ArranqueFallido).
int EjecutaVentanaPrincipal(QApplication &aplicacion);
