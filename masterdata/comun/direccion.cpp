#include "masterdata/comun/direccion.h"

#include <utility>

#include "core/base/textos.h"

std::optional<TRechazo> CompruebaDireccion(const QString &sigla, const QString &via, const QString &numero,
                                           const QString &municipio, const QString &provincia)
{
    const std::pair<const QString &, TRechazo> partes[] = {
        {sigla, {QStringLiteral("DIRSIGLA"), QStringLiteral("Debe indicar la sigla de la vía")}},
        {via, {QStringLiteral("DIR"), QStringLiteral("Debe indicar el nombre de la vía")}},
        {numero, {QStringLiteral("DIRNUM"), QStringLiteral("Debe indicar el número de la via")}},
        {municipio, {QStringLiteral("POB"), QStringLiteral("Debe indicar el municipio")}},
        {provincia, {QStringLiteral("PROVINCIA"), QStringLiteral("Debe indicar la provincia")}},
    };
    for (const auto &[valor, rechazo] : partes)
        if (Recorta(valor).isEmpty())
            return rechazo;
    return std::nullopt;
}
