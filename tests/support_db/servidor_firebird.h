#pragma once
// A Firebird server of a test's own on 127.0.0.1, for the tests of several workstations.

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "db/database.h"
#include "db/transaction.h"

// Listens on a port of its own, with a password made for this run; stopped and removed when it goes.
class ServidorFirebird
{
public:
    ServidorFirebird()
        : puerto_(30000 + int(QCoreApplication::applicationPid() % 20000)),
          clave_(QString::number(QRandomGenerator::system()->generate64(), 36))
    {
        carpeta_ = base_.path() + "/servidor";
        arrancado_ = Ejecuta({"start", carpeta_, QString::number(puerto_), clave_});
    }
    ~ServidorFirebird() { Ejecuta({"stop", carpeta_}); }

    bool Arrancado() const { return arrancado_; }
    QString Ubicacion(const QString &fichero) const { return QStringLiteral("127.0.0.1/%1:%2").arg(puerto_).arg(fichero); }
    const QString &Clave() const { return clave_; }

private:
    static bool Ejecuta(const QStringList &argumentos)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start("bash", QStringList{qEnvironmentVariable("QUORVANTE_SOURCE_DIR") + "/tests/servidor/servidor-firebird.sh"} + argumentos);
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QTemporaryDir base_;
    QString carpeta_;
    int puerto_;
    QString clave_;
    bool arrancado_ = false;
};

// One workstation: a connection and a transaction of its own, as the program has them (read
// committed, no wait).
struct PuestoServidor
{
    PuestoServidor(const QString &ubicacion, const QString &clave = {})
    {
        base.SetDatabaseName(ubicacion);
        if (!clave.isEmpty())
            base.SetPassword(clave);
        base.Open();
        transaccion.AddDatabase(base);
        transaccion.StartTransaction();
    }
    db::Database base;
    db::Transaction transaccion;
};
