// Any bytes given to the .docx reader: no crash, no leak, no undefined behaviour, no allocation of
// what the archive merely claims; a refusal is office::Error, and what it accepts it can write again.

#include <cstdint>
#include <cstdlib>

#include "platform/office/docx.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *datos, std::size_t tamano)
{
    const QByteArray contenido(reinterpret_cast<const char *>(datos), qsizetype(tamano));
    try {
        const office::Document documento = office::Document::FromBytes(contenido);
        documento.PlainText();
        if (documento.ToBytes().isEmpty())
            std::abort();
    } catch (const office::Error &) {
    }
    return 0;
}
