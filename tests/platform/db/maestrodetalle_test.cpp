// A detail follows its master's row: its changes are written before the master moves, one query
// per move, and a detail never reaches a master that is gone or no longer its own.
#include <gtest/gtest.h>

#include <functional>

#include "basedatos_temporal.h"

using namespace db;

namespace {

// Master 1 has two details, master 2 has one and master 3 has none, so the number of detail rows
// tells which master is being followed. Read by code, the texts start as a,b,c.
const QStringList kEsquemaMaestro = {
    "create table MAESTRO (CODIGO integer not null primary key, NOMBRE varchar(30))",
    "create table DETALLE (CODIGO integer not null primary key, CODMAESTRO integer not null references MAESTRO(CODIGO), "
    "TEXTO varchar(20))",
    "insert into MAESTRO values (1, 'Uno')",
    "insert into MAESTRO values (2, 'Dos')",
    "insert into MAESTRO values (3, 'Tres')",
    "insert into DETALLE values (10, 1, 'a')",
    "insert into DETALLE values (11, 1, 'b')",
    "insert into DETALLE values (20, 2, 'c')",
};

// The detail is tied to the master before either is opened, so its first query already has a
// master row to take its parameter from. It is declared after the master and therefore destroyed
// before it.
class MaestroDetalle : public ::testing::Test
{
protected:
    MaestroDetalle() : base(kEsquemaMaestro), puesto(base.Ruta()), maestro(puesto.transaccion), detalle(puesto.transaccion)
    {
        maestro.SetSQL("select CODIGO, NOMBRE from MAESTRO order by CODIGO");
        maestro.SetModifySQL("update MAESTRO set NOMBRE = :NOMBRE where CODIGO = :OLD_CODIGO");
        // The parameter :CODIGO takes the value of the master's field of that name, not of the
        // detail's own CODIGO column.
        detalle.SetSQL("select CODIGO, CODMAESTRO, TEXTO from DETALLE where CODMAESTRO = :CODIGO order by CODIGO");
        detalle.SetInsertSQL("insert into DETALLE values (:CODIGO, :CODMAESTRO, :TEXTO)");
        detalle.SetModifySQL("update DETALLE set TEXTO = :TEXTO where CODIGO = :OLD_CODIGO");
        // With cached updates a Post stays in memory, so a change found in the table was written
        // by the master's movement and not by the Post.
        detalle.SetCachedUpdates(true);
        detalle.SetDataSource(&maestro);
        // Every opening of the detail counts as one query, the one made by this constructor
        // included, so a test sets the counter to zero before measuring.
        detalle.AfterOpen = [this](Dataset &) { ++consultas; };
        maestro.Open();
        detalle.Open();
    }
    // A new dataset in the same transaction reads what has been written, committed or not, but not
    // what the detail still holds in its cache. The inner select fixes the order of the list.
    QString Textos()
    {
        Dataset q(puesto.transaccion);
        q.SetSQL("select list(TEXTO, ',') as L from (select TEXTO from DETALLE order by CODIGO)");
        q.Open();
        return q.FieldByName("L").AsString();
    }

    BaseDatosTemporal base;
    Puesto puesto;
    Dataset maestro, detalle;
    int consultas = 0;
};

TEST_F(MaestroDetalle, AntesDeQueElMaestroSeMuevaElDetalleGrabaLoSuyo)
{
    const struct { const char *movimiento; std::function<void(Dataset &)> mueve; } casos[] = {
        {"Next", [](Dataset &m) { m.Next(); }},
        {"Last", [](Dataset &m) { m.Last(); }},
        {"MoveBy", [](Dataset &m) { m.MoveBy(2); }},
        {"SetRecNo", [](Dataset &m) { m.SetRecNo(3); }},
        {"Locate", [](Dataset &m) { m.Locate("CODIGO", 2); }},
        {"Reopen", [](Dataset &m) { m.Reopen(); }},
        {"Close", [](Dataset &m) { m.Close(); }},
        {"Append", [](Dataset &m) { m.Append(); }},
    };
    int n = 0;
    for (const auto &c : casos) {
        // The Close case leaves the master closed, so each round opens it first. Cancelling any
        // edit then lets a case that leaves the master in another state stand anywhere in the
        // list.
        maestro.Open();
        if (maestro.State() != DatasetState::Browse)
            maestro.Cancel();
        maestro.First();
        ASSERT_EQ(detalle.FieldByName("CODMAESTRO").AsInteger(), 1) << c.movimiento;
        // The last detail of master 1 is row 11, so in the first round the table must read a,t1,c
        // after the move. The number in the text grows each round, so a value left by an earlier
        // case cannot pass for this one.
        detalle.Last();
        detalle.Edit();
        const QString texto = QStringLiteral("t%1").arg(++n);
        detalle.FieldByName("TEXTO") = texto;                  // not even posted
        c.mueve(maestro);
        EXPECT_FALSE(detalle.UpdatesPending()) << c.movimiento;
        EXPECT_TRUE(Textos().startsWith("a," + texto + ",")) << c.movimiento << ": " << Textos().toStdString();
    }
    // The Append case left a new master row half entered, and it is dropped here.
    maestro.Cancel();
}

TEST_F(MaestroDetalle, SiElDetalleNoPuedeGrabarElMaestroNoSeMueve)
{
    // The master goes to row 2, which has a row before it and one after, so both Next and Prior
    // would really move it.
    maestro.Next();
    detalle.Append();
    detalle.FieldByName("CODIGO") = 10;                        // the key of another row: refused
    detalle.FieldByName("CODMAESTRO") = 2;
    detalle.Post();
    const struct { const char *movimiento; std::function<void(Dataset &)> mueve; } casos[] = {
        {"Next", [](Dataset &m) { m.Next(); }},
        {"Prior", [](Dataset &m) { m.Prior(); }},
        {"First", [](Dataset &m) { m.First(); }},
        {"Locate", [](Dataset &m) { m.Locate("CODIGO", 3); }},
        {"Reopen", [](Dataset &m) { m.Reopen(); }},
        {"Close", [](Dataset &m) { m.Close(); }},
        {"Delete", [](Dataset &m) { m.Delete(); }},
    };
    for (const auto &c : casos) {
        try {
            c.mueve(maestro);
            ADD_FAILURE() << c.movimiento << " moved the master over a refused detail";
        } catch (const Error &e) {
            // The error must be the engine's refusal of the repeated key, passed on to whoever
            // moved the master, and not some other failure.
            EXPECT_TRUE(e.IsUniqueViolation()) << c.movimiento << ": " << e.what();
        }
        EXPECT_TRUE(maestro.Active()) << c.movimiento;
        EXPECT_EQ(maestro.RecNo(), 2) << c.movimiento;
        EXPECT_EQ(maestro.FieldByName("CODIGO").AsInteger(), 2) << c.movimiento;
        EXPECT_TRUE(detalle.UpdatesPending()) << c.movimiento;
        // The two rows are number 20 and the refused one, still held so that the user can correct
        // it.
        EXPECT_EQ(detalle.RecordCount(), 2) << c.movimiento;
    }
    // The detail still stands on the refused row. Once its key is 21 the pending insert can be
    // written, and the same Next that failed before goes through.
    detalle.Edit();
    detalle.FieldByName("CODIGO") = 21;
    detalle.FieldByName("TEXTO") = "d";
    detalle.Post();
    maestro.Next();
    EXPECT_EQ(Textos(), "a,b,c,d");
}

TEST_F(MaestroDetalle, CadaMovimientoDelMaestroConsultaElDetalleUnaVez)
{
    // The cases run in order on one master: Next leaves it on row 2, so the first First moves and
    // queries once, and the second has nowhere to go and queries nothing. In the last case Reopen
    // and Locate cost one query each, because disabled controls do not put the detail off.
    const struct { const char *movimiento; std::function<void(Dataset &)> mueve; int consultas; } casos[] = {
        {"Reopen", [](Dataset &m) { m.Reopen(); }, 1},
        {"Close and Open", [](Dataset &m) { m.Close(); m.Open(); }, 1},
        {"Next", [](Dataset &m) { m.Next(); }, 1},
        {"First", [](Dataset &m) { m.First(); }, 1},
        {"First on the first row", [](Dataset &m) { m.First(); }, 0},
        {"Post", [](Dataset &m) { m.Edit(); m.FieldByName("NOMBRE") = "UNO"; m.Post(); }, 0},
        {"disabled controls hold no detail", [](Dataset &m) { m.DisableControls(); m.Reopen(); m.Locate("CODIGO", 3); m.EnableControls(); }, 2},
    };
    for (const auto &c : casos) {
        consultas = 0;
        c.mueve(maestro);
        EXPECT_EQ(consultas, c.consultas) << c.movimiento;
    }
    EXPECT_EQ(detalle.RecordCount(), 0) << "the detail of row 3";
}

TEST_F(MaestroDetalle, ElDetalleSoloOyeASuMaestroMientrasExiste)
{
    Dataset otro(puesto.transaccion);
    otro.SetSQL("select CODIGO from MAESTRO where CODIGO = 2");
    otro.Open();
    // Naming another master must also break the tie with the former one, or each move of that one
    // would go on reopening the detail.
    detalle.SetDataSource(&otro);
    detalle.Reopen();
    EXPECT_EQ(detalle.FieldByName("TEXTO").AsString(), "c");
    consultas = 0;
    maestro.Reopen();
    maestro.Next();
    EXPECT_EQ(consultas, 0) << "the former master still reopens the detail";
    otro.Reopen();
    EXPECT_EQ(consultas, 1);

    auto efimero = std::make_unique<Dataset>(puesto.transaccion);
    efimero->SetSQL("select 1 as CODIGO from RDB$DATABASE");
    detalle.SetDataSource(efimero.get());
    // The master is destroyed while the detail still points to it, so the detail has to forget it
    // by itself.
    efimero.reset();
    EXPECT_EQ(detalle.DataSource(), nullptr);
    // The last open master gave the value 2, and the short-lived one was never opened. Master 2
    // has one detail row, where a value of 1 would bring two.
    detalle.Reopen();
    EXPECT_EQ(detalle.RecordCount(), 1) << "no master: the parameter keeps its value";
}

} // namespace
