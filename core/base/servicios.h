#pragma once
// Services by name, as the ribbon has its commands: a subsystem registers at start-up the functions
// that windows of the subsystems below it call (a settlement from the buildings window, a receipt's
// lines from the units window). A window asks the registry when its button is clicked, and the button
// follows the registry: enabled while the service is registered, also when that happens after the
// window was built. A service's key carries the type of its function, so that caller and provider
// agree on it when they compile.

#include <any>
#include <functional>
#include <type_traits>

#include <QString>

class QObject;

// The key of a service: its name and the type of its function.
template <class F>
struct TServicio
{
    const char *nombre;
};

// What the templates below rest on: the function kept under a name, type-erased.
void RegistraServicioConNombre(const QString &nombre, std::any funcion);
const std::any *ServicioConNombre(const QString &nombre);

// Registers `funcion` under the service's name, replacing the one before; an empty function removes
// it. The windows following the registry are told.
template <class F>
void RegistraServicio(TServicio<F> servicio, std::type_identity_t<std::function<F>> funcion)
{
    RegistraServicioConNombre(QString::fromLatin1(servicio.nombre), funcion ? std::any(std::move(funcion)) : std::any());
}

template <class F>
void QuitaServicio(TServicio<F> servicio)
{
    RegistraServicioConNombre(QString::fromLatin1(servicio.nombre), std::any());
}

// The registered function; empty when none is (or one of another type under that name).
template <class F>
std::function<F> Servicio(TServicio<F> servicio)
{
    const std::any *guardado = ServicioConNombre(QString::fromLatin1(servicio.nombre));
    const auto *funcion = guardado ? std::any_cast<std::function<F>>(guardado) : nullptr;
    return funcion ? *funcion : std::function<F>();
}

template <class F>
bool ServicioRegistrado(TServicio<F> servicio)
{
    return static_cast<bool>(Servicio(servicio));
}

// Runs `alCambiar` now and after every registration or removal, for as long as `contexto` lives
// (a window, to enable its buttons); a null `contexto` follows for the life of the program.
void SigueServicios(QObject *contexto, std::function<void()> alCambiar);
