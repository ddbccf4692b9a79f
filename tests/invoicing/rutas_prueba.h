#pragma once
// The program and documents folders of a test, in a temporary folder, given back when it goes.

#include <QFile>
#include <QTemporaryDir>

#include "core/base/defines.h"

class RutasPrueba
{
public:
    RutasPrueba()
        : programa_(RutaPrograma), base_(RutaProgramaBase), documentos_(RutaDocumentos)
    {
        RutaPrograma = RutaProgramaBase = RutaDocumentos = carpeta.path();
    }
    ~RutasPrueba()
    {
        RutaPrograma = programa_;
        RutaProgramaBase = base_;
        RutaDocumentos = documentos_;
    }
    QString Fichero(const QString &nombre) const { return carpeta.filePath(nombre); }
    bool Escribe(const QString &nombre, const QByteArray &texto) const
    {
        QFile f(Fichero(nombre));
        return f.open(QIODevice::WriteOnly) && f.write(texto) == texto.size();
    }
    QByteArray Lee(const QString &nombre) const
    {
        QFile f(Fichero(nombre));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir carpeta;

private:
    QString programa_, base_, documentos_;
};
