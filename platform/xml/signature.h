#pragma once
// Enveloped XML signatures in the XAdES-EPES form (XAdES 1.3.2 with an explicit signature policy),
// made and verified with xmlsec1 over OpenSSL. The program builds the signature's template and its
// qualifying properties; xmlsec digests the references and signs. Base64 values carry no line breaks.

#include <string>

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace xml {

struct ParametrosXades
{
    QString idBase;            // the signature's Id; its parts take it with "-SignatureValue", "-KeyInfo"...
    QString idReferencia;      // the Id of the reference to the whole document
    QString politica;          // the signature policy's address
    QString hashPolitica;      // its SHA-256 digest, Base64
    QDateTime momento;         // the signing time
};

// Signs `documento` with the certificate and key of `pkcs12` (DER, opened by `clave`; only its own
// certificate goes into the signature, no chain), the signature the last child of the root element:
// RSA or ECDSA with SHA-256 as the key is, the key's value beside the certificate for RSA keys.
// The signed text, or empty with the reason in `error`.
QByteArray FirmaXades(const QByteArray &documento, const std::string &pkcs12, const std::string &clave,
                      const ParametrosXades &parametros, QString *error);

// Verifies every signature of `firmado` against the certificate it carries, each reference's digest
// included (the certificate's trust is not judged here). False at the first that fails, its reason
// in `error`; false too for a text with no signature.
bool VerificaFirmas(const QByteArray &firmado, QString *error);

} // namespace xml
