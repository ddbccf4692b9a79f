#pragma once
// The two-line files that keep a choice of certificate: line 1 the position in the list it was
// chosen from, line 2 "CN = " followed by the certificate's display name. The choice is found again
// by the name alone: a position means nothing once certificates are added to the store or leave it.

#include <optional>

#include <QString>
#include <QStringList>

inline constexpr char PrefijoCertificado[] = "CN = ";

// "CN = " + the display name: the text a certificate list shows and the file's line 2 holds.
QString TextoCertificado(const QString &nombre);
// The display name of line 2, every "CN = " removed and trimmed; empty when there is no file.
QString LeeNombreCertificado(const QString &fichero);
// The position in `lista` (texts "CN = name") of the certificate the file names; -1 when there is
// no file, it names none, or that certificate is no longer listed.
int PosicionCertificado(const QString &fichero, const QStringList &lista);
// Rewrites the file whole: `posicion` and `texto`. Returns the Spanish reason when it cannot.
std::optional<QString> EscribeEleccionCertificado(const QString &fichero, int posicion, const QString &texto);
