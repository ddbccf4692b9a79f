#include "receipts/devoluciones/ficheroDevoluciones.h"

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

bool EsElemento(xmlTextReader *lector, const char *nombre)
{
    const xmlChar *local = xmlTextReaderConstLocalName(lector);
    return local && xmlStrEqual(local, BAD_CAST nombre);
}

// The element's text, trimmed; the reader stays on the element.
QString TextoElemento(xmlTextReader *lector)
{
    if (xmlTextReaderIsEmptyElement(lector))
        return {};
    std::unique_ptr<xmlChar, LiberaTexto> texto(xmlTextReaderReadString(lector));
    return texto ? QString::fromUtf8(reinterpret_cast<const char *>(texto.get())).trimmed() : QString();
}

// A debit counts as returned when its status, or failing its own the status of its block or of the
// whole report, is a rejection; one reported accepted or pending was collected and stays so. A
// report that gives no status at all lists returns only.
bool EstadoDevuelto(const QString &estado)
{
    return estado.isEmpty() || estado == u"RJCT" || estado == u"PART";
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
    bool alguna = false;
    QString estadoGrupo, estadoBloque, estadoAdeudo;
    QStringList delAdeudo;          // the identifiers of the transaction being read
    bool enAdeudo = false;
    int paso;
    // The whole document is read before any reference is given back: a file broken past its last
    // reference is refused as a whole.
    while ((paso = xmlTextReaderRead(lector.get())) == 1) {
        xmlTextReader *l = lector.get();
        const int tipo = xmlTextReaderNodeType(l);
        if (tipo == XML_READER_TYPE_END_ELEMENT) {
            if (EsElemento(l, "TxInfAndSts") && enAdeudo) {
                const QString &estado = !estadoAdeudo.isEmpty() ? estadoAdeudo
                                        : !estadoBloque.isEmpty() ? estadoBloque : estadoGrupo;
                if (EstadoDevuelto(estado))
                    referencias += delAdeudo;
                enAdeudo = false;
            } else if (EsElemento(l, "OrgnlPmtInfAndSts")) {
                estadoBloque.clear();
            }
            continue;
        }
        if (tipo != XML_READER_TYPE_ELEMENT)
            continue;
        if (EsElemento(l, "TxInfAndSts") && !xmlTextReaderIsEmptyElement(l)) {
            enAdeudo = true;
            estadoAdeudo.clear();
            delAdeudo.clear();
        } else if (EsElemento(l, "GrpSts")) {
            estadoGrupo = TextoElemento(l);
        } else if (EsElemento(l, "PmtInfSts")) {
            estadoBloque = TextoElemento(l);
        } else if (EsElemento(l, "TxSts") && enAdeudo) {
            estadoAdeudo = TextoElemento(l);
        } else if (EsElemento(l, "OrgnlEndToEndId")) {
            alguna = true;
            const QString referencia = TextoElemento(l);
            if (enAdeudo)
                delAdeudo.append(referencia);
            else if (EstadoDevuelto(!estadoBloque.isEmpty() ? estadoBloque : estadoGrupo))
                referencias.append(referencia);
        }
    }
    if (paso != 0 || !alguna)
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
