#pragma once
// SANE's test device for the whole test run: SANE_CONFIG_DIR points at a folder of the run's own whose
// dll.conf names only "test" (two devices, 80 x 100 mm pages at 50 dpi, solid black). The backend
// reads its settings once a process, so tests choose modes through the source's options instead.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace pruebas {

inline void ConfiguraSane()
{
    static QTemporaryDir carpeta;
    static const bool hecho = [] {
        const auto escribe = [](const char *nombre, const QByteArray &texto) {
            QFile f(QDir(carpeta.path()).filePath(QLatin1String(nombre)));
            return f.open(QIODevice::WriteOnly) && f.write(texto) == texto.size();
        };
        const bool ok = escribe("dll.conf", "test\n") &&
                        escribe("test.conf", "number_of_devices 2\nmode Gray\ndepth 8\nresolution 50\ntl_x 0\ntl_y 0\n"
                                             "br_x 80\nbr_y 100\n");
        qputenv("SANE_CONFIG_DIR", QFile::encodeName(carpeta.path()));
        return ok;
    }();
    (void)hecho;
}

} // namespace pruebas
