#include "servidor_https.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace {

X509 *Certificado(const std::string &pem)
{
    BIO *bio = BIO_new_mem_buf(pem.data(), int(pem.size()));
    X509 *x = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    return x;
}

QString NombreComun(X509 *certificado)
{
    char texto[256] = {};
    X509_NAME_get_text_by_NID(X509_get_subject_name(certificado), NID_commonName, texto, sizeof texto);
    return QString::fromUtf8(texto);
}

} // namespace

ServidorHttpsPrueba::ServidorHttpsPrueba(const std::string &certificadoPem, const std::string &clavePem,
                                         const std::string &autoridadPem)
{
    contexto_ = SSL_CTX_new(TLS_server_method());
    X509 *propio = Certificado(certificadoPem);
    SSL_CTX_use_certificate(contexto_, propio);
    X509_free(propio);
    BIO *bio = BIO_new_mem_buf(clavePem.data(), int(clavePem.size()));
    EVP_PKEY *clave = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    SSL_CTX_use_PrivateKey(contexto_, clave);
    EVP_PKEY_free(clave);
    X509 *autoridad = Certificado(autoridadPem);
    X509_STORE_add_cert(SSL_CTX_get_cert_store(contexto_), autoridad);
    SSL_CTX_add_client_CA(contexto_, autoridad);
    X509_free(autoridad);
    SSL_CTX_set_verify(contexto_, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);

    escucha_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in direccion{};
    direccion.sin_family = AF_INET;
    direccion.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    direccion.sin_port = 0;
    if (bind(escucha_, reinterpret_cast<sockaddr *>(&direccion), sizeof direccion) != 0 || listen(escucha_, 8) != 0)
        throw std::runtime_error("no se puede escuchar en 127.0.0.1");
    socklen_t largo = sizeof direccion;
    getsockname(escucha_, reinterpret_cast<sockaddr *>(&direccion), &largo);
    puerto_ = ntohs(direccion.sin_port);
    hilo_ = std::thread([this] { Atiende(); });
}

ServidorHttpsPrueba::~ServidorHttpsPrueba()
{
    parar_ = true;
    hilo_.join();
    close(escucha_);
    SSL_CTX_free(contexto_);
}

QString ServidorHttpsPrueba::Direccion(const QString &ruta) const
{
    return QStringLiteral("https://127.0.0.1:%1%2").arg(puerto_).arg(ruta);
}

void ServidorHttpsPrueba::Responde(RespuestaPrueba respuesta)
{
    std::lock_guard bloqueo(mutex_);
    respuesta_ = std::move(respuesta);
}

PeticionPrueba ServidorHttpsPrueba::Ultima() const
{
    std::lock_guard bloqueo(mutex_);
    return ultima_;
}

void ServidorHttpsPrueba::Atiende()
{
    // Bounded: the loop looks at the stop flag every 100 ms and serves one connection at a time.
    while (!parar_) {
        pollfd espera{escucha_, POLLIN, 0};
        if (poll(&espera, 1, 100) <= 0)
            continue;
        const int conexion = accept(escucha_, nullptr, nullptr);
        if (conexion < 0)
            continue;
        timeval limite{5, 0};
        setsockopt(conexion, SOL_SOCKET, SO_RCVTIMEO, &limite, sizeof limite);
        Conversa(conexion);
        close(conexion);
    }
}

void ServidorHttpsPrueba::Conversa(int conexion)
{
    SSL *ssl = SSL_new(contexto_);
    SSL_set_fd(ssl, conexion);
    if (SSL_accept(ssl) != 1) {
        ++rechazadas_;
        ERR_clear_error();
        SSL_free(ssl);
        return;
    }
    PeticionPrueba peticion;
    if (X509 *cliente = SSL_get1_peer_certificate(ssl)) {
        peticion.clienteCn = NombreComun(cliente);
        X509_free(cliente);
    }
    QByteArray leido;
    char bloque[4096];
    qsizetype finCabeceras = -1;
    qsizetype largo = 0;
    while (true) {
        if (finCabeceras < 0 && (finCabeceras = leido.indexOf("\r\n\r\n")) >= 0) {
            const QByteArray cabeceras = leido.left(finCabeceras).toLower();
            const qsizetype campo = cabeceras.indexOf("content-length:");
            if (campo >= 0)
                largo = cabeceras.mid(campo + 15, cabeceras.indexOf('\r', campo) - campo - 15).trimmed().toLongLong();
        }
        if (finCabeceras >= 0 && leido.size() >= finCabeceras + 4 + largo)
            break;
        // A TLS 1.3 client learns only here that its certificate was refused.
        const int n = SSL_read(ssl, bloque, sizeof bloque);
        if (n <= 0)
            break;
        leido.append(bloque, n);
    }
    if (finCabeceras < 0) {
        ++rechazadas_;
        ERR_clear_error();
        SSL_free(ssl);
        return;
    }
    peticion.cabeceras = leido.left(finCabeceras);
    peticion.cuerpo = leido.mid(finCabeceras + 4);
    RespuestaPrueba respuesta;
    {
        std::lock_guard bloqueo(mutex_);
        ultima_ = peticion;
        respuesta = respuesta_;
    }
    ++peticiones_;
    if (respuesta.callar) {
        const auto hasta = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!parar_ && std::chrono::steady_clock::now() < hasta)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } else {
        const QByteArray texto = QByteArray("HTTP/1.1 ") + QByteArray::number(respuesta.estado) +
                                 " Respuesta\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
                                 QByteArray::number(respuesta.cuerpo.size()) + "\r\n" + respuesta.cabeceras + "Connection: close\r\n\r\n" +
                                 respuesta.cuerpo;
        SSL_write(ssl, texto.constData(), int(texto.size()));
        SSL_shutdown(ssl);
    }
    SSL_free(ssl);
}
