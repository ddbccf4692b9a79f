#pragma once
// The large administration of the benchmarks: a copy of the template main database in `carpeta`
// with `unidades` units added by database/genera-administracion.sh. Needs QUORVANTE_TEST_DATA and
// QUORVANTE_SOURCE_DIR; stops the program when the script fails.

#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

inline QString GeneraAdministracion(const QTemporaryDir &carpeta, int unidades)
{
    const QString ruta = carpeta.filePath(QStringLiteral("datvsp33.IB"));
    QFile::copy(QStringLiteral(QUORVANTE_TEST_DATA "/DATOS/datvsp33.IB"), ruta);
    QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
    QProcess genera;
    genera.setProcessChannelMode(QProcess::ForwardedChannels);
    genera.start(QStringLiteral("bash"), {QStringLiteral(QUORVANTE_SOURCE_DIR "/database/genera-administracion.sh"), ruta,
                                          QString::number(unidades)});
    if (!genera.waitForFinished(600000) || genera.exitCode() != 0)
        qFatal("genera-administracion.sh failed");
    return ruta;
}
