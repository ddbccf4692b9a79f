#pragma once
// The user's personal certificates as the windows offer them: listed by display name, and taken
// into the store from a PKCS#12 file.

#include <optional>

#include <QString>
#include <QStringList>

// Clears `lista`, fills it with the display name of every certificate of the user's store, in the
// store's order, and returns how many. A store that cannot be read lists none.
int ListarCertificados(QStringList &lista);

struct TCertificadoImportado
{
    QString nombre;              // the display name, when it was taken
    QString fallo;               // the Spanish reason, when it was not
};
// Takes a PKCS#12 file and its password into the store; the password is not kept.
TCertificadoImportado ImportaCertificado(const QString &fichero, const QString &clave);
