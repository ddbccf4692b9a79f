#include "settlements/registro.h"

#include "settlements/gastos/uGastos.h"

const std::vector<std::pair<QString, TAccionCinta>> &AccionesLiquidaciones()
{
    // Each window of the subsystem adds its entry routine here as it is built.
    static const std::vector<std::pair<QString, TAccionCinta>> acciones = {
        {"AbreGastos", AccionQueAbre(AbreGastos)},
        {"AbreHistoricoGastos", AccionQueAbre(AbreHistoricoGastos)},
    };
    return acciones;
}

void RegistraLiquidaciones()
{
    for (const auto &[nombre, accion] : AccionesLiquidaciones())
        RegistraAccionCinta(nombre, accion);
}
