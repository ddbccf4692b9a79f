#pragma once
// An HTTPS server of the test's own on 127.0.0.1 (a port the system gives), in a thread: it asks
// for a client certificate of the given authority, refuses a connection without one, records each
// request and answers the one reply it was given.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include <QByteArray>
#include <QString>

struct RespuestaPrueba
{
    int estado = 200;
    QByteArray cuerpo;
    bool callar = false;         // read the request and never answer
    QByteArray cabeceras{};      // further header lines, each ending in "\r\n"
};

struct PeticionPrueba
{
    QByteArray cabeceras;        // request line and headers
    QByteArray cuerpo;
    QString clienteCn;           // the client certificate's common name
};

class ServidorHttpsPrueba
{
public:
    ServidorHttpsPrueba(const std::string &certificadoPem, const std::string &clavePem, const std::string &autoridadPem);
    ~ServidorHttpsPrueba();

    QString Direccion(const QString &ruta = QStringLiteral("/")) const;
    void Responde(RespuestaPrueba respuesta);
    int Peticiones() const { return peticiones_; }
    // Connections whose TLS handshake failed (no client certificate, or an unknown one).
    int Rechazadas() const { return rechazadas_; }
    PeticionPrueba Ultima() const;

private:
    void Atiende();
    void Conversa(int conexion);

    struct ssl_ctx_st *contexto_ = nullptr;
    int escucha_ = -1;
    int puerto_ = 0;
    std::atomic<bool> parar_{false};
    std::atomic<int> peticiones_{0};
    std::atomic<int> rechazadas_{0};
    mutable std::mutex mutex_;
    RespuestaPrueba respuesta_;
    PeticionPrueba ultima_;
    std::thread hilo_;
};
