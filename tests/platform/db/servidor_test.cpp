#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "basedatos_temporal.h"

using namespace db;

namespace {

// A Firebird server of the test's own on 127.0.0.1, with a password made for this run.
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

std::unique_ptr<Database> Conecta(const QString &ubicacion, const QString &clave)
{
    auto database = std::make_unique<Database>();
    database->SetDatabaseName(ubicacion);
    database->SetPassword(clave);
    database->Open();
    return database;
}

int Cuenta(Database &database, Transaction &transaction)
{
    Dataset q(database, transaction);
    q.SetSQL("select count(*) as N from APUNTES");
    q.Open();
    return q.FieldByName("N").AsInteger();
}

TEST(ServidorFirebird, DosPuestosVenLoQueElOtroConfirma)
{
    BaseDatosTemporal base({"create table APUNTES (CODIGO integer not null primary key, TEXTO varchar(20))"});
    ServidorFirebird servidor;
    ASSERT_TRUE(servidor.Arrancado());
    const QString ubicacion = servidor.Ubicacion(base.Ruta());

    auto primero = Conecta(ubicacion, servidor.Clave());
    auto segundo = Conecta(ubicacion, servidor.Clave());
    Transaction t1, t2;
    t1.AddDatabase(*primero);
    t2.AddDatabase(*segundo);

    Dataset alta(*primero, t1);
    alta.SetSQL("insert into APUNTES values (:CODIGO, :TEXTO)");
    alta.ParamByName("CODIGO") = 1;
    alta.ParamByName("TEXTO") = "desde el primero";
    alta.ExecSQL();
    EXPECT_EQ(Cuenta(*primero, t1), 1);
    EXPECT_EQ(Cuenta(*segundo, t2), 0) << "a change not yet committed is private";
    t1.CommitRetaining();
    EXPECT_EQ(Cuenta(*segundo, t2), 1);

    // The second workstation's cached change reaches the first through the server.
    Dataset lista(*segundo, t2);
    lista.SetSQL("select CODIGO, TEXTO from APUNTES");
    lista.SetModifySQL("update APUNTES set TEXTO = :TEXTO where CODIGO = :OLD_CODIGO");
    lista.SetCachedUpdates(true);
    lista.Open();
    lista.Edit();
    lista.FieldByName("TEXTO") = "cambiado";
    lista.Post();
    lista.ApplyUpdates();
    t2.CommitRetaining();
    Dataset lee(*primero, t1);
    lee.SetSQL("select TEXTO from APUNTES where CODIGO = 1");
    lee.Open();
    EXPECT_EQ(lee.FieldByName("TEXTO").AsString(), "cambiado");

    primero->Close();
    segundo->Close();
    EXPECT_THROW(Conecta(ubicacion, servidor.Clave() + "x"), Error) << "a wrong password is refused";
}

} // namespace
