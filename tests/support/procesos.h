#pragma once
// The processes of a process group that still run, read from /proc: an ended one nobody reaped yet
// does not count.

#include <QDir>
#include <QFile>
#include <QStringList>

inline QStringList ProcesosDelGrupo(qint64 grupo)
{
    QStringList nombres;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (grupo <= 0 || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray linea = stat.readAll();
        const qsizetype abre = linea.indexOf('('), cierra = linea.lastIndexOf(')');
        const QList<QByteArray> campos = linea.mid(cierra + 2).split(' ');
        if (abre > 0 && campos.size() > 2 && campos[2].toLongLong() == grupo && campos[0] != "Z")
            nombres << QString::fromLocal8Bit(linea.mid(abre + 1, cierra - abre - 1));
    }
    return nombres;
}
