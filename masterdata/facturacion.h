#pragma once
// What the registers (owners, tenants) use of invoicing, which builds above them: hooks that
// invoicing fills at start-up (RegistraFacturacion). A hook left empty is a service not linked in.

#include <functional>

#include <QString>
#include <QStringList>

struct TServiciosFacturacion
{
    // The display names of the user's certificates, in the store's order; returns how many.
    std::function<int(QStringList &lista)> ListarCertificados;
    // The tax agency's identification check: on an answer its result ("identificado" in lower case
    // is a match) and the registered name; both empty on a failure, already told to the user.
    std::function<void(const QString &nif, const QString &nombre, QString &resultado, QString &nombreRegistrado)>
        ConsultarNifAeat;
    // The dialog that chooses the certificate for those checks.
    std::function<void()> ConfiguraCertificado;
    // The owner's certificate choice file: the position in `lista` (texts "CN = name") of the
    // certificate it names, found by that name; -1 when none.
    std::function<int(int codigoPropietario, const QStringList &lista)> PosicionCertificadoPropietario;
    // Rewrites the owner's file with the position and the text chosen (-1 and empty for none),
    // making its folder first; the Spanish reason when it cannot, else empty.
    std::function<QString(int codigoPropietario, int posicion, const QString &texto)> GrabaCertificadoPropietario;
};

inline TServiciosFacturacion ServiciosFacturacion;

// The name the identification check compares: the agency registers a natural person as surnames
// and name, so a person ("Física", or no kind) sends both; a company its name.
inline QString NombreConsultaNif(const QString &persona, const QString &apellidos, const QString &nombre)
{
    if (persona.trimmed() == QStringLiteral("Jurídica"))
        return nombre.trimmed();
    return (apellidos.trimmed() + QLatin1Char(' ') + nombre.trimmed()).trimmed();
}
