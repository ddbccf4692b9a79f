#include "settlements/registro.h"

#include "settlements/impuestos/u110.h"
#include "settlements/impuestos/uModelo300.h"

const std::vector<std::pair<QString, TAccionCinta>> &AccionesLiquidaciones()
{
    // Each window of the subsystem adds its entry routine here as it is built.
    static const std::vector<std::pair<QString, TAccionCinta>> acciones = {
        {QStringLiteral("AbreImpuestosIRPF"), AccionQueAbre(AbreImpuestosIRPF)},
        {QStringLiteral("AbreModelo303"), AccionQueAbre(AbreModelo303)},
    };
    return acciones;
}

void RegistraLiquidaciones()
{
    for (const auto &[nombre, accion] : AccionesLiquidaciones())
        RegistraAccionCinta(nombre, accion);
}
