#include "basedatos_temporal.h"

#include <map>

#include <QFile>

#include <ibase.h>

namespace {

// Turns forced writes off, as `gfix -write async` does: a commit then leaves its pages to the kernel.
void SinEscriturasForzadas(const QString &ruta)
{
    const QByteArray nombre = ruta.toUtf8();
    const char dpb[] = {isc_dpb_version1, isc_dpb_user_name, 6, 'S', 'Y', 'S', 'D', 'B', 'A',
                        isc_dpb_force_write, 1, 0};
    ISC_STATUS_ARRAY status;
    isc_db_handle handle = 0;
    if (isc_attach_database(status, short(nombre.size()), nombre.constData(), &handle, short(sizeof dpb), dpb) ||
        isc_detach_database(status, &handle))
        throw std::runtime_error("cannot turn forced writes off in " + nombre.toStdString());
}

void Crea(const QString &ruta, const QStringList &ddl)
{
    db::CreateDatabase(ruta, QStringLiteral("SYSDBA"), QString());
    SinEscriturasForzadas(ruta);
    db::Database database;
    database.SetDatabaseName(ruta);
    database.Open();
    db::Transaction transaction;
    transaction.AddDatabase(database);
    for (const QString &sql : ddl) {
        database.ExecuteImmediate(transaction, sql);
        transaction.Commit();   // metadata must be committed before the next statement uses it
    }
    database.Close();
}

// Creating a database costs a second or two: each schema is made once per process and copied, forced
// writes off like the template databases of the build.
QString Plantilla(const QStringList &ddl)
{
    static QTemporaryDir carpeta;
    static std::map<QString, QString> hechas;
    const QString clave = ddl.join(QStringLiteral("\n;\n"));
    auto it = hechas.find(clave);
    if (it != hechas.end())
        return it->second;
    const QString ruta = carpeta.filePath(QStringLiteral("plantilla%1.fdb").arg(hechas.size()));
    Crea(ruta, ddl);
    return hechas.emplace(clave, ruta).first->second;
}

} // namespace

BaseDatosTemporal::BaseDatosTemporal(const QStringList &ddl, const QString &nombre)
{
    if (!carpeta_.isValid())
        throw std::runtime_error("no temporary folder");
    ruta_ = carpeta_.filePath(nombre);
    if (!QFile::copy(Plantilla(ddl), ruta_))
        throw std::runtime_error("cannot copy the template database");
    QFile::setPermissions(ruta_, QFile::ReadOwner | QFile::WriteOwner);
}

BaseDatosTemporal::~BaseDatosTemporal() = default;

const QString &BaseDatosTemporal::Carpeta() const
{
    static thread_local QString path;
    path = carpeta_.path();
    return path;
}

std::unique_ptr<db::Database> BaseDatosTemporal::Conecta() const
{
    auto database = std::make_unique<db::Database>();
    database->SetDatabaseName(ruta_);
    database->Open();
    return database;
}

Puesto::Puesto(const QString &ruta) : datos(std::make_unique<db::Database>())
{
    datos->SetDatabaseName(ruta);
    datos->Open();
    transaccion.AddDatabase(*datos);
    datos->SetDefaultTransaction(&transaccion);
}
