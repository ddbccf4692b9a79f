#include "settlements/registro.h"

const std::vector<std::pair<QString, TAccionCinta>> &AccionesLiquidaciones()
{
    // Each window of the subsystem adds its entry routine here as it is built.
    static const std::vector<std::pair<QString, TAccionCinta>> acciones = {
    };
    return acciones;
}

void RegistraLiquidaciones()
{
    for (const auto &[nombre, accion] : AccionesLiquidaciones())
        RegistraAccionCinta(nombre, accion);
}
