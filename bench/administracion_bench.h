#pragma once
// The large administration of the benchmarks: a copy of the template main database in `carpeta`
// with `unidades` units added by database/genera-administracion.sh. Needs QUORVANTE_TEST_DATA and
// QUORVANTE_SOURCE_DIR; stops the program when the script fails.

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include "core/base/defines.h"
#include "core/base/moduloDatos.h"
#include "entorno_bench.h"

// Runs database/genera-administracion.sh on the main database at `ruta`.
inline void AnadeUnidades(const QString &ruta, int unidades)
{
    QProcess genera;
    genera.setProcessChannelMode(QProcess::ForwardedChannels);
    genera.start(QStringLiteral("bash"), {QStringLiteral(QUORVANTE_SOURCE_DIR "/database/genera-administracion.sh"), ruta,
                                          QString::number(unidades)});
    // Seconds for 10,000 units; the half hour is room for a machine others load.
    if (!genera.waitForFinished(1800000) || genera.exitCode() != 0)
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

// `dm` over the installation in `carpeta` (both databases open, its transaction active), made the
// first time and moved off the installation it was on: a benchmark can hold one administration of
// each size and move between them.
inline void UsaAdministracion(const QTemporaryDir &carpeta)
{
    if (!dm) {
        dm = new Tdm;
    } else {
        if (RutaBaseDatos == carpeta.path() && dm->datos.Connected())
            return;
        dm->datos.Close();
        dm->dbInformes.Close();
    }
    RutaBaseDatos = carpeta.path();
    dm->datos.Open();
    dm->dbInformes.Open();
    dm->transacion.SetActive(true);
}

// The same administration as the program's data module opens it: both template databases copied
// into carpeta/DATOS, the units added, `dm` over them with its transaction active.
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
    UsaAdministracion(carpeta);
}

// The benchmark's administration of `unidades` units (a T over its own `carpeta`), made the first
// time, with `dm` over it.
template <class T>
T &AdministracionDe(int unidades)
{
    static std::map<int, std::unique_ptr<T>> hechas;
    auto &a = hechas[unidades];
    if (!a)
        a = std::make_unique<T>(unidades);
    UsaAdministracion(a->carpeta);
    return *a;
}

// A benchmark run at 2,500, 5,000 and 10,000 units, its argument.
inline void PorTamano(benchmark::internal::Benchmark *b)
{
    for (int unidades : {2500, 5000, 10000})
        b->Arg(unidades);
}

// Each figure at 5,000 and 10,000 units over itself at 2,500, after `cocientes`.
inline std::vector<Cociente> Crecimiento(std::vector<Cociente> cocientes, std::initializer_list<const char *> figuras)
{
    for (const char *figura : figuras)
        for (const char *unidades : {"/5000", "/10000"})
            cocientes.push_back({std::string(figura) + unidades, std::string(figura) + "/2500"});
    return cocientes;
}
