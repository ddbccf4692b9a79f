#pragma once
// An installation of the benchmark's own in `carpeta`: a copy of the template databases, the report
// templates as informes/, the paths pointed at it and the data module open on it.

#include <QDir>
#include <QFile>

#include "core/base/defines.h"
#include "core/base/moduloDatos.h"

inline void AbreInstalacionBench(const QString &carpeta)
{
    QDir().mkpath(carpeta + QStringLiteral("/DATOS"));
    for (const char *nombre : {"DATOS/datvsp33.IB", "DATOS/LISTADOSib.IB"}) {
        const QString destino = carpeta + u'/' + QLatin1String(nombre);
        QFile::copy(QStringLiteral(QUORVANTE_TEST_DATA "/") + QLatin1String(nombre), destino);
        QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner);
    }
    RutaBaseDatos = carpeta;
    RutaPrograma = carpeta;
    QDir().mkpath(carpeta + QStringLiteral("/informes"));
    const QDir reports(QStringLiteral(QUORVANTE_SOURCE_DIR "/reports"));
    for (const QString &f : reports.entryList({QStringLiteral("*.informe")}, QDir::Files))
        QFile::copy(reports.filePath(f), carpeta + QStringLiteral("/informes/") + f);
    dm = new Tdm;
    dm->datos.Open();
    dm->dbInformes.Open();
    dm->transacion.SetActive(true);
}
