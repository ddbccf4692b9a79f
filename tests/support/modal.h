#pragma once
// Drives a modal window from inside its own event loop: `accion` runs on the first modal window of
// class T that is the active modal window after the call (one already open counts), so that a test
// never blocks on it. The watch waits for the window itself: an application event filter sees each
// window shown, hidden or activated and then, from the event loop, hands the active modal window
// to the oldest watcher of its class. It has no time limit of its own: a window that never opens
// leaves the watcher pending, which fails the test at its end and is named by the test watchdog.

#include <functional>
#include <source_location>
#include <string>
#include <vector>

#include <QApplication>
#include <QWidget>

namespace modal {

// One watcher still waiting for its window: the class it waits for and where it was set.
struct Pendiente
{
    std::string clase;
    std::string donde;    // file:line of the call
};

// Registers a watcher; `esDeLaClase` tells a window of the class apart.
void Vigila(const char *clase, std::function<bool(QWidget *)> esDeLaClase, std::function<void(QWidget *)> accion,
            const std::source_location &donde);

// The watchers still waiting, oldest first. Safe from any thread.
std::vector<Pendiente> Pendientes();

// Drops every watcher still waiting and returns them (the end of a test).
std::vector<Pendiente> Descarta();

} // namespace modal

// The first modal window of class T, skipping others that open or close first.
template <class T>
void AlAbrirse(std::function<void(T *)> accion, const std::source_location &donde = std::source_location::current())
{
    modal::Vigila(
        T::staticMetaObject.className(), [](QWidget *w) { return qobject_cast<T *>(w) != nullptr; },
        [accion = std::move(accion)](QWidget *w) { accion(qobject_cast<T *>(w)); }, donde);
}

// While one lives, each modal window of class `clase` that opens is noted and closed from its own
// event loop: a call that should not open it cannot hang on it, and the test sees that it opened.
class SinVentanasModales
{
public:
    explicit SinVentanasModales(const QMetaObject &clase = QWidget::staticMetaObject);
    ~SinVentanasModales();
    SinVentanasModales(const SinVentanasModales &) = delete;
    SinVentanasModales &operator=(const SinVentanasModales &) = delete;

    // The class of each window that opened, in order.
    const std::vector<std::string> &Abiertas() const { return abiertas_; }

private:
    class Filtro;
    Filtro *filtro_;
    std::vector<std::string> abiertas_;
};

inline void AlAbrirseModal(std::function<void(QWidget *)> accion,
                           const std::source_location &donde = std::source_location::current())
{
    AlAbrirse<QWidget>(std::move(accion), donde);
}
