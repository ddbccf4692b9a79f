/*
 * Two connections to one running server, each with its own transaction, follow a single row
 * through its life. The first inserts it, and the second sees it only after the commit. The second
 * then changes it through a cached update and commits, and the first reads the new text. Each
 * change has to be committed before the other side looks for it.
 */
#include <gtest/gtest.h>

#include "basedatos_temporal.h"
#include "servidor_firebird.h"

using namespace db;

namespace {

// An Open that fails throws out of here, and the half-made connection is freed on the way.
std::unique_ptr<Database> Conecta(const QString &ubicacion, const QString &clave)
{
    auto database = std::make_unique<Database>();
    database->SetDatabaseName(ubicacion);
    database->SetPassword(clave);
    database->Open();
    return database;
}

// The dataset is new on each call, so the count is asked of the server again and not taken from
// rows already read.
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
    // Nothing has ended the second transaction since it counted 0, so it must be able to see what
    // others commit while it runs.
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
