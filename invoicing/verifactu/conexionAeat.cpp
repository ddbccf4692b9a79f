#include "invoicing/verifactu/conexionAeat.h"

#include "certs/certs.h"
#include "core/arranque/instalacion.h"
#include "core/comun/errores.h"
#include "net/http.h"

std::optional<QString> PreparaConexionAeat(net::Http &http, const QString &certificado)
{
    if (!certificado.isEmpty()) {
        try {
            http.SetSslClientCert(certs::Store().LoadByCommonName(certificado));
        } catch (const certs::Error &error) {
            return TextoError(error);
        }
    }
    http.SetCaFile(Instalacion.certificadosRaiz);
    http.ClearHeaders();
    http.SetRequestHeader(QStringLiteral("Content-Type"), QStringLiteral("text/xml"));
    http.SetRequestHeader(QStringLiteral("SOAPAction"), QString());
    return std::nullopt;
}
