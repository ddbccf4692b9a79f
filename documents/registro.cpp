#include "documents/registro.h"

#include "documents/agenda/recordatorios.h"
#include "documents/agenda/uAgenda.h"
#include "documents/agenda/uConfiguraAgenda.h"
#include "documents/contactos/uContactos.h"
#include "documents/escaner/uEscaner.h"
#include "documents/incidencias/uListadoGestiones.h"
#include "documents/incidencias/uTiposGestion.h"
#include "documents/sms/uEnvios.h"
#include "masterdata/comun/documentos.h"

const std::vector<std::pair<QString, TAccionCinta>> &AccionesDocumentos()
{
    // Each window of the subsystem adds its entry routine here as it is built.
    static const std::vector<std::pair<QString, TAccionCinta>> acciones = {
        {"AbreContactos", AccionQueAbre(AbreContactos)},
        {"AbreControlGestiones", AccionQueAbre(AbreControlGestiones)},
        {"AbreEscaner", AccionQueAbre(AbreEscaner)},
        {"AbreTiposGestion", AccionQueAbre(AbreTiposGestion)},
        {"AbreTiposNotificacion", AccionQueAbre(AbreTiposNotificacion)},
        {"EnvioSMSFinca", AccionQueAbre(EnvioSMSFinca)},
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
    // The documents pages of every register, the expenses and the incidents scan through it.
    RegistraServicio(ServicioEscaneaDocumento, &EscaneaDocumento);
    ArrancaRecordatorios();
}
