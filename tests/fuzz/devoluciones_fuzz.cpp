// Any bytes given to the return-file reader: no crash, no leak, no undefined behaviour, and what it
// accepts keeps its promises (each reference trimmed; none at all when every debit was collected; a
// rejection of the whole file is no return file).

#include <cstdint>
#include <cstdlib>

#include "receipts/devoluciones/ficheroDevoluciones.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *datos, std::size_t tamano)
{
    const QByteArray contenido(reinterpret_cast<const char *>(datos), qsizetype(tamano));
    // A rejection of the whole file names no debit: never both a return file and a rejection.
    const auto rechazo = LeeRechazoRemesa(contenido);
    if (rechazo && TextoRechazoRemesa(*rechazo, {}).isEmpty())
        std::abort();
    const auto referencias = LeeReferenciasDevolucion(contenido);
    if (rechazo && referencias)
        std::abort();
    if (!referencias)
        return 0;
    for (const QString &referencia : *referencias)
        if (referencia != referencia.trimmed())
            std::abort();
    return 0;
}
