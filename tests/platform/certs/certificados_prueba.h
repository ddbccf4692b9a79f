#pragma once
// Certificates made for a test with OpenSSL: a certification authority of its own that issues
// server and client certificates, and PKCS#12 files of them.

#include <memory>
#include <string>

#include <QByteArray>
#include <QString>

struct CertificadoPrueba
{
    std::string clavePem;        // the private key, unencrypted: test material only
    std::string certificadoPem;
};

class AutoridadPrueba
{
public:
    AutoridadPrueba();
    ~AutoridadPrueba();

    const std::string &CertificadoPem() const;
    // A certificate of common name `cn` valid from `desdeDias` to `hastaDias` days from now
    // (negative: in the past). A server's names 127.0.0.1 and localhost. Its key is EC P-256, or RSA
    // of 2048 bits when asked.
    CertificadoPrueba Emite(const QString &cn, int desdeDias = -1, int hastaDias = 365, bool servidor = false,
                            bool rsa = false) const;
    // A server's certificate for the subject alternative names `nombres` ("DNS:otro.test"); a null
    // `nombres` makes a client's.
    CertificadoPrueba EmiteServidor(const QString &cn, const char *nombres, int desdeDias = -1, int hastaDias = 365,
                                    bool rsa = false) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The certificate and its key as a PKCS#12 under `clave`; `heredado` encrypts with RC2 and 3DES as
// older systems export them, else with AES.
QByteArray Pkcs12Prueba(const CertificadoPrueba &certificado, const std::string &clave, bool heredado = false);
// Writes `bytes` to `fichero`; false when it cannot.
bool EscribeFichero(const QString &fichero, const QByteArray &bytes);
