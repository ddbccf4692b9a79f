#include "invoicing/conexionAeat.h"

#include "certs/certs.h"
#include "core/arranque/instalacion.h"
#include "core/comun/errores.h"
#include "core/comun/umensajes.h"
#include "net/http.h"

bool PreparaConexionAeat(net::Http &http, const QString &certificado)
{
    if (!certificado.isEmpty()) {
        try {
            http.SetSslClientCert(certs::Store().LoadByCommonName(certificado));
        } catch (const certs::Error &error) {
            MostrarMensaje(TextoError(error), 1, 4);
            return false;
        }
    }
    http.SetCaFile(Instalacion.certificadosRaiz);
    http.ClearHeaders();
    http.SetRequestHeader(QStringLiteral("Content-Type"), QStringLiteral("text/xml"));
    http.SetRequestHeader(QStringLiteral("SOAPAction"), QString());
    return true;
}
