#include "documents/registro.h"

#include "documents/incidencias/uListadoGestiones.h"
#include "documents/incidencias/uTiposGestion.h"

const std::vector<std::pair<QString, TAccionCinta>> &AccionesDocumentos()
{
    // Each window of the subsystem adds its entry routine here as it is built.
    static const std::vector<std::pair<QString, TAccionCinta>> acciones = {
        {"AbreControlGestiones", AccionQueAbre(AbreControlGestiones)},
        {"AbreTiposGestion", AccionQueAbre(AbreTiposGestion)},
        {"AbreTiposNotificacion", AccionQueAbre(AbreTiposNotificacion)},
    };
    return acciones;
}

void RegistraDocumentos()
{
    for (const auto &[nombre, accion] : AccionesDocumentos())
        RegistraAccionCinta(nombre, accion);
}
