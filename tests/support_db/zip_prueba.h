#pragma once
// Reads the parts of a zip container (.xlsx, .docx) through libzip, as the program writes them.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pruebas {

// The named parts, one after another; a missing part or an unreadable file adds nothing.
QByteArray PartesZip(const QString &fichero, const QStringList &partes);
inline QString ParteZip(const QString &fichero, const QString &parte)
{
    return QString::fromUtf8(PartesZip(fichero, {parte}));
}
// The names of every part, in the container's order.
QStringList NombresZip(const QString &fichero);

} // namespace pruebas
