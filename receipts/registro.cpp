#include "receipts/registro.h"

#include "receipts/uRemesa.h"

const std::vector<std::pair<QString, TAccionCinta>> &AccionesRecibos()
{
    // Each receipt window adds its entry routine here as it is built.
    static const std::vector<std::pair<QString, TAccionCinta>> acciones = {
        {"AbreRemesas", [](const QString &) {
             AbreRemesas();
             return true;
         }},
    };
    return acciones;
}

void RegistraRecibos()
{
    for (const auto &[nombre, accion] : AccionesRecibos())
        RegistraAccionCinta(nombre, accion);
}
