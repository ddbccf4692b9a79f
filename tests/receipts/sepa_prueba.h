#pragma once
// Checks of a written pain.008 document: the schema (libxml2, the copy of the published XSD), its
// bytes (BOM, CR LF, no empty element) and what it says (totals against its own debits).

#include <cstdarg>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QXmlStreamReader>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include "core/comun/importes.h"

namespace pruebas {

inline void AcumulaErrorXml(void *destino, const char *formato, ...)
{
    char texto[1024];
    va_list args;
    va_start(args, formato);
    std::vsnprintf(texto, sizeof texto, formato, args);
    va_end(args);
    *static_cast<QString *>(destino) += QString::fromUtf8(texto);
}

// Empty when the document is valid; the parser's and validator's messages otherwise.
inline QString ErroresEsquemaSepa(const QByteArray &documento)
{
    static const QByteArray ruta = QByteArray(QUORVANTE_ESQUEMAS) + "/sepa/pain.008.001.02.xsd";
    QString errores;
    std::unique_ptr<xmlSchemaParserCtxt, decltype(&xmlSchemaFreeParserCtxt)> analizador(
        xmlSchemaNewParserCtxt(ruta.constData()), &xmlSchemaFreeParserCtxt);
    xmlSchemaSetParserErrors(analizador.get(), AcumulaErrorXml, AcumulaErrorXml, &errores);
    std::unique_ptr<xmlSchema, decltype(&xmlSchemaFree)> esquema(xmlSchemaParse(analizador.get()), &xmlSchemaFree);
    if (!esquema)
        return QStringLiteral("no se puede leer el esquema ") + QString::fromUtf8(ruta) + u' ' + errores;
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadMemory(documento.constData(), int(documento.size()), "pain008.xml", nullptr, XML_PARSE_NONET),
        &xmlFreeDoc);
    if (!doc)
        return QStringLiteral("no es XML");
    std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> validador(
        xmlSchemaNewValidCtxt(esquema.get()), &xmlSchemaFreeValidCtxt);
    xmlSchemaSetValidErrors(validador.get(), AcumulaErrorXml, AcumulaErrorXml, &errores);
    if (xmlSchemaValidateDoc(validador.get(), doc.get()) != 0 && errores.isEmpty())
        errores = QStringLiteral("no es válido");
    return errores;
}

// An amount element's text as ten-thousandths.
inline qint64 DiezmilesimasDe(const QString &texto)
{
    return RedondeaDiezmilesimas(4, texto.toDouble());
}

struct BloqueSepaLeido
{
    QString id, acreedor, idAcreedor, bic;
    int nbOfTxs = 0;
    qint64 ctrlSum = 0;
    std::vector<QString> referencias;
    qint64 suma = 0;
};

struct DocumentoSepaLeido
{
    QString idMensaje, idPresentador;
    int nbOfTxs = -1;
    qint64 ctrlSum = -1;
    std::vector<BloqueSepaLeido> bloques;
    std::map<QString, QString> ustrd;        // by EndToEndId
    std::map<QString, QString> pais;         // debtor address country, by EndToEndId; "" without address
};

// What the document says, read back element by element.
inline DocumentoSepaLeido LeeDocumentoSepa(const QByteArray &documento)
{
    DocumentoSepaLeido d;
    QXmlStreamReader x(documento);
    QStringList ruta;
    QString referencia;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            ruta << x.name().toString();
            const QString camino = ruta.join(u'/');
            if (camino.endsWith(u"PmtInf"))
                d.bloques.emplace_back();
            if (camino.endsWith(u"DrctDbtTxInf/Dbtr"))
                d.pais[referencia] = QString();
            continue;
        }
        if (x.isCharacters() && !x.isWhitespace()) {
            const QString camino = ruta.join(u'/');
            const QString t = x.text().toString();
            BloqueSepaLeido *b = d.bloques.empty() ? nullptr : &d.bloques.back();
            if (camino.endsWith(u"GrpHdr/MsgId")) d.idMensaje = t;
            else if (camino.endsWith(u"GrpHdr/NbOfTxs")) d.nbOfTxs = t.toInt();
            else if (camino.endsWith(u"GrpHdr/CtrlSum")) d.ctrlSum = DiezmilesimasDe(t);
            else if (camino.endsWith(u"InitgPty/Id/PrvtId/Othr/Id")) d.idPresentador = t;
            else if (!b) continue;
            else if (camino.endsWith(u"PmtInf/PmtInfId")) b->id = t;
            else if (camino.endsWith(u"PmtInf/NbOfTxs")) b->nbOfTxs = t.toInt();
            else if (camino.endsWith(u"PmtInf/CtrlSum")) b->ctrlSum = DiezmilesimasDe(t);
            else if (camino.endsWith(u"PmtInf/Cdtr/Nm")) b->acreedor = t;
            else if (camino.endsWith(u"CdtrSchmeId/Id/PrvtId/Othr/Id")) b->idAcreedor = t;
            else if (camino.endsWith(u"CdtrAgt/FinInstnId/BIC")) b->bic = t;
            else if (camino.endsWith(u"CdtrAgt/FinInstnId/Othr/Id")) b->bic = u'(' + t + u')';
            else if (camino.endsWith(u"PmtId/EndToEndId")) referencia = t, b->referencias.push_back(t);
            else if (camino.endsWith(u"DrctDbtTxInf/InstdAmt")) b->suma += DiezmilesimasDe(t);
            else if (camino.endsWith(u"RmtInf/Ustrd")) d.ustrd[referencia] = t;
            else if (camino.endsWith(u"Dbtr/PstlAdr/Ctry")) d.pais[referencia] = t;
        }
        if (x.isEndElement())
            ruta.removeLast();
    }
    return d;
}

// The faults a bank refuses before reading on: a missing BOM, a bare line feed, an empty element.
inline QString FaltasDeFormaSepa(const QByteArray &documento)
{
    QString faltas;
    if (!documento.startsWith("\xEF\xBB\xBF<?xml"))
        faltas += QStringLiteral("sin BOM; ");
    for (qsizetype i = documento.indexOf('\n'); i >= 0; i = documento.indexOf('\n', i + 1))
        if (i == 0 || documento.at(i - 1) != '\r') {
            faltas += QStringLiteral("LF sin CR; ");
            break;
        }
    if (!documento.endsWith("\r\n"))
        faltas += QStringLiteral("sin CRLF final; ");
    static const QRegularExpression vacio(QStringLiteral(R"(<(\w+)[^>]*>\s*</\1>|<\w+[^>]*/>)"));
    const auto encontrado = vacio.match(QString::fromUtf8(documento));
    if (encontrado.hasMatch())
        faltas += QStringLiteral("elemento vacío ") + encontrado.captured(0) + QStringLiteral("; ");
    return faltas;
}

} // namespace pruebas
