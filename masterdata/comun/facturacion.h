#pragma once
// What the registers (owners, tenants) use of invoicing, which builds above them: services that
// invoicing registers at start-up (RegistraFacturacion). While one is not registered, what needs it
// is off.

#include <QString>
#include <QStringList>

#include "core/base/servicios.h"

class QWidget;

// The display names of the user's certificates, in the store's order; returns how many.
inline constexpr TServicio<int(QStringList &lista)> ServicioListarCertificados{"ListarCertificados"};
// The tax agency's identification check: on an answer its result ("identificado" in lower case is a
// match) and the registered name; both empty on a failure, already told to the user.
inline constexpr TServicio<void(const QString &nif, const QString &nombre, QString &resultado, QString &nombreRegistrado)>
    ServicioConsultarNifAeat{"ConsultarNifAeat"};
// The file dialog and the password that take a certificate file into the user's store: the display
// name of the certificate taken, empty when the user gave up or the file was refused (told).
inline constexpr TServicio<QString(QWidget *padre)> ServicioImportaCertificado{"ImportaCertificado"};
// The dialog that chooses the certificate for those checks.
inline constexpr TServicio<void()> ServicioConfiguraCertificado{"ConfiguraCertificado"};
// The owner's certificate choice file: the position in `lista` (texts "CN = name") of the
// certificate it names, found by that name; -1 when none.
inline constexpr TServicio<int(int codigoPropietario, const QStringList &lista)> ServicioPosicionCertificadoPropietario{
    "PosicionCertificadoPropietario"};
// Rewrites the owner's file with the position and the text chosen (-1 and empty for none), making
// its folder first; the Spanish reason when it cannot, else empty.
inline constexpr TServicio<QString(int codigoPropietario, int posicion, const QString &texto)>
    ServicioGrabaCertificadoPropietario{"GrabaCertificadoPropietario"};
// The editor of an owner's TicketBAI settings, modal.
inline constexpr TServicio<void(int codigoPropietario, QWidget *padre)> ServicioAjustesTicketBai{"AjustesTicketBai"};

// The name the identification check compares: the agency registers a natural person as surnames
// and name, so a person ("Física", or no kind) sends both; a company its name.
inline QString NombreConsultaNif(const QString &persona, const QString &apellidos, const QString &nombre)
{
    if (persona.trimmed() == QStringLiteral("Jurídica"))
        return nombre.trimmed();
    return (apellidos.trimmed() + QLatin1Char(' ') + nombre.trimmed()).trimmed();
}
