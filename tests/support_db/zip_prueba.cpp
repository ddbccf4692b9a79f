#include "zip_prueba.h"

#include <QFile>

#include <memory>
#include <zip.h>

namespace pruebas {

namespace {

struct CierraZip
{
    void operator()(zip_t *z) const { zip_discard(z); }
};
using Zip = std::unique_ptr<zip_t, CierraZip>;

Zip Abre(const QString &fichero)
{
    int error = 0;
    return Zip(zip_open(QFile::encodeName(fichero).constData(), ZIP_RDONLY, &error));
}

} // namespace

QByteArray PartesZip(const QString &fichero, const QStringList &partes)
{
    QByteArray salida;
    const Zip zip = Abre(fichero);
    if (!zip)
        return salida;
    for (const QString &parte : partes) {
        const QByteArray nombre = parte.toUtf8();
        zip_stat_t datos;
        if (zip_stat(zip.get(), nombre.constData(), 0, &datos) != 0 || !(datos.valid & ZIP_STAT_SIZE))
            continue;
        zip_file_t *f = zip_fopen(zip.get(), nombre.constData(), 0);
        if (!f)
            continue;
        QByteArray bytes(qsizetype(datos.size), '\0');
        const zip_int64_t leidos = zip_fread(f, bytes.data(), datos.size);
        zip_fclose(f);
        if (leidos > 0)
            salida += bytes.left(qsizetype(leidos));
    }
    return salida;
}

QStringList NombresZip(const QString &fichero)
{
    QStringList nombres;
    const Zip zip = Abre(fichero);
    if (!zip)
        return nombres;
    const zip_int64_t n = zip_get_num_entries(zip.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i)
        if (const char *nombre = zip_get_name(zip.get(), zip_uint64_t(i), 0))
            nombres << QString::fromUtf8(nombre);
    return nombres;
}

} // namespace pruebas
