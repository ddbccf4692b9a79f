// XAdES-EPES signatures: the structure the program builds (identifiers, algorithms, the qualifying
// properties with the certificate's digest, issuer and serial), values without line breaks, the
// signature verified by xmlsec and by the xmlsec1 tool, and refused once the document changes.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTimeZone>
#include <QTemporaryDir>

#include "platform/certs/certificados_prueba.h"
#include "xml/signature.h"
#include "xml/xml.h"

namespace {

constexpr char kDocumento[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<T:TicketBai xmlns:T=\"urn:ticketbai:emision\"><Cabecera><IDVersionTBAI>1.2</IDVersionTBAI>"
                              "</Cabecera><Sujetos><Emisor><NIF>B00000034</NIF><ApellidosNombreRazonSocial>PEÑA Y CÍA"
                              "</ApellidosNombreRazonSocial></Emisor></Sujetos></T:TicketBai>";

xml::XadesParameters Parametros()
{
    return {QStringLiteral("Signature-fb16f87e-1d57-4cfc-9967-3259e2fc8142"),
            QStringLiteral("Reference-2ad078e5-cb29-4ebf-992d-1c45638bfa32"),
            QStringLiteral("https://politica.example/firma_v1_0.pdf"), QStringLiteral("Quzn98x3PMbSHwbUzaj5f5KOpiH0u8bvmwbbbNkO9Es="),
            QDateTime(QDate(2026, 12, 17), QTime(10, 30, 0), QTimeZone(3600))};
}

class Firma : public ::testing::Test
{
protected:
    AutoridadPrueba autoridad;
    // RSA, as the tax authorities' certificates are.
    CertificadoPrueba certificado = autoridad.Emite(QStringLiteral("PEÑA Y CÍA SL"), -1, 365, false, true);
    std::string pkcs12 = Pkcs12Prueba(certificado, "secreto").toStdString();
};

TEST_F(Firma, LaEstructuraXadesYSuVerificacion)
{
    QString error;
    const QByteArray firmado = xml::SignXades(kDocumento, pkcs12, "secreto", Parametros(), &error);
    ASSERT_FALSE(firmado.isEmpty()) << error.toStdString();
    EXPECT_TRUE(xml::VerifySignatures(firmado, &error)) << error.toStdString();

    const auto doc = xml::Document::LoadText(firmado);
    ASSERT_TRUE(doc);
    const QString texto = QString::fromUtf8(firmado);
    const QString b = Parametros().baseId;
    for (const QString &t : QStringList{"<ds:Signature xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\" Id=\"" + b + "-Signature\"",
                             QStringLiteral("Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\""),
                             QStringLiteral("Algorithm=\"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256\""),
                             "<ds:Reference Id=\"" + Parametros().referenceId + "\" Type=\"http://www.w3.org/2000/09/xmldsig#Object\" URI=\"\"",
                             QStringLiteral("<ds:XPath xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\">not(ancestor-or-self::ds:Signature)</ds:XPath>"),
                             "Type=\"http://uri.etsi.org/01903#SignedProperties\" URI=\"#" + b + "-SignedProperties\"",
                             "URI=\"#" + b + "-KeyInfo\"", "Id=\"" + b + "-SignatureValue\"",
                             QStringLiteral("Target=\"#") + b + "-Signature\"",
                             QStringLiteral("<xades:SigningTime>2026-12-17T10:30:00+01:00</xades:SigningTime>"),
                             QStringLiteral("<xades:Identifier>https://politica.example/firma_v1_0.pdf</xades:Identifier>"),
                             QStringLiteral("<ds:DigestValue>Quzn98x3PMbSHwbUzaj5f5KOpiH0u8bvmwbbbNkO9Es=</ds:DigestValue>"),
                             QStringLiteral("<xades:SPURI>https://politica.example/firma_v1_0.pdf</xades:SPURI>"),
                             "ObjectReference=\"#" + Parametros().referenceId + "\"",
                             QStringLiteral("<xades:Identifier Qualifier=\"OIDAsURN\">urn:oid:1.2.840.10003.5.109.10</xades:Identifier>"),
                             QStringLiteral("<xades:MimeType>text/xml</xades:MimeType>")})
        EXPECT_TRUE(texto.contains(t)) << t.toStdString();
    EXPECT_EQ(texto.count("http://www.w3.org/2001/04/xmlenc#sha512"), 4) << "three references and the certificate's digest";
    EXPECT_EQ(texto.count("<ds:X509Certificate>"), 1) << "the certificate alone, no chain";
    EXPECT_TRUE(texto.contains("<ds:KeyValue>"));
    EXPECT_TRUE(texto.contains("PEÑA Y CÍA")) << "the document's own text kept";

    // The certificate's digest and its issuer and serial, as the qualifying properties state them.
    const xml::Element cert = doc->Root().FindChild("ds:Signature|ds:Object|xades:QualifyingProperties|xades:SignedProperties|"
                                                    "xades:SignedSignatureProperties|xades:SigningCertificate|xades:Cert");
    const QString pem = QString::fromStdString(certificado.certificadoPem);
    QString b64 = pem;
    b64.remove("-----BEGIN CERTIFICATE-----").remove("-----END CERTIFICATE-----").remove('\n');
    EXPECT_EQ(cert.ChildContent("xades:CertDigest|ds:DigestValue"),
              QString::fromLatin1(QCryptographicHash::hash(QByteArray::fromBase64(b64.toLatin1()), QCryptographicHash::Sha512).toBase64()));
    EXPECT_FALSE(cert.ChildContent("xades:IssuerSerial|ds:X509IssuerName").isEmpty());
    EXPECT_FALSE(cert.ChildContent("xades:IssuerSerial|ds:X509SerialNumber").isEmpty());
    EXPECT_EQ(doc->Root().ChildContent("ds:Signature|ds:KeyInfo|ds:X509Data|ds:X509Certificate"), b64);
    // No Base64 value is broken into lines.
    EXPECT_FALSE(doc->Root().ChildContent("ds:Signature|ds:SignatureValue").contains('\n'));

    // The xmlsec1 tool agrees.
    QTemporaryDir carpeta;
    const QString fichero = carpeta.filePath("firmado.xml");
    QFile f(fichero);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(firmado);
    f.close();
    QProcess herramienta;
    herramienta.start("xmlsec1", {"--verify", "--insecure", "--id-attr:Id", "SignedProperties", "--id-attr:Id", "KeyInfo", fichero});
    ASSERT_TRUE(herramienta.waitForFinished(30000));
    EXPECT_EQ(herramienta.exitCode(), 0) << herramienta.readAllStandardError().toStdString();
}

TEST_F(Firma, DosFirmasLlevanLosMismosIdentificadoresYUnCambioNoVerifica)
{
    QString error;
    xml::XadesParameters otra = Parametros();
    otra.signingTime = otra.signingTime.addSecs(61);
    const QByteArray una = xml::SignXades(kDocumento, pkcs12, "secreto", Parametros(), &error);
    const QByteArray dos = xml::SignXades(kDocumento, pkcs12, "secreto", otra, &error);
    ASSERT_FALSE(una.isEmpty());
    ASSERT_FALSE(dos.isEmpty());
    EXPECT_NE(una, dos);
    const auto ids = [](const QByteArray &t) {
        QStringList lista;
        for (const QString &trozo : QString::fromUtf8(t).split("Id=\"").mid(1))
            lista << trozo.section('"', 0, 0);
        return lista;
    };
    EXPECT_EQ(ids(una), ids(dos));

    QByteArray cambiado = una;
    cambiado.replace("B00000034", "B00000035");
    EXPECT_FALSE(xml::VerifySignatures(cambiado, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(xml::VerifySignatures(kDocumento, &error)) << "no signature";
    EXPECT_EQ(error, "El documento no lleva ninguna firma");

    // An EC certificate signs with ECDSA.
    const CertificadoPrueba ec = autoridad.Emite(QStringLiteral("EC"));
    const QByteArray conEc = xml::SignXades(kDocumento, Pkcs12Prueba(ec, "x").toStdString(), "x", Parametros(), &error);
    ASSERT_FALSE(conEc.isEmpty()) << error.toStdString();
    EXPECT_TRUE(conEc.contains("xmldsig-more#ecdsa-sha256"));
    EXPECT_TRUE(xml::VerifySignatures(conEc, &error)) << error.toStdString();

    // A wrong password opens no key: nothing is signed and the reason is given.
    EXPECT_TRUE(xml::SignXades(kDocumento, pkcs12, "otra", Parametros(), &error).isEmpty());
    EXPECT_EQ(error, "El certificado no tiene una clave privada accesible");
}

} // namespace
