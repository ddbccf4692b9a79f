#include "masterdata/registro.h"

#include "masterdata/editores.h"
#include "masterdata/uEmpresa.h"
#include "masterdata/uExpedidores.h"

namespace {
// An entry routine with no argument and nothing to tell its command.
TAccionCinta Abre(void (*abre)())
{
    return [abre](const QString &) {
        abre();
        return true;
    };
}
} // namespace

const std::vector<std::pair<QString, TAccionCinta>> &AccionesMaestros()
{
    // Each register window adds its entry routine here as it is built.
    static const std::vector<std::pair<QString, TAccionCinta>> acciones = {
        // Company data and issuers.
        {QStringLiteral("AbreEmpresa"), Abre(AbreEmpresa)},
        {QStringLiteral("AbreExpedidores"), Abre(AbreExpedidores)},
    };
    return acciones;
}

void RegistraMaestros()
{
    RegistraEditoresMaestros();
    for (const auto &[nombre, accion] : AccionesMaestros())
        RegistraAccionCinta(nombre, accion);
}
