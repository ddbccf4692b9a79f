#include "basedatos_temporal.h"

#include <map>

#include <QFile>

namespace {

void Crea(const QString &ruta, const QStringList &ddl)
{
    db::CreateDatabase(ruta, QStringLiteral("SYSDBA"), QString());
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

// Creating a database costs a second or two of synchronous writes: each schema is made once per process and copied.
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
