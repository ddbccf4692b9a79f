#pragma once
// The large administration of the benchmarks: a copy of the template main database in `carpeta`
// with `unidades` units added by database/genera-administracion.sh. Needs QUORVANTE_TEST_DATA and
// QUORVANTE_SOURCE_DIR; stops the program when the script fails.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include "core/arranque/defines.h"
#include "core/arranque/moduloDatos.h"

// Runs database/genera-administracion.sh on the main database at `ruta`.
inline void AnadeUnidades(const QString &ruta, int unidades)
{
    QProcess genera;
    genera.setProcessChannelMode(QProcess::ForwardedChannels);
    genera.start(QStringLiteral("bash"), {QStringLiteral(QUORVANTE_SOURCE_DIR "/database/genera-administracion.sh"), ruta,
                                          QString::number(unidades)});
    if (!genera.waitForFinished(600000) || genera.exitCode() != 0)
        qFatal("genera-administracion.sh failed");
}

inline QString GeneraAdministracion(const QTemporaryDir &carpeta, int unidades)
{
    const QString ruta = carpeta.filePath(QStringLiteral("datvsp33.IB"));
    QFile::copy(QStringLiteral(QUORVANTE_TEST_DATA "/DATOS/datvsp33.IB"), ruta);
    QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
    AnadeUnidades(ruta, unidades);
    return ruta;
}

// The same administration as the program's data module opens it: both template databases copied
// into carpeta/DATOS, the units added, `dm` created over them with its transaction active.
inline void AbreAdministracion(const QTemporaryDir &carpeta, int unidades)
{
    QDir().mkpath(carpeta.filePath(QStringLiteral("DATOS")));
    const QString ruta = carpeta.filePath(QStringLiteral("DATOS/datvsp33.IB"));
    for (const char *fichero : {"datvsp33.IB", "LISTADOSib.IB"}) {
        const QString destino = carpeta.filePath(QStringLiteral("DATOS/") + QLatin1String(fichero));
        QFile::copy(QStringLiteral(QUORVANTE_TEST_DATA "/DATOS/") + QLatin1String(fichero), destino);
        QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner);
    }
    AnadeUnidades(ruta, unidades);
    RutaBaseDatos = carpeta.path();
    dm = new Tdm;
    dm->datos.Open();
    dm->dbInformes.Open();
    dm->transacion.SetActive(true);
}
