#include "certificados_prueba.h"

#include <stdexcept>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509v3.h>

#include <QFile>

namespace {

std::string Pem(int (*escribe)(BIO *, const void *), const void *objeto)
{
    BIO *bio = BIO_new(BIO_s_mem());
    escribe(bio, objeto);
    char *datos = nullptr;
    const long largo = BIO_get_mem_data(bio, &datos);
    std::string texto(datos, size_t(largo));
    BIO_free(bio);
    return texto;
}

std::string PemClave(EVP_PKEY *clave)
{
    return Pem([](BIO *b, const void *k) {
        return PEM_write_bio_PrivateKey(b, static_cast<EVP_PKEY *>(const_cast<void *>(k)), nullptr, nullptr, 0, nullptr, nullptr);
    }, clave);
}

std::string PemCertificado(X509 *certificado)
{
    return Pem([](BIO *b, const void *c) { return PEM_write_bio_X509(b, static_cast<X509 *>(const_cast<void *>(c))); },
               certificado);
}

void Extension(X509 *certificado, X509 *emisor, int nid, const char *valor)
{
    X509V3_CTX contexto;
    X509V3_set_ctx(&contexto, emisor, certificado, nullptr, nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &contexto, nid, valor);
    X509_add_ext(certificado, extension, -1);
    X509_EXTENSION_free(extension);
}

X509 *Certificado(const QString &cn, EVP_PKEY *clave, int desdeDias, int hastaDias)
{
    static long serie = 1;
    X509 *certificado = X509_new();
    X509_set_version(certificado, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificado), ++serie);
    X509_gmtime_adj(X509_getm_notBefore(certificado), long(desdeDias) * 86400);
    X509_gmtime_adj(X509_getm_notAfter(certificado), long(hastaDias) * 86400);
    X509_set_pubkey(certificado, clave);
    const QByteArray nombre = cn.toUtf8();
    X509_NAME *sujeto = X509_get_subject_name(certificado);
    X509_NAME_add_entry_by_txt(sujeto, "C", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>("ES"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(sujeto, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>(nombre.constData()), -1,
                               -1, 0);
    return certificado;
}

X509 *LeeCertificado(const std::string &pem)
{
    BIO *bio = BIO_new_mem_buf(pem.data(), int(pem.size()));
    X509 *certificado = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    return certificado;
}

EVP_PKEY *LeeClave(const std::string &pem)
{
    BIO *bio = BIO_new_mem_buf(pem.data(), int(pem.size()));
    EVP_PKEY *clave = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    return clave;
}

} // namespace

struct AutoridadPrueba::Impl
{
    EVP_PKEY *clave = nullptr;
    X509 *certificado = nullptr;
    std::string pem;
};

AutoridadPrueba::AutoridadPrueba() : d(std::make_unique<Impl>())
{
    d->clave = EVP_EC_gen("P-256");
    d->certificado = Certificado(QStringLiteral("AUTORIDAD DE PRUEBA"), d->clave, -1, 3650);
    X509_set_issuer_name(d->certificado, X509_get_subject_name(d->certificado));
    Extension(d->certificado, d->certificado, NID_basic_constraints, "critical,CA:TRUE");
    Extension(d->certificado, d->certificado, NID_key_usage, "critical,keyCertSign,cRLSign");
    Extension(d->certificado, d->certificado, NID_subject_key_identifier, "hash");
    X509_sign(d->certificado, d->clave, EVP_sha256());
    d->pem = PemCertificado(d->certificado);
}

AutoridadPrueba::~AutoridadPrueba()
{
    X509_free(d->certificado);
    EVP_PKEY_free(d->clave);
}

const std::string &AutoridadPrueba::CertificadoPem() const { return d->pem; }

CertificadoPrueba AutoridadPrueba::Emite(const QString &cn, int desdeDias, int hastaDias, bool servidor, bool rsa) const
{
    return EmiteServidor(cn, servidor ? "IP:127.0.0.1,DNS:localhost" : nullptr, desdeDias, hastaDias, rsa);
}

CertificadoPrueba AutoridadPrueba::EmiteServidor(const QString &cn, const char *nombres, int desdeDias, int hastaDias,
                                                 bool rsa) const
{
    const bool servidor = nombres != nullptr;
    EVP_PKEY *clave = rsa ? EVP_RSA_gen(2048) : EVP_EC_gen("P-256");
    X509 *certificado = Certificado(cn, clave, desdeDias, hastaDias);
    X509_set_issuer_name(certificado, X509_get_subject_name(d->certificado));
    Extension(certificado, d->certificado, NID_basic_constraints, "CA:FALSE");
    Extension(certificado, d->certificado, NID_authority_key_identifier, "keyid");
    Extension(certificado, d->certificado, NID_ext_key_usage, servidor ? "serverAuth" : "clientAuth");
    if (servidor)
        Extension(certificado, d->certificado, NID_subject_alt_name, nombres);
    X509_sign(certificado, d->clave, EVP_sha256());
    CertificadoPrueba resultado{PemClave(clave), PemCertificado(certificado)};
    X509_free(certificado);
    EVP_PKEY_free(clave);
    return resultado;
}

QByteArray Pkcs12Prueba(const CertificadoPrueba &certificado, const std::string &clave, bool heredado)
{
    static OSSL_PROVIDER *legado = OSSL_PROVIDER_load(nullptr, "legacy");
    static OSSL_PROVIDER *base = OSSL_PROVIDER_load(nullptr, "default");
    (void)legado;
    (void)base;
    X509 *x509 = LeeCertificado(certificado.certificadoPem);
    EVP_PKEY *privada = LeeClave(certificado.clavePem);
    const int cifrado = heredado ? NID_pbe_WithSHA1And3_Key_TripleDES_CBC : NID_aes_256_cbc;
    const int cifradoCertificado = heredado ? NID_pbe_WithSHA1And40BitRC2_CBC : NID_aes_256_cbc;
    PKCS12 *p12 = PKCS12_create(clave.c_str(), "prueba", privada, x509, nullptr, cifrado, cifradoCertificado, 2048, 2048, 0);
    if (!p12)
        throw std::runtime_error("PKCS12_create");
    unsigned char *der = nullptr;
    const int largo = i2d_PKCS12(p12, &der);
    QByteArray bytes(reinterpret_cast<const char *>(der), largo);
    OPENSSL_free(der);
    PKCS12_free(p12);
    EVP_PKEY_free(privada);
    X509_free(x509);
    return bytes;
}

bool EscribeFichero(const QString &fichero, const QByteArray &bytes)
{
    QFile f(fichero);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
