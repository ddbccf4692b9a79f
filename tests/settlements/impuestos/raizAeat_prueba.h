#pragma once
// An installation root of a test's own while it lives, so the tax files land in a temporary
// "aeat/" folder, with the developer's identifier set; the settings come back when it goes.

#include <QFile>
#include <QTemporaryDir>

#include "core/base/defines.h"
#include "core/base/instalacion.h"

class RaizAeat
{
public:
    RaizAeat() : unidad_(UnidadPrograma), instalacion_(Instalacion)
    {
        UnidadPrograma = raiz_.path() + QLatin1Char('/');
        Instalacion.nifDesarrollador = QStringLiteral("B00000000");
    }
    ~RaizAeat()
    {
        UnidadPrograma = unidad_;
        Instalacion = instalacion_;
    }
    QString Ruta() const { return raiz_.path(); }
    // A file of "aeat/" (empty when missing).
    QByteArray Fichero(const QString &nombre) const
    {
        QFile f(raiz_.path() + QStringLiteral("/aeat/") + nombre);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir raiz_;
    QString unidad_;
    TConfiguracionInstalacion instalacion_;
};
