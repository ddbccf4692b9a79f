#include "receipts/ficheroDevoluciones.h"

#include <climits>
#include <memory>

#include <QFile>

#include <libxml/xmlreader.h>

namespace {

struct LiberaLector
{
    void operator()(xmlTextReader *lector) const { xmlFreeTextReader(lector); }
};

struct LiberaTexto
{
    void operator()(xmlChar *texto) const { xmlFree(texto); }
};

bool EsReferencia(xmlTextReader *lector)
{
    const xmlChar *nombre = xmlTextReaderConstLocalName(lector);
    return nombre && xmlStrEqual(nombre, BAD_CAST "OrgnlEndToEndId");
}

} // namespace

std::optional<QStringList> LeeReferenciasDevolucion(const QByteArray &contenido)
{
    if (contenido.isEmpty() || contenido.size() > INT_MAX)
        return std::nullopt;
    // No network and no entity substitution: a return file needs neither, and a hostile one must
    // not make the reader fetch or expand anything. Errors are ours to report, not libxml2's to print.
    const int opciones = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    std::unique_ptr<xmlTextReader, LiberaLector> lector(
        xmlReaderForMemory(contenido.constData(), int(contenido.size()), nullptr, nullptr, opciones));
    if (!lector)
        return std::nullopt;
    QStringList referencias;
    int paso;
    // The whole document is read before any reference is given back: a file broken past its last
    // reference is refused as a whole.
    while ((paso = xmlTextReaderRead(lector.get())) == 1) {
        if (xmlTextReaderNodeType(lector.get()) != XML_READER_TYPE_ELEMENT || !EsReferencia(lector.get()))
            continue;
        if (xmlTextReaderIsEmptyElement(lector.get())) {
            referencias.append(QString());
            continue;
        }
        std::unique_ptr<xmlChar, LiberaTexto> texto(xmlTextReaderReadString(lector.get()));
        referencias.append(texto ? QString::fromUtf8(reinterpret_cast<const char *>(texto.get())).trimmed() : QString());
    }
    if (paso != 0 || referencias.isEmpty())
        return std::nullopt;
    return referencias;
}

std::optional<QStringList> LeeFicheroDevoluciones(const QString &fichero)
{
    QFile f(fichero);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return LeeReferenciasDevolucion(f.readAll());
}
