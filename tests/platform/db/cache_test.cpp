// Cached updates are never lost: not by closing, not by another workstation's delete or key change.
#include <gtest/gtest.h>

#include <functional>

#include "basedatos_temporal.h"

using namespace db;

namespace {

const QStringList kEsquemaCache = {
    "create table CUENTAS (CODIGO integer not null primary key, NOMBRE varchar(30))",
    "insert into CUENTAS values (1, 'Uno')",
    "insert into CUENTAS values (2, 'Dos')",
    "insert into CUENTAS values (3, 'Tres')",
    "create procedure RENOMBRA (CODIGO integer, NOMBRE varchar(30)) as begin "
    "update CUENTAS set NOMBRE = :NOMBRE where CODIGO = :CODIGO; end",
};

class Cache : public ::testing::Test
{
protected:
    Cache() : base(kEsquemaCache), puesto(base.Ruta()), cuentas(puesto.transaccion) { Prepara(cuentas, true); }

    static void Prepara(Dataset &q, bool enCache)
    {
        q.SetSQL("select CODIGO, NOMBRE from CUENTAS order by CODIGO");
        q.SetInsertSQL("insert into CUENTAS (CODIGO, NOMBRE) values (:CODIGO, :NOMBRE)");
        q.SetModifySQL("update CUENTAS set CODIGO = :CODIGO, NOMBRE = :NOMBRE where CODIGO = :OLD_CODIGO");
        q.SetDeleteSQL("delete from CUENTAS where CODIGO = :OLD_CODIGO");
        q.SetCachedUpdates(enCache);
        q.Open();
    }
    static void Renombra(Dataset &q, int codigo, const char *nombre)
    {
        ASSERT_TRUE(q.Locate("CODIGO", codigo));
        q.Edit();
        q.FieldByName("NOMBRE") = nombre;
        q.Post();
    }
    // The table as this workstation's transaction reads it: "1Uno,2Dos,..."
    QString Tabla()
    {
        Dataset q(puesto.transaccion);
        q.SetSQL("select list(CODIGO || NOMBRE, ',') as L from (select CODIGO, NOMBRE from CUENTAS order by CODIGO)");
        q.Open();
        return q.FieldByName("L").AsString();
    }
    static QString Filas(Dataset &q)
    {
        QStringList filas;
        for (q.First(); !q.Eof(); q.Next())
            filas << q.FieldByName("CODIGO").AsString() + q.FieldByName("NOMBRE").AsString();
        return filas.join(',');
    }
    // Another workstation's change, committed.
    void EnOtroPuesto(const QString &sql)
    {
        Puesto otro(base.Ruta());
        Dataset q(otro.transaccion);
        q.SetSQL(sql);
        q.ExecSQL();
        otro.transaccion.CommitRetaining();
    }

    BaseDatosTemporal base;
    Puesto puesto;
    Dataset cuentas;
};

TEST_F(Cache, CerrarConCambiosPendientesEsUnErrorQueNoTocaNada)
{
    const struct { const char *como; std::function<void(Dataset &)> cierra; } casos[] = {
        {"Close", [](Dataset &q) { q.Close(); }},
        {"Reopen", [](Dataset &q) { q.Reopen(); }},
        {"SetSQL", [](Dataset &q) { q.SetSQL("select CODIGO from CUENTAS"); }},
        {"SetActive(false)", [](Dataset &q) { q.SetActive(false); }},
        {"ExecSQL", [](Dataset &q) { q.ExecSQL(); }},
    };
    Renombra(cuentas, 2, "DOS");
    cuentas.Locate("CODIGO", 3);
    cuentas.Delete();
    cuentas.Locate("CODIGO", 2);
    for (const auto &c : casos) {
        EXPECT_THROW(c.cierra(cuentas), Error) << c.como;
        EXPECT_TRUE(cuentas.Active()) << c.como;
        EXPECT_TRUE(cuentas.UpdatesPending()) << c.como;
        EXPECT_EQ(cuentas.SQL(), "select CODIGO, NOMBRE from CUENTAS order by CODIGO") << c.como;
        EXPECT_EQ(cuentas.FieldByName("NOMBRE").AsString(), "DOS") << c.como << ": still on its row";
    }
    EXPECT_EQ(Filas(cuentas), "1Uno,2DOS");
    cuentas.ApplyUpdates();
    EXPECT_EQ(Tabla(), "1Uno,2DOS");

    // An edit not yet posted is no pending update: closing cancels it, as dropping changes on
    // purpose is CancelUpdates and then Close.
    cuentas.Edit();
    cuentas.FieldByName("NOMBRE") = "sin grabar";
    EXPECT_NO_THROW(cuentas.Close());
    cuentas.Open();
    Renombra(cuentas, 1, "UNO");
    cuentas.CancelUpdates();
    EXPECT_NO_THROW(cuentas.Close());
    cuentas.Open();
    EXPECT_EQ(Filas(cuentas), "1Uno,2DOS");
}

TEST_F(Cache, LaFilaQueOtroPuestoBorroOCambioDeClaveNoSeDaPorEscrita)
{
    const struct { const char *caso; int codigo; bool borra; } casos[] = {
        {"modify of a row deleted elsewhere", 2, false},
        {"delete of a row deleted elsewhere", 2, true},
        {"modify of a row whose key changed elsewhere", 3, false},
        {"delete of a row whose key changed elsewhere", 3, true},
    };
    Dataset directo(puesto.transaccion);
    Prepara(directo, false);
    ASSERT_EQ(directo.RecordCount(), 3);
    ASSERT_EQ(cuentas.RecordCount(), 3);            // every row read before the other workstation works
    EnOtroPuesto("delete from CUENTAS where CODIGO = 2");
    EnOtroPuesto("update CUENTAS set CODIGO = 33 where CODIGO = 3");
    for (const auto &c : casos) {
        Renombra(cuentas, 1, "UNO");                 // a good change undone with the refused one
        ASSERT_TRUE(cuentas.Locate("CODIGO", c.codigo));
        if (c.borra) {
            cuentas.Delete();
        } else {
            cuentas.Edit();
            cuentas.FieldByName("NOMBRE") = "mío";
            cuentas.Post();
        }
        cuentas.Locate("CODIGO", 1);
        try {
            cuentas.ApplyUpdates();
            ADD_FAILURE() << c.caso << ": reported as written";
        } catch (const Error &e) {
            EXPECT_TRUE(e.IsRecordChanged()) << c.caso << ": " << e.what();
            EXPECT_TRUE(e.Doing().startsWith(c.borra ? "delete from CUENTAS" : "update CUENTAS")) << c.caso;
        }
        EXPECT_EQ(Tabla(), "1Uno,33Tres") << c.caso;
        EXPECT_TRUE(cuentas.UpdatesPending()) << c.caso;
        EXPECT_EQ(cuentas.FieldByName("NOMBRE").AsString(), "UNO") << c.caso << ": the current row stays";
        cuentas.CancelUpdates();
    }

    // Written at once, the refusal leaves the edit open and the row where it was.
    ASSERT_TRUE(directo.Locate("CODIGO", 2));
    directo.Edit();
    directo.FieldByName("NOMBRE") = "mío";
    EXPECT_THROW(directo.Post(), Error);
    EXPECT_EQ(directo.State(), DatasetState::Edit);
    directo.Cancel();
    try {
        directo.Delete();
        ADD_FAILURE() << "a delete of a missing row was reported as done";
    } catch (const Error &e) {
        EXPECT_TRUE(e.IsRecordChanged()) << e.what();
    }
    EXPECT_EQ(directo.FieldByName("CODIGO").AsInteger(), 2);
}

TEST_F(Cache, UnaFilaQueSigueAhiLaGanaQuienEscribeUltimo)
{
    EnOtroPuesto("update CUENTAS set NOMBRE = 'otro' where CODIGO = 1");
    Renombra(cuentas, 1, "mío");
    cuentas.ApplyUpdates();
    EXPECT_EQ(Tabla(), "1mío,2Dos,3Tres");

    // A modify statement that is a procedure is not judged by rows it touches.
    ASSERT_EQ(cuentas.RecordCount(), 3);
    EnOtroPuesto("delete from CUENTAS where CODIGO = 3");
    cuentas.SetModifySQL("execute procedure RENOMBRA :OLD_CODIGO, :NOMBRE");
    Renombra(cuentas, 3, "TRES");
    EXPECT_NO_THROW(cuentas.ApplyUpdates());
    EXPECT_EQ(Tabla(), "1mío,2Dos");
}

TEST_F(Cache, CancelarDevuelveCadaFilaASuSitio)
{
    cuentas.Append();
    cuentas.FieldByName("CODIGO") = 4;
    cuentas.FieldByName("NOMBRE") = "Cuatro";
    cuentas.Post();
    cuentas.Locate("CODIGO", 2);
    cuentas.Delete();                        // its neighbour 3 goes next, then the new row before it
    cuentas.Delete();
    cuentas.Insert();
    cuentas.FieldByName("CODIGO") = 5;
    cuentas.Post();
    Renombra(cuentas, 1, "UNO");
    cuentas.Locate("CODIGO", 4);
    cuentas.Delete();                        // never written: nothing to give back
    Renombra(cuentas, 5, "cinco");
    EXPECT_EQ(Filas(cuentas), "1UNO,5cinco");
    cuentas.Locate("CODIGO", 1);
    cuentas.CancelUpdates();
    EXPECT_EQ(cuentas.FieldByName("CODIGO").AsInteger(), 1) << "the current row stays";
    EXPECT_EQ(Filas(cuentas), "1Uno,2Dos,3Tres");
    EXPECT_FALSE(cuentas.UpdatesPending());
    EXPECT_EQ(Tabla(), "1Uno,2Dos,3Tres");
}

TEST_F(Cache, MuchasFilasSeEscribenEnBloquesConLasMismasReglas)
{
    // Enough rows of each kind for several blocks and a last short one.
    cuentas.SetModifySQL("update CUENTAS set NOMBRE = :NOMBRE where CODIGO = :OLD_CODIGO -- by its key");
    for (int codigo = 100; codigo < 170; ++codigo) {
        cuentas.Append();
        cuentas.FieldByName("CODIGO") = codigo;
        cuentas.FieldByName("NOMBRE") = QStringLiteral("alta %1 'ñ'").arg(codigo);
        cuentas.Post();
    }
    cuentas.ApplyUpdates();
    Dataset cuenta(puesto.transaccion);
    cuenta.SetSQL("select count(*) as N, sum(CODIGO) as S, min(NOMBRE) as M from CUENTAS");
    cuenta.Open();
    EXPECT_EQ(cuenta.FieldByName("N").AsInteger(), 73);
    EXPECT_EQ(cuenta.FieldByName("M").AsString(), "Dos");
    for (int codigo = 100; codigo < 150; ++codigo)
        Renombra(cuentas, codigo, "cambiada");
    for (int codigo = 150; codigo < 170; ++codigo) {
        cuentas.Locate("CODIGO", codigo);
        cuentas.Delete();
    }
    cuentas.ApplyUpdates();
    puesto.transaccion.CommitRetaining();            // the other workstation sees them
    cuenta.Reopen();
    EXPECT_EQ(cuenta.FieldByName("N").AsInteger(), 53);
    EXPECT_EQ(cuenta.FieldByName("S").AsInteger(), 6 + (100 + 149) * 25);
    Dataset cambiadas(puesto.transaccion);
    cambiadas.SetSQL("select count(*) as N from CUENTAS where NOMBRE = 'cambiada'");
    cambiadas.Open();
    EXPECT_EQ(cambiadas.FieldByName("N").AsInteger(), 50);

    // A row refused in the middle of a block undoes the whole apply, as one refused row alone does.
    const struct { const char *caso; const char *fuera; int desde, hasta; bool claveRepetida; } casos[] = {
        {"a row deleted elsewhere", "delete from CUENTAS where CODIGO = 130", 110, 140, false},
        {"a key taken", nullptr, 131, 150, true},
    };
    for (const auto &c : casos) {
        if (c.fuera)
            EnOtroPuesto(c.fuera);
        for (int codigo = c.desde; codigo < c.hasta; ++codigo)
            Renombra(cuentas, codigo, "otra vez");
        for (int codigo = 200; codigo < 240; ++codigo) {
            cuentas.Append();
            cuentas.FieldByName("CODIGO") = c.claveRepetida && codigo == 225 ? 1 : codigo;
            cuentas.Post();
        }
        try {
            cuentas.ApplyUpdates();
            ADD_FAILURE() << c.caso << ": applied";
        } catch (const Error &e) {
            EXPECT_EQ(c.claveRepetida ? e.IsUniqueViolation() : e.IsRecordChanged(), true) << c.caso << ": " << e.what();
        }
        cambiadas.Reopen();
        EXPECT_EQ(cambiadas.FieldByName("N").AsInteger(), 49) << c.caso << ": none of its rows written";
        cuenta.Reopen();
        EXPECT_EQ(cuenta.FieldByName("N").AsInteger(), 52) << c.caso;
        EXPECT_TRUE(cuentas.UpdatesPending()) << c.caso;
        cuentas.CancelUpdates();
    }
}

} // namespace

namespace {

// A refused apply names the row the engine refused, row by row and inside a block of rows, and that
// row alone can be given back while every other change stays pending.
TEST_F(Cache, ElRechazoNombraSuFilaYSoloEsaSeDevuelve)
{
    for (const int otras : {0, 12}) {    // with 12 rows more changed, the changes go in a block
        for (int i = 0; i < otras; ++i)
            EnOtroPuesto(QStringLiteral("insert into CUENTAS values (%1, 'Otra')").arg(100 + i));
        Dataset q(puesto.transaccion);
        Prepara(q, true);
        q.FetchAll();    // row 2 held before the other workstation deletes it
        for (int i = 0; i < otras; ++i)
            Renombra(q, 100 + i, "Cambiada");
        // Another workstation deletes 2, which this one renames: the UPDATE touches nothing.
        EnOtroPuesto("delete from CUENTAS where CODIGO = 2");
        Renombra(q, 2, "Perdida");
        const Bookmark dos = q.GetBookmark();
        Renombra(q, 3, "Trece");
        q.First();
        EXPECT_THROW(q.ApplyUpdates(), Error) << otras;
        EXPECT_EQ(q.RefusedRow(), dos) << otras;
        q.RevertRow(dos);
        EXPECT_EQ(q.RefusedRow(), 0u);
        EXPECT_EQ(q.FieldByName("NOMBRE").AsString(), "Dos") << "current, with the values read";
        EXPECT_TRUE(q.UpdatesPending()) << "the other changes are still there";
        q.ApplyUpdates();
        EXPECT_EQ(q.RefusedRow(), 0u);
        EXPECT_TRUE(Tabla().startsWith("1Uno,3Trece")) << Tabla().toStdString();
        puesto.transaccion.CommitRetaining();
        q.Close();
        EnOtroPuesto("delete from CUENTAS where CODIGO >= 100");
        EnOtroPuesto("update CUENTAS set NOMBRE = 'Tres' where CODIGO = 3");
        EnOtroPuesto("insert into CUENTAS values (2, 'Dos')");
    }
}

TEST_F(Cache, DevolverUnaFilaDeshaceSuAltaSuCambioOSuBorrado)
{
    cuentas.Append();
    cuentas.FieldByName("CODIGO") = 9;
    cuentas.FieldByName("NOMBRE") = "Nueve";
    cuentas.Post();
    const Bookmark nueva = cuentas.GetBookmark();
    Renombra(cuentas, 1, "Once");
    const Bookmark uno = cuentas.GetBookmark();
    ASSERT_TRUE(cuentas.Locate("CODIGO", 2));
    const Bookmark dos = cuentas.GetBookmark();
    cuentas.Delete();
    EXPECT_EQ(Filas(cuentas), "1Once,3Tres,9Nueve");

    cuentas.RevertRow(dos);
    EXPECT_EQ(cuentas.FieldByName("CODIGO").AsInteger(), 2) << "back where it was, and current";
    cuentas.RevertRow(nueva);
    cuentas.RevertRow(uno);
    EXPECT_EQ(Filas(cuentas), "1Uno,2Dos,3Tres");
    EXPECT_FALSE(cuentas.UpdatesPending());
}

} // namespace

namespace {

// The tables a kept write of the cache announces: those of any write, those of a delete only when
// a row was deleted; nothing when the write is refused, and told once the cache holds what was
// written, so that a follower finds nothing pending.
TEST_F(Cache, LoEscritoSeAnunciaUnaVezConservado)
{
    std::vector<QString> oidos;
    bool pendientesAlOir = false;
    puesto.datos->Changed = [&](const QString &tabla, const QVariant &clave) {
        EXPECT_TRUE(clave.isNull());
        oidos.push_back(tabla);
        pendientesAlOir = pendientesAlOir || cuentas.UpdatesPending();
    };
    cuentas.SetAnnouncedWrites({QStringLiteral("cuentas")}, {QStringLiteral("MOVIMIENTOS")});
    Renombra(cuentas, 1, "Otro");
    cuentas.ApplyUpdates();
    EXPECT_EQ(oidos, std::vector<QString>{QStringLiteral("CUENTAS")}) << "a change: no delete";
    EXPECT_FALSE(pendientesAlOir);

    oidos.clear();
    ASSERT_TRUE(cuentas.Locate("CODIGO", 2));
    cuentas.Delete();
    cuentas.ApplyUpdates();
    EXPECT_EQ(oidos, (std::vector<QString>{QStringLiteral("CUENTAS"), QStringLiteral("MOVIMIENTOS")}));

    oidos.clear();
    cuentas.Append();
    cuentas.FieldByName("CODIGO") = 1;              // the key is taken: refused, nothing written
    cuentas.Post();
    EXPECT_THROW(cuentas.ApplyUpdates(), Error);
    EXPECT_TRUE(oidos.empty());
    puesto.datos->Changed = nullptr;
}

} // namespace
