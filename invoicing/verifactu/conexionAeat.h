#pragma once
// The HTTPS connection to a service of the tax agency, as every request to it is prepared.

#include <optional>

#include <QString>

namespace net { class Http; }

// What the user is told when the agency refuses the certificate a request came with.
inline constexpr char TextoCertificadoIncorrecto[] =
    "El certificado seleccionado es incorrecto , debe seleccionar un certificado válido para el emisor de la factura";

// The certificate of that name as client certificate, the roots of the agency's server and the SOAP
// headers. Without a name the request goes out without a certificate and the agency refuses it; a
// named one that cannot be used (gone from the store, expired) is found here, before any request:
// the result is then why, for the caller to tell.
std::optional<QString> PreparaConexionAeat(net::Http &http, const QString &certificado);
