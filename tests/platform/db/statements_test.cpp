// One statement run and done: parameters bound by name, the value read, the procedure's output,
// and a refusal that leaves the transaction usable.
#include <gtest/gtest.h>

#include "basedatos_temporal.h"

using namespace db;

namespace {

// Row 3 has no name, to test reading NULL, and FIJO is a CHAR wider than its values, to test
// padding. The refusal test counts on there being exactly three rows.
const QStringList kEsquema = {
    "create table FILAS (CODIGO integer not null primary key, NOMBRE varchar(20), FIJO char(6))",
    "insert into FILAS values (1, 'uno', 'a')",
    "insert into FILAS values (2, 'dos', 'b')",
    "insert into FILAS values (3, null, 'c')",
    "create generator GEN_FILAS",
    "create procedure SIGUIENTE returns (CODIGO integer) as begin CODIGO = gen_id(GEN_FILAS, 1); end",
    "create procedure SUMA (A integer, B integer) returns (TOTAL integer, TEXTO varchar(20)) as begin "
    "TOTAL = A + B; TEXTO = 'suma ' || TOTAL; end",
    "create procedure ALTA (CODIGO integer, NOMBRE varchar(20)) as begin "
    "insert into FILAS (CODIGO, NOMBRE) values (:CODIGO, :NOMBRE); end",
};

// Every test gets a database of its own, so the rows one test changes or deletes are not seen by
// another.
class Sentencias : public ::testing::Test
{
protected:
    Sentencias() : base(kEsquema), puesto(base.Ruta()) {}
    // Reads go through the same transaction as the statements under test, so their writes show
    // without a commit.
    QVariant Lee(const QString &sql, ParamValues params = {})
    {
        return ReadValue(*puesto.datos, puesto.transaccion, sql, params);
    }

    BaseDatosTemporal base;
    Puesto puesto;
};

TEST_F(Sentencias, ExecSqlDiceCuantasFilasTocaConSusParametros)
{
    // The last two numbers are the code to bind and the rows expected. With 2 bound in both
    // places, the second statement matches codes 2 and 2 + 1, so two rows change. Deleting code 99
    // gives 0 and no error.
    const struct { const char *caso; const char *sql; int codigo; int filas; } casos[] = {
        {"one row by its key", "update FILAS set NOMBRE = 'otro' where CODIGO = :CODIGO", 1, 1},
        {"a parameter named twice binds both places",
         "update FILAS set NOMBRE = 'x' where CODIGO = :CODIGO or CODIGO = :CODIGO + 1", 2, 2},
        {"no row matches: nothing touched, no refusal", "delete from FILAS where CODIGO = :CODIGO", 99, 0},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ExecSql(*puesto.datos, puesto.transaccion, QString::fromLatin1(c.sql), {{"CODIGO", c.codigo}}),
                  c.filas)
            << c.caso;
    // The count alone would not show which rows were touched. Row 1 must keep the text of the
    // first case, and rows 2 and 3 that of the second.
    EXPECT_EQ(Lee("select NOMBRE from FILAS where CODIGO = 1").toString(), QStringLiteral("otro"));
    EXPECT_EQ(Lee("select count(*) from FILAS where NOMBRE = 'x'").toInt(), 2);
}

TEST_F(Sentencias, ReadValueDaLaPrimeraColumnaDeLaPrimeraFila)
{
    // In the second case all three rows match and the descending order puts 3 first, so taking any
    // other row would show. In the third, leaving out code 1 counts 2.
    const struct { const char *caso; const char *sql; int codigo; QVariant esperado; } casos[] = {
        {"the first column only", "select NOMBRE, CODIGO from FILAS where CODIGO = :CODIGO", 2, QStringLiteral("dos")},
        {"the first row only", "select CODIGO from FILAS where CODIGO >= :CODIGO order by CODIGO desc", 1, 3},
        {"a number stays a number", "select count(*) from FILAS where CODIGO <> :CODIGO", 1, 2},
    };
    for (const auto &c : casos)
        EXPECT_EQ(Lee(QString::fromLatin1(c.sql), {{"CODIGO", c.codigo}}), c.esperado) << c.caso;

    // No row and a NULL column both read as null: callers take either as "nothing there".
    EXPECT_TRUE(Lee("select NOMBRE from FILAS where CODIGO = 99").isNull());
    // Here the row exists and its column is NULL, unlike the query before, which finds no row.
    EXPECT_TRUE(Lee("select NOMBRE from FILAS where CODIGO = 3").isNull());
    // CHAR comes back blank-padded, as the engine gives it: trimming is the caller's decision.
    EXPECT_EQ(Lee("select FIJO from FILAS where CODIGO = 1").toString(), QStringLiteral("a     "));
}

TEST_F(Sentencias, ExecProcedureDaLaSalidaPedida)
{
    Transaction &t = puesto.transaccion;
    // The procedure has two outputs, so the name given picks one: 2 + 5 in TOTAL here, and the
    // text built from the sum in the next call.
    EXPECT_EQ(ExecProcedure(*puesto.datos, t, "SUMA", {{"A", 2}, {"B", 5}}, "TOTAL").toInt(), 7);
    EXPECT_EQ(ExecProcedure(*puesto.datos, t, "suma", {{"b", 1}, {"a", 1}}, "texto").toString(),
              QStringLiteral("suma 2"))
        << "names in any case, inputs in any order";
    // Only the step between the two calls is checked, so the test does not depend on where the
    // generator starts.
    const int primero = ExecProcedure(*puesto.datos, t, "SIGUIENTE", {}, "CODIGO").toInt();
    EXPECT_EQ(ExecProcedure(*puesto.datos, t, "SIGUIENTE", {}, "CODIGO").toInt(), primero + 1)
        << "each call runs the procedure again";

    // Without an output the procedure still runs: its write is there.
    EXPECT_TRUE(ExecProcedure(*puesto.datos, t, "ALTA", {{"CODIGO", 10}, {"NOMBRE", "diez"}}).isNull());
    // The row is read back because the null result above would look the same if the procedure had
    // not run.
    EXPECT_EQ(Lee("select NOMBRE from FILAS where CODIGO = 10").toString(), QStringLiteral("diez"));
}

TEST_F(Sentencias, UnRechazoLlegaAlQueLlamaYLaTransaccionSigue)
{
    Transaction &t = puesto.transaccion;
    Database &d = *puesto.datos;
    // The statements are wrapped in functions so that each one runs inside the check in the loop.
    // They are refused for different reasons: a key, a name that cannot be bound, SQL the engine
    // rejects, an unknown output and an unknown procedure.
    const struct { const char *caso; std::function<void()> ejecuta; } casos[] = {
        {"a key already there", [&] { ExecSql(d, t, "insert into FILAS (CODIGO) values (:C)", {{"C", 1}}); }},
        {"a parameter the statement does not have",
         [&] { ExecSql(d, t, "delete from FILAS where CODIGO = :CODIGO", {{"OTRO", 1}}); }},
        {"a statement the engine refuses", [&] { Lee("select NADA from FILAS"); }},
        {"an output the procedure does not have", [&] { ExecProcedure(d, t, "SUMA", {{"A", 1}, {"B", 1}}, "NADA"); }},
        {"a procedure that does not exist", [&] { ExecProcedure(d, t, "NINGUNO"); }},
    };
    for (const auto &c : casos) {
        EXPECT_THROW(c.ejecuta(), Error) << c.caso;
        // This count does two jobs: it fails if a refused statement left a change behind, and it
        // throws if the transaction can no longer run a query.
        EXPECT_EQ(Lee("select count(*) from FILAS").toInt(), 3) << c.caso;
    }
}

} // namespace
