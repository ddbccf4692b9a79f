#include "invoicing/verifactu/certificados.h"

#include "certs/certs.h"
#include "core/comun/errores.h"

int ListarCertificados(QStringList &lista)
{
    lista = certs::Store().DisplayNames();
    return int(lista.size());
}

TCertificadoImportado ImportaCertificado(const QString &fichero, const QString &clave)
{
    try {
        return {certs::Store().Import(fichero, clave), {}};
    } catch (const certs::Error &error) {
        return {{}, TextoError(error)};
    }
}
