#pragma once
// The last steps of start-up and the orderly end: the databases and the main window's loop.

#include <optional>

#include <QString>

class QApplication;

// Opens dm's two databases and starts the transaction over both. On failure returns the engine's
// message and leaves both closed.
std::optional<QString> AbreBasesDatos();
// Closes both databases; the transaction commits what is pending on the way out.
void CierraBasesDatos();
// Creates the main window Main, whose show handler opens the databases and logs the user in, runs
// the message loop and returns the process's exit code.
int EjecutaVentanaPrincipal(QApplication &aplicacion);
