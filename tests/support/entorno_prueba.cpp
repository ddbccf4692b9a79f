#include "support/entorno_prueba.h"

#include <stdexcept>

#include <QDir>
#include <QFile>

#include "core/base/defines.h"
#include "core/base/moduloDatos.h"
#include "core/informes/uImprimir.h"
#include "core/ventanas/busquedas.h"

QString CopiaPlantillas(const QString &carpeta)
{
    const QString plantillas = qEnvironmentVariable("QUORVANTE_TEST_DATA");
    if (plantillas.isEmpty() || carpeta.isEmpty())
        throw std::runtime_error("QUORVANTE_TEST_DATA is not set");
    QDir().mkpath(carpeta + QStringLiteral("/DATOS"));
    for (const char *nombre : {"DATOS/datvsp33.IB", "DATOS/LISTADOSib.IB"}) {
        const QString destino = carpeta + u'/' + QLatin1String(nombre);
        if (!QFile::copy(plantillas + u'/' + QLatin1String(nombre), destino))
            throw std::runtime_error(std::string("cannot copy the template ") + nombre);
        QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner);
    }
    return carpeta;
}

EntornoPrueba::EntornoPrueba()
{
    if (!carpeta_.isValid())
        throw std::runtime_error("no temporary folder");
    CopiaPlantillas(carpeta_.path());
    rutaAnterior_ = RutaBaseDatos;
    RutaBaseDatos = carpeta_.path();
    // Searches as the user types run at once: a test reads the list right after typing. The wait for a
    // pause in typing has its own test.
    RetardoBusqueda = 0;
    // Nor do PDF exports wait before writing: the wait has its own test.
    esperaPdfAnterior_ = TfrmImprimir::EsperaPDF;
    TfrmImprimir::EsperaPDF = 0;
    dm = new Tdm;
    dm->datos.Open();
    dm->dbInformes.Open();
    dm->transacion.SetActive(true);
}

EntornoPrueba::~EntornoPrueba()
{
    delete dm;    // commits and detaches
    dm = nullptr;
    RutaBaseDatos = rutaAnterior_;
    TfrmImprimir::EsperaPDF = esperaPdfAnterior_;
}

void EntornoPrueba::Ejecuta(const QString &sql)
{
    db::ExecSql(dm->datos, dm->transacion, sql);
    dm->transacion.CommitRetaining();
}

int EntornoPrueba::Entero(const QString &sql)
{
    return db::VariantToInteger(db::ReadValue(dm->datos, dm->transacion, sql));
}
