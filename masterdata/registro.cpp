#include "masterdata/registro.h"

const std::vector<std::pair<QString, TAccionCinta>> &AccionesMaestros()
{
    // Each register window adds its entry routine here as it is built.
    static const std::vector<std::pair<QString, TAccionCinta>> acciones = {};
    return acciones;
}

void RegistraMaestros()
{
    for (const auto &[nombre, accion] : AccionesMaestros())
        RegistraAccionCinta(nombre, accion);
}
