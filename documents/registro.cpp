#include "documents/registro.h"

const std::vector<std::pair<QString, TAccionCinta>> &AccionesDocumentos()
{
    // Each window of the subsystem adds its entry routine here as it is built.
    static const std::vector<std::pair<QString, TAccionCinta>> acciones = {
    };
    return acciones;
}

void RegistraDocumentos()
{
    for (const auto &[nombre, accion] : AccionesDocumentos())
        RegistraAccionCinta(nombre, accion);
}
