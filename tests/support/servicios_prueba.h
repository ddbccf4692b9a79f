#pragma once
// A service put in place for one test: what was registered before (or nothing) comes back when the
// test ends, so that no test leaves its stand-in to the next.

#include <functional>
#include <utility>

#include "core/base/servicios.h"

template <class F>
class ServicioDePrueba
{
public:
    explicit ServicioDePrueba(TServicio<F> servicio) : servicio_(servicio), anterior_(Servicio(servicio)) {}
    ServicioDePrueba(TServicio<F> servicio, std::function<F> funcion) : ServicioDePrueba(servicio)
    {
        RegistraServicio(servicio_, std::move(funcion));
    }
    ~ServicioDePrueba() { RegistraServicio(servicio_, anterior_); }
    ServicioDePrueba(const ServicioDePrueba &) = delete;
    ServicioDePrueba &operator=(const ServicioDePrueba &) = delete;

private:
    TServicio<F> servicio_;
    std::function<F> anterior_;
};
