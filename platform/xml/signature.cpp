#include "xml/signature.h"

#include <cstring>
#include <memory>
#include <mutex>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/core_names.h>
#include <openssl/x509.h>
#include <xmlsec/base64.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/keysmngr.h>
#include <xmlsec/openssl/evp.h>
#include <xmlsec/openssl/x509.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

#include <QCryptographicHash>

namespace xml {

namespace {

constexpr char kDsig[] = "http://www.w3.org/2000/09/xmldsig#";
constexpr char kXades[] = "http://uri.etsi.org/01903/v1.3.2#";
constexpr char kSha256[] = "http://www.w3.org/2001/04/xmlenc#sha256";
constexpr char kSha512[] = "http://www.w3.org/2001/04/xmlenc#sha512";

// xmlsec's last complaint of this thread, as its error callback hands it.
thread_local QString ultimoError;

void RecogeError(const char *file, int line, const char *func, const char *errorObject, const char *errorSubject, int reason,
                 const char *msg)
{
    (void)file, (void)line, (void)errorObject;
    QString texto;
    for (std::size_t i = 0; xmlSecErrorsGetMsg(i); ++i)
        if (xmlSecErrorsGetCode(i) == reason)
            texto = QString::fromUtf8(xmlSecErrorsGetMsg(i));
    if (errorSubject && *errorSubject)
        texto += QStringLiteral(" (%1)").arg(QString::fromUtf8(errorSubject));
    else if (func && *func)
        texto += QStringLiteral(" (%1)").arg(QString::fromUtf8(func));
    if (msg && *msg && std::strcmp(msg, "NULL") != 0)
        texto += QStringLiteral(": %1").arg(QString::fromUtf8(msg));
    // The innermost cause is reported first; keep it.
    if (ultimoError.isEmpty())
        ultimoError = texto.trimmed();
}

bool Inicia(QString *error)
{
    static std::once_flag una;
    static bool hecho = false;
    std::call_once(una, [] {
        xmlInitParser();
        hecho = xmlSecInit() >= 0 && xmlSecCryptoAppInit(nullptr) >= 0 && xmlSecCryptoInit() >= 0;
        xmlSecErrorsSetCallback(RecogeError);
        // One Base64 line for every value: the authorities' readers take no breaks.
        xmlSecBase64SetDefaultLineSize(1 << 24);
    });
    if (!hecho && error)
        *error = QStringLiteral("No se ha podido iniciar la biblioteca de firma XML");
    return hecho;
}

const xmlChar *X(const char *s) { return reinterpret_cast<const xmlChar *>(s); }

struct LiberaDoc { void operator()(xmlDoc *d) const { xmlFreeDoc(d); } };
struct LiberaCtx { void operator()(xmlSecDSigCtx *c) const { xmlSecDSigCtxDestroy(c); } };
struct LiberaMngr { void operator()(xmlSecKeysMngr *m) const { xmlSecKeysMngrDestroy(m); } };
struct LiberaX509 { void operator()(X509 *c) const { X509_free(c); } };
struct LiberaKey { void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); } };

QByteArray Texto(xmlDoc *doc)
{
    xmlChar *salida = nullptr;
    int tamano = 0;
    xmlDocDumpMemoryEnc(doc, &salida, &tamano, "UTF-8");
    QByteArray texto(reinterpret_cast<const char *>(salida), tamano);
    xmlFree(salida);
    return texto;
}

QString Base64(const QByteArray &bytes) { return QString::fromLatin1(bytes.toBase64()); }

// The issuer as RFC 2253 writes it, and the serial number in decimal.
QString Emisor(X509 *cert)
{
    BIO *bio = BIO_new(BIO_s_mem());
    X509_NAME_print_ex(bio, X509_get_issuer_name(cert), 0, XN_FLAG_RFC2253);
    char *datos = nullptr;
    const long n = BIO_get_mem_data(bio, &datos);
    const QString texto = QString::fromUtf8(datos, int(n));
    BIO_free(bio);
    return texto;
}

QString Serie(X509 *cert)
{
    BIGNUM *bn = ASN1_INTEGER_to_BN(X509_get_serialNumber(cert), nullptr);
    char *dec = BN_bn2dec(bn);
    const QString texto = QString::fromLatin1(dec);
    OPENSSL_free(dec);
    BN_free(bn);
    return texto;
}

QByteArray Der(X509 *cert)
{
    unsigned char *der = nullptr;
    const int n = i2d_X509(cert, &der);
    QByteArray bytes(reinterpret_cast<const char *>(der), n > 0 ? n : 0);
    OPENSSL_free(der);
    return bytes;
}

// A number of the key (its modulus, its exponent) as XML signatures write it: its bytes, big-endian.
QByteArray Entero(const EVP_PKEY *clave, const char *parametro)
{
    BIGNUM *bn = nullptr;
    if (EVP_PKEY_get_bn_param(clave, parametro, &bn) != 1)
        return {};
    QByteArray bytes(BN_num_bytes(bn), '\0');
    BN_bn2bin(bn, reinterpret_cast<unsigned char *>(bytes.data()));
    BN_free(bn);
    return bytes;
}

xmlNode *Hijo(xmlNode *padre, xmlNs *ns, const char *nombre, const QString &contenido = {})
{
    return xmlNewTextChild(padre, ns, X(nombre), contenido.isEmpty() ? nullptr : X(contenido.toUtf8().constData()));
}

xmlNode *Digest(xmlNode *padre, xmlNs *ds, const char *algoritmo, const QString &valor)
{
    xmlNode *metodo = Hijo(padre, ds, "DigestMethod");
    xmlNewProp(metodo, X("Algorithm"), X(algoritmo));
    return Hijo(padre, ds, "DigestValue", valor);
}

// The qualifying properties inside the signature's Object.
void Propiedades(xmlNode *objeto, X509 *cert, const ParametrosXades &p)
{
    const QString b = p.idBase;
    xmlNs *xades = xmlNewNs(objeto, X(kXades), X("xades"));
    xmlNode *qp = Hijo(objeto, xades, "QualifyingProperties");
    xmlNs *ds = xmlNewNs(qp, X(kDsig), X("ds"));
    xmlNewProp(qp, X("Id"), X((b + QStringLiteral("-QualifyingProperties")).toUtf8().constData()));
    xmlNewProp(qp, X("Target"), X((u'#' + b + QStringLiteral("-Signature")).toUtf8().constData()));
    xmlNode *sp = Hijo(qp, xades, "SignedProperties");
    xmlNewProp(sp, X("Id"), X((b + QStringLiteral("-SignedProperties")).toUtf8().constData()));
    xmlNode *ssp = Hijo(sp, xades, "SignedSignatureProperties");
    Hijo(ssp, xades, "SigningTime", p.momento.toOffsetFromUtc(p.momento.offsetFromUtc()).toString(Qt::ISODate));
    xmlNode *certNode = Hijo(Hijo(ssp, xades, "SigningCertificate"), xades, "Cert");
    Digest(Hijo(certNode, xades, "CertDigest"), ds, kSha512,
           Base64(QCryptographicHash::hash(Der(cert), QCryptographicHash::Sha512)));
    xmlNode *serie = Hijo(certNode, xades, "IssuerSerial");
    Hijo(serie, ds, "X509IssuerName", Emisor(cert));
    Hijo(serie, ds, "X509SerialNumber", Serie(cert));
    xmlNode *politica = Hijo(Hijo(ssp, xades, "SignaturePolicyIdentifier"), xades, "SignaturePolicyId");
    xmlNode *id = Hijo(politica, xades, "SigPolicyId");
    Hijo(id, xades, "Identifier", p.politica);
    Hijo(id, xades, "Description");
    Digest(Hijo(politica, xades, "SigPolicyHash"), ds, kSha256, p.hashPolitica);
    Hijo(Hijo(Hijo(politica, xades, "SigPolicyQualifiers"), xades, "SigPolicyQualifier"), xades, "SPURI", p.politica);
    xmlNode *formato = Hijo(Hijo(sp, xades, "SignedDataObjectProperties"), xades, "DataObjectFormat");
    xmlNewProp(formato, X("ObjectReference"), X((u'#' + p.idReferencia).toUtf8().constData()));
    Hijo(formato, xades, "Description");
    xmlNode *oid = Hijo(formato, xades, "ObjectIdentifier");
    xmlNode *identificador = Hijo(oid, xades, "Identifier", QStringLiteral("urn:oid:1.2.840.10003.5.109.10"));
    xmlNewProp(identificador, X("Qualifier"), X("OIDAsURN"));
    Hijo(oid, xades, "Description");
    Hijo(formato, xades, "MimeType", QStringLiteral("text/xml"));
    Hijo(formato, xades, "Encoding");
}

// Every element's Id attribute known as an ID, so that "#id" references find it.
void MarcaIds(xmlDoc *doc)
{
    static const xmlChar *ids[] = {X("Id"), nullptr};
    xmlSecAddIDs(doc, xmlDocGetRootElement(doc), ids);
}

QString Fallo(const QString &que)
{
    return ultimoError.isEmpty() ? que : que + QStringLiteral(": ") + ultimoError;
}

} // namespace

QByteArray FirmaXades(const QByteArray &documento, const std::string &pkcs12, const std::string &clave,
                      const ParametrosXades &p, QString *error)
{
    QString sinError;
    QString &fallo = error ? *error : sinError;
    if (!Inicia(&fallo))
        return {};
    ultimoError.clear();

    // The certificate and its key, out of the PKCS#12: only the certificate itself goes in.
    const unsigned char *datos = reinterpret_cast<const unsigned char *>(pkcs12.data());
    PKCS12 *p12 = d2i_PKCS12(nullptr, &datos, long(pkcs12.size()));
    EVP_PKEY *clavePrivada = nullptr;
    X509 *certificado = nullptr;
    const bool abierto = p12 && PKCS12_parse(p12, clave.c_str(), &clavePrivada, &certificado, nullptr) == 1;
    PKCS12_free(p12);
    std::unique_ptr<EVP_PKEY, LiberaKey> guardaClave(clavePrivada);
    std::unique_ptr<X509, LiberaX509> guardaCert(certificado);
    if (!abierto || !clavePrivada || !certificado) {
        fallo = QStringLiteral("El certificado no tiene una clave privada accesible");
        return {};
    }

    std::unique_ptr<xmlDoc, LiberaDoc> doc(xmlReadMemory(documento.constData(), int(documento.size()), nullptr, "UTF-8", XML_PARSE_NONET));
    xmlNode *raiz = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!raiz) {
        fallo = QStringLiteral("El documento a firmar no es XML válido");
        return {};
    }
    const QByteArray b = p.idBase.toUtf8();
    // The certificate key's own algorithm, with SHA-256.
    const xmlSecTransformId metodo = EVP_PKEY_base_id(clavePrivada) == EVP_PKEY_EC ? xmlSecTransformEcdsaSha256Id
                                                                                   : xmlSecTransformRsaSha256Id;
    xmlNode *firma = xmlSecTmplSignatureCreateNsPref(doc.get(), xmlSecTransformInclC14NId, metodo,
                                                     X((b + "-Signature").constData()), X("ds"));
    xmlAddChild(raiz, firma);
    xmlNode *todo = xmlSecTmplSignatureAddReference(firma, xmlSecTransformSha512Id, X(p.idReferencia.toUtf8().constData()),
                                                    X(""), X("http://www.w3.org/2000/09/xmldsig#Object"));
    // The signature itself is left out of what the first reference digests.
    xmlNode *xpath = xmlSecTmplReferenceAddTransform(todo, xmlSecTransformXPathId);
    const xmlChar *espacios[] = {X("ds"), X(kDsig), nullptr};
    xmlSecTmplTransformAddXPath(xpath, X("not(ancestor-or-self::ds:Signature)"), espacios);
    xmlSecTmplReferenceAddTransform(todo, xmlSecTransformInclC14NId);
    xmlSecTmplSignatureAddReference(firma, xmlSecTransformSha512Id, nullptr, X(("#" + b + "-SignedProperties").constData()),
                                    X("http://uri.etsi.org/01903#SignedProperties"));
    xmlSecTmplSignatureAddReference(firma, xmlSecTransformSha512Id, nullptr, X(("#" + b + "-KeyInfo").constData()), nullptr);
    xmlNode *valor = xmlSecFindNode(firma, xmlSecNodeSignatureValue, xmlSecDSigNs);
    xmlNewProp(valor, X("Id"), X((b + "-SignatureValue").constData()));
    xmlNode *keyInfo = xmlSecTmplSignatureEnsureKeyInfo(firma, X((b + "-KeyInfo").constData()));
    // The key information is the program's own, every value one Base64 line: the certificate, and
    // the public key's value for an RSA key (an EC key is told by its certificate alone).
    xmlNs *ds = xmlSearchNsByHref(doc.get(), firma, X(kDsig));
    Hijo(Hijo(keyInfo, ds, "X509Data"), ds, "X509Certificate", Base64(Der(certificado)));
    if (metodo == xmlSecTransformRsaSha256Id) {
        xmlNode *valorRsa = Hijo(Hijo(keyInfo, ds, "KeyValue"), ds, "RSAKeyValue");
        Hijo(valorRsa, ds, "Modulus", Base64(Entero(clavePrivada, OSSL_PKEY_PARAM_RSA_N)));
        Hijo(valorRsa, ds, "Exponent", Base64(Entero(clavePrivada, OSSL_PKEY_PARAM_RSA_E)));
    }
    Propiedades(xmlSecTmplSignatureAddObject(firma, nullptr, nullptr, nullptr), certificado, p);
    MarcaIds(doc.get());

    std::unique_ptr<xmlSecDSigCtx, LiberaCtx> ctx(xmlSecDSigCtxCreate(nullptr));
    xmlSecKeyData *datosClave = xmlSecOpenSSLEvpKeyAdopt(guardaClave.get());
    if (!ctx || !datosClave) {
        fallo = Fallo(QStringLiteral("No se ha podido preparar la firma"));
        return {};
    }
    guardaClave.release();    // the key data owns it now
    ctx->signKey = xmlSecKeyCreate();
    xmlSecKeyData *x509 = xmlSecKeyDataCreate(xmlSecOpenSSLKeyDataX509Id);
    if (!ctx->signKey || xmlSecKeySetValue(ctx->signKey, datosClave) < 0 || !x509 ||
        xmlSecOpenSSLKeyDataX509AdoptKeyCert(x509, X509_dup(certificado)) < 0 || xmlSecKeyAdoptData(ctx->signKey, x509) < 0) {
        fallo = Fallo(QStringLiteral("No se ha podido preparar la clave del certificado"));
        return {};
    }
    // xmlsec writes none of the key information (it would break its values into lines): only a key
    // name would be written, and the template has none.
    xmlSecPtrListAdd(&ctx->keyInfoWriteCtx.enabledKeyData, const_cast<void *>(static_cast<const void *>(xmlSecKeyDataNameId)));
    if (xmlSecDSigCtxSign(ctx.get(), firma) < 0) {
        fallo = Fallo(QStringLiteral("No se ha podido firmar el documento"));
        return {};
    }
    return Texto(doc.get());
}

bool VerificaFirmas(const QByteArray &firmado, QString *error)
{
    QString sinError;
    QString &fallo = error ? *error : sinError;
    if (!Inicia(&fallo))
        return false;
    ultimoError.clear();
    std::unique_ptr<xmlDoc, LiberaDoc> doc(xmlReadMemory(firmado.constData(), int(firmado.size()), nullptr, "UTF-8", XML_PARSE_NONET));
    if (!doc || !xmlDocGetRootElement(doc.get())) {
        fallo = QStringLiteral("El documento firmado no es XML válido");
        return false;
    }
    MarcaIds(doc.get());
    std::unique_ptr<xmlSecKeysMngr, LiberaMngr> gestor(xmlSecKeysMngrCreate());
    if (!gestor || xmlSecCryptoAppDefaultKeysMngrInit(gestor.get()) < 0) {
        fallo = Fallo(QStringLiteral("No se ha podido preparar la verificación"));
        return false;
    }
    int firmas = 0;
    for (xmlNode *n = xmlSecFindNode(xmlDocGetRootElement(doc.get()), xmlSecNodeSignature, xmlSecDSigNs); n;) {
        ++firmas;
        std::unique_ptr<xmlSecDSigCtx, LiberaCtx> ctx(xmlSecDSigCtxCreate(gestor.get()));
        ctx->keyInfoReadCtx.flags |= XMLSEC_KEYINFO_FLAGS_X509DATA_DONT_VERIFY_CERTS;
        if (xmlSecDSigCtxVerify(ctx.get(), n) < 0 || ctx->status != xmlSecDSigStatusSucceeded) {
            fallo = Fallo(QStringLiteral("La firma %1 del documento no es válida").arg(firmas));
            return false;
        }
        // The next signature after this one, in document order.
        xmlNode *siguiente = nullptr;
        for (xmlNode *s = n->next; s && !siguiente; s = s->next)
            if (s->type == XML_ELEMENT_NODE)
                siguiente = xmlSecCheckNodeName(s, xmlSecNodeSignature, xmlSecDSigNs) ? s
                                                                                     : xmlSecFindNode(s, xmlSecNodeSignature, xmlSecDSigNs);
        n = siguiente;
    }
    if (firmas == 0) {
        fallo = QStringLiteral("El documento no lleva ninguna firma");
        return false;
    }
    return true;
}

} // namespace xml
