/*
 * Checks a typed access word; a blank entry gets its own message first, so an empty `palabra` can
 * never match.
 */
#include "core/ventanas/eliminar.h"

std::optional<QString> CompruebaPalabraAcceso(const QString &tecleado, const QString &palabra)
{
    const QString texto = tecleado.trimmed();
    if (texto.isEmpty())
        return QStringLiteral("Debe indicar la palabra de acceso");
    if (texto != palabra)
        return QStringLiteral("La palabra de acceso no es correcta");
    return std::nullopt;
}
