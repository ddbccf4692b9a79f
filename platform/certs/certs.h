#pragma once
// The user's personal certificates: PKCS#12 files in a folder of the user's own, each encrypted
// under a random password that the desktop's secret service keeps (the keyring the desktop unlocks
// at login). Nothing secret is written in the clear: neither a private key nor a password.

#include <string>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "certs/error.h"

namespace certs {

// A certificate of the store with its private key, loaded in memory for one use.
class Certificate
{
public:
    Certificate(QString displayName, QDateTime notAfter, std::string pkcs12, std::string password);
    Certificate(Certificate &&) noexcept;
    Certificate &operator=(Certificate &&) noexcept;
    Certificate(const Certificate &) = delete;
    Certificate &operator=(const Certificate &) = delete;
    ~Certificate();              // wipes the key material

    const QString &DisplayName() const { return displayName_; }
    const QDateTime &NotAfter() const { return notAfter_; }
    // The PKCS#12 (DER) and the password that opens it, for the TLS layer: kept in memory only.
    const std::string &Pkcs12() const { return pkcs12_; }
    const std::string &Password() const { return password_; }

private:
    QString displayName_;
    QDateTime notAfter_;
    std::string pkcs12_;
    std::string password_;
};

// A folder of certificates. Each entry is "<sha-1 of the certificate>.p12" (the certificate, its
// chain and its key, re-encrypted with AES under a random password held by the secret service) and
// "<sha-1>.pem" (the certificate alone, public, so that listing needs no secret).
class Store
{
public:
    // $XDG_DATA_HOME/quorvante/certificados (~/.local/share/quorvante/certificados).
    static QString DefaultFolder();
    explicit Store(QString folder = DefaultFolder());

    const QString &Folder() const { return folder_; }
    // The display name of every certificate (the subject's common name, else its organisational
    // unit, organisation or e-mail address), ordered by name; expired ones included.
    QStringList DisplayNames() const;
    // Takes a PKCS#12 file and its password into the store; returns the certificate's display
    // name. Refuses, changing nothing, a file that is not PKCS#12, a wrong password, a file
    // without a private key that matches its certificate, and a certificate that has expired or
    // is not valid yet. The same certificate imported again replaces its entry.
    QString Import(const QString &fileName, const QString &password);
    // The certificate of that display name with a usable private key: among several of that name
    // (a renewed certificate keeps its name), the valid one that lasts longest. Throws Error when
    // there is none, when each has expired, or when its key cannot be opened.
    Certificate LoadByCommonName(const QString &name) const;

private:
    QString folder_;
};

} // namespace certs
