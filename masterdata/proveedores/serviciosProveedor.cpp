#include "masterdata/proveedores/serviciosProveedor.h"

#include "core/base/moduloDatos.h"
#include "core/base/textos.h"

std::optional<TRechazo> CompruebaServicioProveedor(const QString &descripcion)
{
    if (Recorta(descripcion).isEmpty())
        return TRechazo{QStringLiteral("DESCRIPCION"), QString::fromUtf8(TextoFaltaServicio)};
    return std::nullopt;
}

int NuevoCodigoServicio()
{
    return db::ReadValue(dm->datos, dm->transacion, QStringLiteral("SELECT OCODIGO FROM COD_PROVEEDORES_SERV")).toInt();
}
