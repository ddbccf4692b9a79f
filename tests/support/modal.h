#pragma once
// Drives a modal window from inside its own event loop: `accion` runs on the first modal window
// that opens after the call (within a few seconds), so that a test never blocks on it.

#include <functional>

#include <QApplication>
#include <QTimer>
#include <QWidget>

inline void AlAbrirseModal(std::function<void(QWidget *)> accion, int intentos = 300)
{
    QTimer::singleShot(10, [accion, intentos] {
        if (QWidget *w = QApplication::activeModalWidget())
            accion(w);
        else if (intentos > 0)
            AlAbrirseModal(accion, intentos - 1);
    });
}
