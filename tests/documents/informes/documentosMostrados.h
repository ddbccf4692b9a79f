#pragma once
// While one is alive, the merged documents a run would show are collected instead.

#include <functional>

#include <QStringList>

#include "documents/informes/informePersonalizado.h"

class DocumentosMostrados
{
public:
    DocumentosMostrados() : anterior_(MuestraDocumentoInforme)
    {
        MuestraDocumentoInforme = [this](const QString &fichero) {
            lista.append(fichero);
            return true;
        };
    }
    ~DocumentosMostrados() { MuestraDocumentoInforme = anterior_; }
    DocumentosMostrados(const DocumentosMostrados &) = delete;
    DocumentosMostrados &operator=(const DocumentosMostrados &) = delete;

    QStringList lista;

private:
    std::function<bool(const QString &)> anterior_;
};
