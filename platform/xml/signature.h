#pragma once
// Enveloped XML signatures in the XAdES-EPES form (XAdES 1.3.2 with an explicit signature policy),
// made and verified with xmlsec1 over OpenSSL. The program builds the signature's template and its
// qualifying properties; xmlsec digests the references and signs. Base64 values carry no line breaks.

#include <string>

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace xml {

struct XadesParameters
{
    QString baseId;            // the signature's Id; its parts take it with "-SignatureValue", "-KeyInfo"...
    QString referenceId;       // the Id of the reference to the whole document
    QString policy;            // the signature policy's address
    QString policyHash;        // its SHA-256 digest, Base64
    QDateTime signingTime;
};

// Signs `document` with the certificate and key of `pkcs12` (DER, opened by `password`; only its own
// certificate goes into the signature, no chain), the signature the last child of the root element:
// RSA or ECDSA with SHA-256 as the key is, the key's value beside the certificate for RSA keys.
// The signed text, or empty with the reason in `error`.
QByteArray SignXades(const QByteArray &document, const std::string &pkcs12, const std::string &password,
                     const XadesParameters &parameters, QString *error);

// Verifies every signature of `signedText` against the certificate it carries, each reference's digest
// included (the certificate's trust is not judged here). False at the first that fails, its reason
// in `error`; false too for a text with no signature.
bool VerifySignatures(const QByteArray &signedText, QString *error);

} // namespace xml
