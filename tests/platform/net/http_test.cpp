// HTTPS POST with a client certificate against a server of the test's own on 127.0.0.1.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "certs/certs.h"
#include "net/http.h"
#include "platform/certs/certificados_prueba.h"
#include "platform/net/servidor_https.h"

namespace {

const std::string kClave = "Clave-Cliente-Prueba";

class HttpTest : public ::testing::Test
{
protected:
    HttpTest()
        : servidorCert(autoridad.Emite(QStringLiteral("127.0.0.1"), -1, 30, true)),
          servidor(servidorCert.certificadoPem, servidorCert.clavePem, autoridad.CertificadoPem())
    {
        ca = carpeta.filePath(QStringLiteral("ca.pem"));
        EscribeFichero(ca, QByteArray::fromStdString(autoridad.CertificadoPem()));
        http.SetCaFile(ca);
        http.SetTimeouts(5, 10);
    }

    certs::Certificate Cliente(const QString &cn = QStringLiteral("CLIENTE DE PRUEBA"))
    {
        const QByteArray p12 = Pkcs12Prueba(autoridad.Emite(cn), kClave);
        return certs::Certificate(cn, {}, p12.toStdString(), kClave);
    }

    QTemporaryDir carpeta;
    AutoridadPrueba autoridad;
    CertificadoPrueba servidorCert;
    ServidorHttpsPrueba servidor;
    QString ca;
    net::Http http;
};

// A port on which nothing listens: taken from the system, then given back.
int PuertoCerrado()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in direccion{};
    direccion.sin_family = AF_INET;
    direccion.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr *>(&direccion), sizeof direccion);
    socklen_t largo = sizeof direccion;
    getsockname(s, reinterpret_cast<sockaddr *>(&direccion), &largo);
    close(s);
    return ntohs(direccion.sin_port);
}

} // namespace

TEST_F(HttpTest, PostConCertificadoDeClienteYCabeceras)
{
    servidor.Responde({200, "<respuesta>Identificado ñ</respuesta>"});
    http.SetSslClientCert(Cliente());
    http.ClearHeaders();
    http.SetRequestHeader(QStringLiteral("Content-Type"), QStringLiteral("text/xml"));
    http.SetRequestHeader(QStringLiteral("SOAPAction"), QString());
    const auto respuesta = http.PostXml(servidor.Direccion(QStringLiteral("/wlpl/servicio")), QStringLiteral("<p>GARCÍA</p>"));
    ASSERT_TRUE(respuesta) << http.LastErrorText().toStdString();
    EXPECT_TRUE(http.LastMethodSuccess());
    EXPECT_EQ(respuesta->statusCode, 200);
    EXPECT_EQ(respuesta->BodyText(), QStringLiteral("<respuesta>Identificado ñ</respuesta>"));

    const PeticionPrueba peticion = servidor.Ultima();
    EXPECT_EQ(peticion.clienteCn, QStringLiteral("CLIENTE DE PRUEBA"));
    EXPECT_TRUE(peticion.cabeceras.startsWith("POST /wlpl/servicio HTTP/1.1")) << peticion.cabeceras.constData();
    EXPECT_TRUE(peticion.cabeceras.contains("Content-Type: text/xml; charset=utf-8")) << peticion.cabeceras.constData();
    EXPECT_TRUE(peticion.cabeceras.contains("SOAPAction:")) << peticion.cabeceras.constData();
    EXPECT_EQ(peticion.cuerpo, QStringLiteral("<p>GARCÍA</p>").toUtf8());
}

TEST_F(HttpTest, UnEstadoDeErrorEsUnaRespuesta)
{
    servidor.Responde({500, "<html>Internal Server Error</html>"});
    http.SetSslClientCert(Cliente());
    const auto respuesta = http.PostXml(servidor.Direccion(), QStringLiteral("<p/>"));
    ASSERT_TRUE(respuesta) << http.LastErrorText().toStdString();
    EXPECT_EQ(respuesta->statusCode, 500);
    EXPECT_EQ(respuesta->body, QByteArray("<html>Internal Server Error</html>"));
}

TEST_F(HttpTest, FallosConSuMotivo)
{
    const struct { const char *caso; std::function<QString(net::Http &)> pide; const char *contiene; } casos[] = {
        {"without a client certificate the server refuses the handshake",
         [&](net::Http &) { return servidor.Direccion(); }, "127.0.0.1"},
        {"nothing listens on the port",
         [&](net::Http &) { return QStringLiteral("https://127.0.0.1:%1/").arg(PuertoCerrado()); }, "no responde"},
        {"an unknown server certificate",
         [&](net::Http &h) {
             h.SetCaFile(QString());
             h.SetSslClientCert(Cliente());
             return servidor.Direccion();
         },
         "no es de confianza"},
        {"no address configured", [&](net::Http &) { return QString(); }, "no se ha configurado la dirección"},
        {"an address of another protocol", [&](net::Http &) { return QStringLiteral("ftp://127.0.0.1/"); },
         "la dirección del servicio no es válida"},
    };
    for (const auto &c : casos) {
        net::Http cliente;
        cliente.SetCaFile(ca);
        cliente.SetTimeouts(5, 10);
        const QString direccion = c.pide(cliente);
        EXPECT_FALSE(cliente.PostXml(direccion, QStringLiteral("<p/>"))) << c.caso;
        EXPECT_FALSE(cliente.LastMethodSuccess()) << c.caso;
        EXPECT_TRUE(cliente.LastErrorText().contains(QString::fromUtf8(c.contiene)))
            << c.caso << ": " << cliente.LastErrorText().toStdString();
    }
    EXPECT_GE(servidor.Rechazadas(), 1);
    EXPECT_EQ(servidor.Peticiones(), 0);
}

TEST_F(HttpTest, UnServidorQueCallaAgotaElTiempo)
{
    servidor.Responde({200, {}, true});
    http.SetSslClientCert(Cliente());
    http.SetTimeouts(2, 2);
    QElapsedTimer reloj;
    reloj.start();
    EXPECT_FALSE(http.PostXml(servidor.Direccion(), QStringLiteral("<p/>")));
    EXPECT_TRUE(http.LastErrorText().contains(QStringLiteral("no ha respondido a tiempo"))) << http.LastErrorText().toStdString();
    EXPECT_LT(reloj.elapsed(), 8000);
}

TEST_F(HttpTest, ElRegistroDeLaSesionDejaFueraLoSecreto)
{
    const QString registro = carpeta.filePath(QStringLiteral("sesion.log"));
    servidor.Responde({200, "<respuesta>ok</respuesta>"});
    const certs::Certificate cliente = Cliente();
    http.SetSslClientCert(cliente);
    http.SetSessionLogFilename(registro);
    http.SetRequestHeader(QStringLiteral("Authorization"), QStringLiteral("Basic c2VjcmV0bw=="));
    ASSERT_TRUE(http.PostXml(servidor.Direccion(), QStringLiteral("<peticion>datos</peticion>")))
        << http.LastErrorText().toStdString();

    QFile f(registro);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray texto = f.readAll();
    EXPECT_TRUE(texto.contains("<peticion>datos</peticion>")) << texto.constData();
    EXPECT_TRUE(texto.contains("<respuesta>ok</respuesta>")) << texto.constData();
    EXPECT_TRUE(texto.contains("POST / HTTP/1.1")) << texto.constData();
    EXPECT_TRUE(texto.contains("HTTP/1.1 200")) << texto.constData();
    EXPECT_FALSE(texto.contains("c2VjcmV0bw==")) << texto.constData();
    EXPECT_FALSE(texto.contains(QByteArray::fromStdString(kClave)));
    EXPECT_FALSE(texto.contains("PRIVATE KEY"));
    EXPECT_FALSE(texto.contains(QByteArray::fromStdString(cliente.Pkcs12()).left(64)));
    EXPECT_EQ(QFile::permissions(registro) & (QFile::ReadGroup | QFile::ReadOther), 0);
}
