#include "invoicing/verifactu/consultaNif.h"

#include <QFile>

#include "core/base/defines.h"
#include "core/base/instalacion.h"
#include "core/comun/umensajes.h"
#include "invoicing/verifactu/conexionAeat.h"
#include "invoicing/verifactu/eleccionCertificado.h"
#include "net/http.h"
#include "xml/xml.h"

namespace {

// The request file lives only for the call, whatever its outcome.
struct FicheroDeLaLlamada
{
    QString nombre;
    ~FicheroDeLaLlamada() { QFile::remove(nombre); }
};

} // namespace

QByteArray TextoConsultaNif(const QString &nif, const QString &nombre)
{
    xml::Document peticion = xml::Document::Create(QStringLiteral("soapenv:Envelope"));
    xml::Element sobre = peticion.Root();
    sobre.AddAttribute(QStringLiteral("xmlns:soapenv"), QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/"));
    sobre.AddAttribute(QStringLiteral("xmlns:vnif"), Instalacion.espacioConsultaNif);
    sobre.NewChild(QStringLiteral("soapenv:Header"));
    xml::Element contribuyente = sobre.NewChild(QStringLiteral("soapenv:Body"))
                                     .NewChild(QStringLiteral("vnif:VNifV2Ent"))
                                     .NewChild(QStringLiteral("vnif:Contribuyente"));
    contribuyente.NewChild(QStringLiteral("vnif:Nif"), nif.trimmed());
    contribuyente.NewChild(QStringLiteral("vnif:Nombre"), nombre.trimmed());
    xml::Layout formato;
    formato.declaration = xml::Layout::Declaration::Version;
    formato.onePerLine = true;
    return peticion.ToText(formato);
}

TRespuestaNif LeeRespuestaNif(const QByteArray &respuesta)
{
    const TRespuestaAeat leida = LeeRespuestaAeat(respuesta, QStringLiteral("*:Body|*:VNifV2Sal|*:Contribuyente|*:Resultado"),
                                                  QStringLiteral("de comprobación de NIF"));
    if (!leida.documento)
        return {{}, {}, leida.fallo};
    const xml::Element contribuyente = leida.documento->Root().FindChild(QStringLiteral("*:Body|*:VNifV2Sal|*:Contribuyente"));
    const QString resultado = contribuyente.ChildContent(QStringLiteral("*:Resultado")).trimmed();
    if (resultado.isEmpty())
        return {{}, {}, QStringLiteral("La aeat ha respondido con un error: %1").arg(FalloSoapAeat(*leida.documento))};
    return {resultado, contribuyente.ChildContent(QStringLiteral("*:Nombre")).trimmed(), {}};
}

QString FicheroCertificadoConsultaNif() { return RutaProgramaBase + QStringLiteral("/certificadov.ini"); }

void CertificadoConsultaNif(QString &certificado) { certificado = LeeNombreCertificado(FicheroCertificadoConsultaNif()); }

bool NifIdentificado(const QString &resultado) { return resultado.toLower() == QStringLiteral("identificado"); }

void ConsultarNifAeat(const QString &nif, const QString &nombre, QString &resultado, QString &nombreRegistrado)
{
    resultado.clear();
    nombreRegistrado.clear();
    const FicheroDeLaLlamada peticion{RutaPrograma + QStringLiteral("/dni_enviado.xml")};
    {
        QFile f(peticion.nombre);
        if (f.open(QIODevice::WriteOnly))
            f.write(TextoConsultaNif(nif, nombre));
    }
    const auto sobre = xml::Document::LoadFile(peticion.nombre);
    if (!sobre) {
        MuestraError(QStringLiteral("Error al cargar la factura XML."));
        return;
    }

    net::Http http;
    QString certificado;
    CertificadoConsultaNif(certificado);
    if (const auto fallo = PreparaConexionAeat(http, certificado)) {
        MuestraError(*fallo);
        return;
    }
    const auto respuesta = http.PostXml(Instalacion.webConsultaNif, QString::fromUtf8(sobre->ToText(false)));
    if (!respuesta) {
        MuestraError(QStringLiteral("Fallo al conectar ") + http.LastErrorText());
        return;
    }
    const QString cuerpo = respuesta->BodyText();
    if (cuerpo.contains(QStringLiteral("[4112]"))) {
        MuestraError(QString::fromUtf8(TextoCertificadoIncorrecto));
        return;
    }
    if (respuesta->statusCode != 200) {
        MuestraError(QStringLiteral("Hacienda ha devuelto el siguiente error") + cuerpo);
        return;
    }
    const TRespuestaNif leida = LeeRespuestaNif(respuesta->body);
    if (!leida.fallo.isEmpty()) {
        MuestraError(leida.fallo);
        return;
    }
    resultado = leida.resultado;
    nombreRegistrado = leida.nombre;
}
