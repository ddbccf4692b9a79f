#include "documents/registro.h"

#include <QApplication>
#include <QInputDialog>

#include "core/informes/imprimir.h"
#include "documents/correo/correo.h"
#include "documents/correo/uEnvioRecibos.h"
#include "documents/correo/uMail.h"
#include "masterdata/comun/paginas.h"
#include "receipts/remesas/uRemesa.h"

const std::vector<std::pair<QString, TAccionCinta>> &AccionesDocumentos()
{
    // Each window of the subsystem adds its entry routine here as it is built.
    static const std::vector<std::pair<QString, TAccionCinta>> acciones = {
        {"NuevoCorreo", AccionQueAbre(NuevoCorreo)},
    };
    return acciones;
}

namespace {

// An account's password asked once on a workstation whose secret service does not know it yet.
std::optional<QString> PreguntaContrasena(const TCuentaCorreo &cuenta)
{
    bool ok = false;
    const QString clave = QInputDialog::getText(QApplication::activeWindow(), QStringLiteral("Contraseña de la cuenta"),
                                                QStringLiteral("Contraseña de %1 para %2:").arg(cuenta.usuario, cuenta.servidorSal),
                                                QLineEdit::Password, {}, &ok);
    if (!ok || clave.isEmpty())
        return std::nullopt;
    return clave;
}

void RegistraCorreo()
{
    EstablecePideContrasena(PreguntaContrasena);
    RegistraServicio(ServicioCorreoADestinatario, &CorreoADestinatario);
    RegistraServicio(ServicioCorreoConAdjunto, &CorreoConAdjunto);
    RegistraServicio(ServicioEnviaRecibosMail, &EnviaRecibosMail);
}

} // namespace

void RegistraDocumentos()
{
    for (const auto &[nombre, accion] : AccionesDocumentos())
        RegistraAccionCinta(nombre, accion);
    RegistraCorreo();
}
