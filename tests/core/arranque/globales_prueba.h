#pragma once
// Start-up tests change the program-wide paths: each restores them when it ends.

#include <QTemporaryDir>

#include "core/base/defines.h"

class GlobalesGuardados
{
public:
    GlobalesGuardados()
        : rutaPrograma_(RutaPrograma), rutaProgramaBase_(RutaProgramaBase), rutaBaseDatos_(RutaBaseDatos),
          rutaDocumentos_(RutaDocumentos), rutaDocumentosRed_(RutaDocumentosRed), usuario_(UsuarioActual),
          idioma_(IdiomaCatalan), iniciada_(AplicacionIniciada)
    {
    }
    ~GlobalesGuardados()
    {
        RutaPrograma = rutaPrograma_;
        RutaProgramaBase = rutaProgramaBase_;
        RutaBaseDatos = rutaBaseDatos_;
        RutaDocumentos = rutaDocumentos_;
        RutaDocumentosRed = rutaDocumentosRed_;
        UsuarioActual = usuario_;
        IdiomaCatalan = idioma_;
        AplicacionIniciada = iniciada_;
    }

private:
    QString rutaPrograma_, rutaProgramaBase_, rutaBaseDatos_, rutaDocumentos_, rutaDocumentosRed_, usuario_, idioma_;
    int iniciada_;
};

// A program folder of its own (location file, language file, bin/), with the globals pointing at it.
struct ProgramaPrueba
{
    ProgramaPrueba()
    {
        RutaPrograma = RutaProgramaBase = carpeta.path();
        RutaDocumentosRed = QStringLiteral("/red/documentos");
        AplicacionIniciada = 0;
        IdiomaCatalan.clear();
    }
    QString Fichero(const QString &nombre) const { return carpeta.path() + QLatin1Char('/') + nombre; }

    GlobalesGuardados globales;
    QTemporaryDir carpeta;
};
