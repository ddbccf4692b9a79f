#pragma once
// A copy of the template databases served by a Firebird server of the test's own, for the tests of
// two workstations at once.

#include <QTemporaryDir>

#include "support/entorno_prueba.h"
#include "support_db/servidor_firebird.h"

struct BaseEnServidor
{
    BaseEnServidor() { CopiaPlantillas(carpeta.path()); }
    // The main database's location on the server.
    QString Fichero() const { return servidor.Ubicacion(carpeta.path() + QStringLiteral("/DATOS/datvsp33.IB")); }

    QTemporaryDir carpeta;
    ServidorFirebird servidor;
};
