#pragma once
// A program folder for the tests that print: its informes/ holds the installation's templates.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/base/defines.h"

namespace pruebas {

// A program folder whose informes/ holds the installation's templates, and a documents folder of its
// own, as RutaPrograma and RutaDocumentos while it lives.
class ProgramaConInformes
{
public:
    ProgramaConInformes() : rutaAnterior_(RutaPrograma), documentosAnterior_(RutaDocumentos)
    {
        RutaPrograma = programa_.path();
        RutaDocumentos = documentos_.path();
        const QString destino = programa_.filePath(QStringLiteral("informes"));
        QDir().mkpath(destino);
        const QDir origen(qEnvironmentVariable("QUORVANTE_SOURCE_DIR") + QStringLiteral("/reports"));
        for (const QString &f : origen.entryList({QStringLiteral("*.informe")}, QDir::Files))
            EXPECT_TRUE(QFile::copy(origen.filePath(f), destino + u'/' + f)) << f.toStdString();
    }
    ~ProgramaConInformes()
    {
        RutaPrograma = rutaAnterior_;
        RutaDocumentos = documentosAnterior_;
    }
    ProgramaConInformes(const ProgramaConInformes &) = delete;
    ProgramaConInformes &operator=(const ProgramaConInformes &) = delete;

    QString Documentos() const { return documentos_.path(); }
    // A template of the program folder's informes/ by its file name.
    QString Informe(const QString &fichero) const { return programa_.filePath(QStringLiteral("informes/") + fichero); }

private:
    QTemporaryDir programa_, documentos_;
    QString rutaAnterior_, documentosAnterior_;
};

} // namespace pruebas
