#include "core/comun/ficheros.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "core/base/defines.h"
#include "sys/computername.h"

QString CarpetaTemporal()
{
    const QString carpeta = QDir::tempPath();
    if (carpeta.isEmpty() || !QFileInfo(carpeta).isDir())
        return {};
    return carpeta.endsWith(u'/') ? carpeta : carpeta + u'/';
}

QString FicheroTemporal(const QString &prefijo)
{
    const QString carpeta = CarpetaTemporal();
    // The prefix becomes part of the name only: a separator would reach another folder.
    if (carpeta.isEmpty() || prefijo.contains(u'/') || prefijo.contains(QChar(0)))
        return {};
    const QString extension = prefijo.isEmpty() ? QString() : u'.' + prefijo;
    const quint32 inicio = QRandomGenerator::global()->bounded(0x10000u);
    for (quint32 i = 0; i < 0x10000u; ++i) {
        const QString numero = QStringLiteral("%1").arg((inicio + i) & 0xFFFFu, 4, 16, QLatin1Char('0')).toUpper();
        const QString ruta = carpeta + prefijo.left(3) + numero + extension;
        QFile fichero(ruta);
        // NewOnly creates with O_EXCL: an existing file or a planted link is never reused.
        if (fichero.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return ruta;
        const QFileInfo ocupado(ruta);
        if (!ocupado.exists() && !ocupado.isSymLink())
            return {};   // the folder refuses new files: every other name would fail the same way
    }
    return {};
}

void BorraFicherosMail(const QString &rutaPrograma)
{
    // Without QDir::Hidden and QDir::System the listing leaves out dot files, sockets, devices and
    // broken links: only the pictures the mail writer left are removed.
    const QDir carpeta(QDir(rutaPrograma).filePath(QStringLiteral("mailv_files")));
    const QFileInfoList ficheros = carpeta.entryInfoList(QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo &fichero : ficheros) {
        if (fichero.permission(QFileDevice::WriteOwner))   // read-only files stay
            QFile::remove(fichero.absoluteFilePath());
    }
}

void BorraFicherosMail()
{
    BorraFicherosMail(RutaPrograma);
}

QString DameNombreEquipo()
{
    return sys::ComputerName();
}

QString TextoPdfsGenerados(int ficheros, const QString &carpeta)
{
    const QString donde = QDir::toNativeSeparators(carpeta);
    if (ficheros == 0)
        return QStringLiteral("No se ha generado ningún fichero PDF en la carpeta %1: no hay documentos en el rango").arg(donde);
    if (ficheros == 1)
        return QStringLiteral("Se ha generado 1 fichero PDF en la carpeta %1").arg(donde);
    return QStringLiteral("Se han generado %1 ficheros PDF en la carpeta %2").arg(ficheros).arg(donde);
}
