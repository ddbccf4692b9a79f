#include "certs/keyring.h"

#include <libsecret/secret.h>

#include <stdexcept>

namespace certs::keyring {

namespace {

const SecretSchema *Schema()
{
    static const SecretSchema schema = {
        "es.quorvante.Certificado",
        SECRET_SCHEMA_NONE,
        {{"huella", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

void Check(GError *error)
{
    if (!error)
        return;
    const std::string message = error->message ? error->message : "error desconocido";
    g_error_free(error);
    throw std::runtime_error(message);
}

} // namespace

void Store(const std::string &fingerprint, const std::string &label, const std::string &password)
{
    GError *error = nullptr;
    secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), password.c_str(), nullptr,
                               &error, "huella", fingerprint.c_str(), nullptr);
    Check(error);
}

std::optional<std::string> Lookup(const std::string &fingerprint)
{
    GError *error = nullptr;
    gchar *password = secret_password_lookup_sync(Schema(), nullptr, &error, "huella", fingerprint.c_str(), nullptr);
    Check(error);
    if (!password)
        return std::nullopt;
    std::string result(password);
    secret_password_free(password);          // wipes it
    return result;
}

void Remove(const std::string &fingerprint)
{
    GError *error = nullptr;
    secret_password_clear_sync(Schema(), nullptr, &error, "huella", fingerprint.c_str(), nullptr);
    Check(error);
}

} // namespace certs::keyring
