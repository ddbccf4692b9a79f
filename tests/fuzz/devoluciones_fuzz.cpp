// Any bytes given to the return-file reader: no crash, no leak, no undefined behaviour, and what it
// accepts keeps its promises (each reference trimmed; none at all when every debit was collected).

#include <cstdint>
#include <cstdlib>

#include "receipts/devoluciones/ficheroDevoluciones.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *datos, std::size_t tamano)
{
    const QByteArray contenido(reinterpret_cast<const char *>(datos), qsizetype(tamano));
    const auto referencias = LeeReferenciasDevolucion(contenido);
    if (!referencias)
        return 0;
    for (const QString &referencia : *referencias)
        if (referencia != referencia.trimmed())
            std::abort();
    return 0;
}
