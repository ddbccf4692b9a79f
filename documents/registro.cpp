#include "documents/registro.h"

#include "core/comun/errores.h"
#include "core/comun/umensajes.h"
#include "documents/etiquetas/uEtiquetas.h"
#include "documents/informes/informePersonalizado.h"

namespace {

// A command that opens a template's editor: failures (no such template, Writer missing) are shown.
bool EditaPlantilla(const QString &nombreCorto)
{
    try {
        EditaPlantillaInforme(nombreCorto);
        return true;
    } catch (const std::exception &e) {
        MuestraError(TextoError(e));
        return false;
    }
}

} // namespace

const std::vector<std::pair<QString, TAccionCinta>> &AccionesDocumentos()
{
    // Each window of the subsystem adds its entry routine here as it is built.
    static const std::vector<std::pair<QString, TAccionCinta>> acciones = {
        {QStringLiteral("EditaPlantillaInforme"), EditaPlantilla},
        {QStringLiteral("ImprimeEtiquetasInquilinos"), AccionQueAbre(ImprimeEtiquetasInquilinos)},
        {QStringLiteral("ImprimeEtiquetasPropietarios"), AccionQueAbre(ImprimeEtiquetasPropietarios)},
    };
    return acciones;
}

void RegistraDocumentos()
{
    for (const auto &[nombre, accion] : AccionesDocumentos())
        RegistraAccionCinta(nombre, accion);
}
