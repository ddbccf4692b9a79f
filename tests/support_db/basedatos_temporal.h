#pragma once
// An empty embedded database in a temporary folder, for the database layer's own tests.

#include <QStringList>
#include <QTemporaryDir>

#include "db/db.h"

class BaseDatosTemporal
{
public:
    // Creates `nombre` in a fresh folder and runs `ddl` on it, committed.
    explicit BaseDatosTemporal(const QStringList &ddl = {}, const QString &nombre = QStringLiteral("prueba.fdb"));
    ~BaseDatosTemporal();

    const QString &Ruta() const { return ruta_; }
    const QString &Carpeta() const;
    // A new connection (not yet part of any transaction) to the same file.
    std::unique_ptr<db::Database> Conecta() const;

private:
    QTemporaryDir carpeta_;
    QString ruta_;
};

// A database and its own transaction, as one workstation holds them.
struct Puesto
{
    explicit Puesto(const QString &ruta);
    std::unique_ptr<db::Database> datos;
    db::Transaction transaccion;
};
