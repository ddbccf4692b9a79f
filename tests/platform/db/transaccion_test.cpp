// The one transaction over both databases: a database connected late joins it, and no commit
// costs an open dataset its rows.
#include <gtest/gtest.h>

#include <functional>

#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>

#include "basedatos_temporal.h"

using namespace db;

namespace {

constexpr int kFilasTransaccion = 300;

const QStringList kDatos = {
    "create table FILAS (CODIGO integer not null primary key, NOTAS blob sub_type 1)",
    QStringLiteral("execute block as declare i integer = 1; begin while (i <= %1) do begin "
                   "insert into FILAS values (:i, 'nota ' || :i); i = i + 1; end end")
        .arg(kFilasTransaccion),
};
const QStringList kInformes = {"create table LIST_CAMPOS (CODFUENTE integer, NOMBRE varchar(30))"};

int Cuenta(const QString &ruta, const QString &tabla)
{
    Puesto lector(ruta);
    Dataset q(lector.transaccion);
    q.SetSQL("select count(*) as N from " + tabla);
    q.Open();
    return q.FieldByName("N").AsInteger();
}

// Every row's code and note, read again from the dataset as it is now.
void CompruebaFilas(Dataset &q, const char *caso)
{
    ASSERT_EQ(q.RecordCount(), kFilasTransaccion) << caso;
    for (int fila = 0; fila < kFilasTransaccion; fila += 37) {
        EXPECT_EQ(q.RowValue(fila, 0).toInt(), fila + 1) << caso;
        EXPECT_EQ(q.RowValue(fila, 1).toString(), QStringLiteral("nota %1").arg(fila + 1)) << caso;
    }
}

TEST(Transaccion, UnaBaseConectadaConLaTransaccionEnMarchaEntraEnElla)
{
    const struct { const char *caso; bool anadeAntes; } casos[] = {
        {"connected after being added", true},
        {"added after being connected", false},
    };
    for (const auto &c : casos) {
        BaseDatosTemporal datos(kDatos), informes(kInformes, "informes.fdb");
        Puesto puesto(datos.Ruta());
        Database segunda;
        segunda.SetDatabaseName(informes.Ruta());
        if (c.anadeAntes)
            puesto.transaccion.AddDatabase(segunda);
        Dataset filas(puesto.transaccion);
        filas.SetSQL("select CODIGO, NOTAS from FILAS order by CODIGO");
        filas.Open();
        ASSERT_TRUE(puesto.transaccion.Active());
        segunda.Open();
        if (!c.anadeAntes)
            puesto.transaccion.AddDatabase(segunda);
        Dataset alta(segunda, puesto.transaccion);
        alta.SetSQL("insert into LIST_CAMPOS values (51, 'TIPOREVISION')");
        EXPECT_NO_THROW(alta.ExecSQL()) << c.caso;
        puesto.transaccion.CommitRetaining();
        EXPECT_EQ(Cuenta(informes.Ruta(), "LIST_CAMPOS"), 1) << c.caso;
        CompruebaFilas(filas, c.caso);
    }
}

TEST(Transaccion, UnCommitDeVerdadNoDejaSinFilasANingunConjunto)
{
    const struct { const char *caso; std::function<void(Puesto &)> termina; } casos[] = {
        {"Commit", [](Puesto &p) { p.transaccion.Commit(); }},
        {"SetActive(false)", [](Puesto &p) { p.transaccion.SetActive(false); }},
        {"the database closing", [](Puesto &p) { p.datos->Close(); }},
    };
    for (const auto &c : casos) {
        BaseDatosTemporal datos(kDatos);
        Puesto puesto(datos.Ruta());
        Dataset filas(puesto.transaccion);
        filas.SetSQL("select CODIGO, NOTAS from FILAS order by CODIGO");
        filas.Open();
        filas.Next();
        ASSERT_LT(filas.FetchedCount(), kFilasTransaccion) << c.caso;
        c.termina(puesto);
        EXPECT_FALSE(puesto.transaccion.Active()) << c.caso;
        EXPECT_TRUE(filas.AllFetched()) << c.caso;
        EXPECT_EQ(filas.RecNo(), 2) << c.caso;
        CompruebaFilas(filas, c.caso);     // notes too: read before the database went
        filas.Last();
        EXPECT_EQ(filas.FieldByName("CODIGO").AsInteger(), kFilasTransaccion) << c.caso;
    }
}

TEST(Transaccion, ElCursorSigueAbiertoTrasUnCommitRetaining)
{
    BaseDatosTemporal datos(kDatos);
    Puesto puesto(datos.Ruta());
    Dataset filas(puesto.transaccion);
    filas.SetSQL("select CODIGO, NOTAS from FILAS order by CODIGO");
    filas.Open();
    puesto.transaccion.CommitRetaining();
    EXPECT_FALSE(filas.AllFetched());
    int vistas = 0;
    for (; !filas.Eof(); filas.Next())
        ++vistas;
    EXPECT_EQ(vistas, kFilasTransaccion);
    CompruebaFilas(filas, "after commit retaining");

    // Notes not read before a hard commit are still read by their id in the next transaction.
    filas.Close();
    filas.Open();
    filas.FetchAll();
    puesto.transaccion.Commit();
    CompruebaFilas(filas, "after a hard commit");
}

} // namespace

namespace {

// A SIGTERM (the desktop ending the session) reaches the program's own request through its event
// loop, and leaves the connections alive for its orderly close: the client library's own handler,
// put in place at each connection, would shut them down under it.
TEST(Terminacion, LaSenalLlegaAlProgramaYLasConexionesSiguen)
{
    int pedidos = 0;
    OnTerminationRequest([&] { ++pedidos; });
    // Run alone in its process (as ctest runs it), creating the database is the client library's
    // first work: it takes the signals there, and the connection after it gives them back.
    BaseDatosTemporal base(kDatos);
    Puesto puesto(base.Ruta());
    kill(getpid(), SIGTERM);
    for (int i = 0; i < 200 && pedidos == 0; ++i) {
        QCoreApplication::processEvents();
        usleep(10000);
    }
    OnTerminationRequest({});
    EXPECT_EQ(pedidos, 1);
    Dataset q(puesto.transaccion);
    q.SetSQL("select count(*) as N from FILAS");
    q.Open();
    EXPECT_EQ(q.FieldByName("N").AsInteger(), kFilasTransaccion);
}

} // namespace
