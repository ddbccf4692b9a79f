#pragma once
// The OpenSSL work of the store: reading a PKCS#12 and its certificate, and writing it again under
// a password of the store's own. Only this file's source includes OpenSSL.

#include <optional>
#include <string>

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace certs::detail {

struct CertificateInfo
{
    QString displayName;
    QString fingerprint;         // SHA-1 of the DER certificate, lower-case hexadecimal
    QDateTime notBefore;
    QDateTime notAfter;
};

struct Opened
{
    CertificateInfo info;
    std::string pkcs12;          // DER, encrypted under `password`
    std::string password;
    QByteArray certificatePem;
};

// Opens `der` with `password` and encrypts it again (AES-256, PBKDF2, SHA-256 MAC) under a new
// random password. Throws Error with the Spanish reason: not PKCS#12, wrong password, no key, or a
// key that does not belong to the certificate.
Opened Reencrypt(const QByteArray &der, const std::string &password);
// Checks that `der` opens with `password` and holds a key of its certificate (throws Error).
void CheckOpens(const std::string &der, const std::string &password, const QString &displayName);
// The certificate of a PEM file of the store; nothing when it cannot be read.
std::optional<CertificateInfo> ReadCertificatePem(const QByteArray &pem);
// Overwrites a secret before its memory is given back.
void Wipe(std::string &secret);

} // namespace certs::detail
