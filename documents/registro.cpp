#include "documents/registro.h"

#include "documents/agenda/recordatorios.h"
#include "documents/agenda/uAgenda.h"
#include "documents/agenda/uConfiguraAgenda.h"

const std::vector<std::pair<QString, TAccionCinta>> &AccionesDocumentos()
{
    // Each window of the subsystem adds its entry routine here as it is built.
    static const std::vector<std::pair<QString, TAccionCinta>> acciones = {
        // The agenda and its settings.
        {"AbreFicheroAgendas", AccionQueAbre(AbreFicheroAgendas)},
        {"AbreConfiguracionAgenda", AccionQueAbre(AbreConfiguracionAgenda)},
    };
    return acciones;
}

void RegistraDocumentos()
{
    for (const auto &[nombre, accion] : AccionesDocumentos())
        RegistraAccionCinta(nombre, accion);
    ArrancaRecordatorios();
}
