// Rows are fetched as they are needed, held packed, and let go behind a unidirectional reader.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include <QSignalSpy>

#include "basedatos_temporal.h"

using namespace db;

namespace {

// The codes run from 1 to this number and the group is the code divided by 100, so 1000 rows give
// groups 0 to 10. Tests below rely on that literally: ten group changes are expected, and rows as
// far as 500 are visited.
constexpr int kFilasLectura = 1000;

// One block fills the table inside the engine. Integer division puts codes 1 to 99 in group 0, 100
// to 199 in group 1, and code 1000 alone in group 10.
const QStringList kEsquemaLectura = {
    "create table FILAS (CODIGO integer not null primary key, GRUPO integer, NOMBRE varchar(30))",
    QStringLiteral("execute block as declare i integer = 1; begin while (i <= %1) do begin "
                   "insert into FILAS values (:i, :i / 100, 'fila ' || :i); i = i + 1; end end")
        .arg(kFilasLectura),
};

// The members are built in the order they are declared and destroyed in reverse, so the dataset
// goes before the transaction it was given, and the temporary database goes last.
class Lectura : public ::testing::Test
{
protected:
    Lectura() : base(kEsquemaLectura), puesto(base.Ruta()), filas(puesto.transaccion)
    {
        // Ordering by code makes the code equal to the record number, which lets the tests check a
        // position by reading CODIGO.
        filas.SetSQL("select CODIGO, GRUPO, NOMBRE from FILAS order by CODIGO");
    }
    int Codigo() { return filas.FieldByName("CODIGO").AsInteger(); }

    BaseDatosTemporal base;
    Puesto puesto;
    Dataset filas;
};

TEST_F(Lectura, AbrirLeeLaPrimeraFilaYElRestoCuandoHaceFalta)
{
    // The spy is attached before Open, so it would also catch an announcement made while opening.
    QSignalSpy llegadas(&filas, &Dataset::rowsInserted);
    filas.Open();
    EXPECT_EQ(filas.FetchedCount(), 1);
    EXPECT_FALSE(filas.AllFetched());
    EXPECT_FALSE(filas.IsEmpty());
    EXPECT_EQ(filas.FetchedCount(), 1) << "IsEmpty needs the first row only";

    // The steps share one dataset and each starts where the previous one ended, so their order
    // matters. MoveBy goes from 100 to 110, and Prior returns to 109 without lowering the 110 rows
    // read. FetchMore adds 50 rows to 300 without moving. A Locate that finds nothing has to read
    // to the end, and it leaves the current row alone.
    const struct { const char *paso; std::function<void(Dataset &)> mueve; int codigo; int leidas; } pasos[] = {
        {"Next", [](Dataset &q) { q.Next(); }, 2, 2},
        {"SetRecNo", [](Dataset &q) { q.SetRecNo(100); }, 100, 100},
        {"MoveBy", [](Dataset &q) { q.MoveBy(10); }, 110, 110},
        {"Prior", [](Dataset &q) { q.Prior(); }, 109, 110},
        {"Locate", [](Dataset &q) { q.Locate("NOMBRE", "fila 300"); }, 300, 300},
        {"FetchMore", [](Dataset &q) { q.FetchMore(50); }, 300, 350},
        {"First", [](Dataset &q) { q.First(); }, 1, 350},
        {"Locate of none", [](Dataset &q) { q.Locate("CODIGO", -1); }, 1, kFilasLectura},
    };
    for (const auto &p : pasos) {
        p.mueve(filas);
        EXPECT_EQ(Codigo(), p.codigo) << p.paso;
        EXPECT_EQ(filas.FetchedCount(), p.leidas) << p.paso;
    }
    EXPECT_TRUE(filas.AllFetched());
    EXPECT_EQ(filas.RecordCount(), kFilasLectura);
    // Every fetch told the grids which rows came, at the end.
    int anunciadas = 1;
    // The two arguments are the first and last index, counted from 0. The first range must start
    // at 1, the row after the one Open read, and each later range right after the one before it,
    // so a gap or an overlap fails here.
    for (const QList<QVariant> &s : llegadas) {
        EXPECT_EQ(s.at(0).toInt(), anunciadas);
        anunciadas = s.at(1).toInt() + 1;
    }
    EXPECT_EQ(anunciadas, kFilasLectura);

    filas.Close();
    filas.Open();
    EXPECT_EQ(filas.RecordCount(), kFilasLectura) << "RecordCount is of the whole result";
    filas.Close();
    filas.Open();
    filas.Last();
    EXPECT_EQ(Codigo(), kFilasLectura);
    EXPECT_TRUE(filas.Eof());
}

TEST_F(Lectura, UnaAltaEscritaConElCursorAbiertoNoAparecePorDuplicado)
{
    // Both rounds run in the same transaction, so the row written in the first is still in the
    // table in the second: 1001 codes are expected, then 1002.
    const struct { const char *caso; bool enCache; } casos[] = {{"cached", true}, {"written at once", false}};
    for (const auto &c : casos) {
        // Natural order: the engine would hand the new row to the open cursor at its end.
        filas.SetSQL("select CODIGO, GRUPO, NOMBRE from FILAS");
        filas.SetInsertSQL("insert into FILAS values (:CODIGO, :GRUPO, :NOMBRE)");
        filas.SetCachedUpdates(c.enCache);
        filas.Open();
        filas.Insert();
        filas.FieldByName("CODIGO") = c.enCache ? 5001 : 5002;
        filas.Post();
        filas.ApplyUpdates();
        // Counting must bring in every row, the new one included, so that what is counted and what
        // is held agree.
        EXPECT_EQ(filas.RecordCount(), filas.FetchedCount()) << c.caso;
        std::set<int> vistos;
        for (filas.First(); !filas.Eof(); filas.Next())
            EXPECT_TRUE(vistos.insert(Codigo()).second) << c.caso << ": twice " << Codigo();
        EXPECT_EQ(int(vistos.size()), kFilasLectura + (c.enCache ? 1 : 2)) << c.caso;
        filas.Close();
    }
}

TEST_F(Lectura, UnidireccionalSueltaLasFilasQueDejaAtras)
{
    filas.SetUniDirectional(true);
    filas.Open();
    filas.First();                                   // still on the first row: allowed
    int grupo = filas.FieldByName("GRUPO").AsInteger();
    int pies = 0;
    // A report's group footer: a look-ahead Next, a Prior back to the group's last row, Next again.
    for (filas.Next(); !filas.Eof(); filas.Next()) {
        // At code 100 the group changes from 0 to 1: Prior must give 99 with group 0, and Next
        // must give 100 again.
        if (filas.FieldByName("GRUPO").AsInteger() == grupo)
            continue;
        const int siguiente = Codigo();
        filas.Prior();
        EXPECT_EQ(Codigo(), siguiente - 1);
        EXPECT_EQ(filas.FieldByName("GRUPO").AsInteger(), grupo);
        ++pies;
        filas.Next();
        EXPECT_EQ(Codigo(), siguiente);
        grupo = filas.FieldByName("GRUPO").AsInteger();
    }
    // The changes fall at 100, 200 and so on up to 1000. The last group, row 1000 alone, has no
    // change after it and adds no footer.
    EXPECT_EQ(pies, 10);
    EXPECT_EQ(filas.RecNo(), kFilasLectura);
    EXPECT_FALSE(filas.RowValue(0, 0).isValid()) << "the first row is let go";
    EXPECT_FALSE(filas.RowValue(kFilasLectura / 2, 0).isValid());

    const struct { const char *uso; std::function<void(Dataset &)> hace; } prohibidos[] = {
        {"Prior past the row just left", [](Dataset &q) { q.Prior(); q.Prior(); }},
        {"First", [](Dataset &q) { q.First(); }},
        {"MoveBy backwards", [](Dataset &q) { q.MoveBy(-5); }},
        {"Locate", [](Dataset &q) { q.Locate("CODIGO", 1); }},
        {"RecordCount", [](Dataset &q) { q.RecordCount(); }},
        {"Edit", [](Dataset &q) { q.Edit(); }},
        {"Append", [](Dataset &q) { q.Append(); }},
        {"Delete", [](Dataset &q) { q.Delete(); }},
    };
    for (const auto &p : prohibidos) {
        // Going to the last row before each case gives them all the same start, whatever the
        // refused call before it did. One Prior is allowed there, hence the two in the first case.
        filas.Last();
        EXPECT_THROW(p.hace(filas), Error) << p.uso;
    }
    filas.Close();
    filas.Open();
    filas.Last();
    EXPECT_EQ(Codigo(), kFilasLectura);
    EXPECT_EQ(filas.RecNo(), kFilasLectura);
}

TEST_F(Lectura, ConLosControlesDetenidosLasSenalesSonUnaSolaVuelta)
{
    filas.Open();
    // The spies come after Open, so its own signals are not in the counts.
    QSignalSpy vueltas(&filas, &Dataset::rowsReset), llegadas(&filas, &Dataset::rowsInserted),
        cambios(&filas, &Dataset::rowChanged);
    filas.DisableControls();
    // This has to fetch rows 2 to 500, which would be announced if the controls were enabled.
    filas.SetRecNo(500);
    filas.SetModifySQL("update FILAS set NOMBRE = :NOMBRE where CODIGO = :OLD_CODIGO");
    filas.Edit();
    filas.FieldByName("NOMBRE") = "quinientos";
    filas.Post();
    EXPECT_EQ(vueltas.count() + llegadas.count() + cambios.count(), 0);
    // One reset stands for the fetch, the move and the edit together, and none of them is replayed
    // afterwards.
    filas.EnableControls();
    EXPECT_EQ(vueltas.count(), 1);
    EXPECT_EQ(llegadas.count() + cambios.count(), 0);
}

} // namespace
