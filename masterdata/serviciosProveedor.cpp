#include "masterdata/serviciosProveedor.h"

#include "core/arranque/moduloDatos.h"
#include "core/comun/textos.h"
#include "db/dataset.h"

std::optional<TRechazo> CompruebaServicioProveedor(const QString &descripcion)
{
    if (Recorta(descripcion).isEmpty())
        return TRechazo{QStringLiteral("DESCRIPCION"), QString::fromUtf8(TextoFaltaServicio)};
    return std::nullopt;
}

int NuevoCodigoServicio()
{
    db::StoredProc procedimiento(dm->datos, dm->transacion);
    procedimiento.SetStoredProcName(QStringLiteral("COD_PROVEEDORES_SERV"));
    procedimiento.ExecProc();
    return procedimiento.ParamByName(QStringLiteral("OCODIGO")).AsInteger();
}
