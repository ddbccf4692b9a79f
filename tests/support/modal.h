#pragma once
// Drives a modal window from inside its own event loop: `accion` runs on the first modal window
// that opens after the call, so that a test never blocks on it. The watch lasts 30 s: on a loaded
// machine a window may take seconds to open, and one missed is a test hung until its time-out.

#include <functional>

#include <QApplication>
#include <QTimer>
#include <QWidget>

// The first modal window of class T, skipping others that open or close first.
template <class T>
void AlAbrirse(std::function<void(T *)> accion, int intentos = 3000)
{
    QTimer::singleShot(10, [accion, intentos] {
        if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget()))
            accion(w);
        else if (intentos > 0)
            AlAbrirse<T>(accion, intentos - 1);
    });
}

inline void AlAbrirseModal(std::function<void(QWidget *)> accion, int intentos = 3000)
{
    AlAbrirse<QWidget>(std::move(accion), intentos);
}
