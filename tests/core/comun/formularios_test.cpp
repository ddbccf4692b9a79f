/*
 * Tests the helpers that reopen a dataset without losing the current row, find an open window by
 * its name, and reopen lists when a table they follow changes. Rows are changed through the
 * fixture's environment and read through datasets on the shared connection and transaction of dm.
 * An announcement is a savepoint that names a table and is then confirmed, and this is what
 * reaches the datasets registered with SigueCambios. A dataset with an edit under way keeps its
 * rows until the edit is written or cancelled and the event loop has run.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>

#include "core/base/moduloDatos.h"
#include "core/arranque/ventanasHijas.h"
#include "core/comun/formularios.h"
#include "core/comun/puntoSalvado.h"
#include "db/db.h"
#include "support/entorno_prueba.h"

namespace {

class Formularios : public ::testing::Test
{
protected:
    EntornoPrueba entorno;
    // VentanasHijas is global and may hold a lambda that refers to widgets local to a test. Those
    // are gone once the body ends, so it is cleared before another test can call it.
    void TearDown() override { VentanasHijas = nullptr; }
};

TEST_F(Formularios, ReabrirYLocalizarVuelveALaMismaClaveAunqueCambieSuPosicion)
{
    db::Dataset q(dm->datos, dm->transacion);
    // Sorted by name while the search goes by code, so renaming a bank moves its row without
    // changing its key.
    q.SetSQL("SELECT CODBANCO, DESBANCO FROM COMUN_BANCOS WHERE CODBANCO IN ('0049', '0182', '2100') "
             "ORDER BY DESBANCO");
    q.Open();
    ASSERT_TRUE(q.Locate("CODBANCO", "0182"));
    const int posicion = q.RecNo();
    // 2100 sorted after 0182 and as 'AAA' sorts before it, which pushes 0182 down one place: hence
    // posicion + 1 below.
    entorno.Ejecuta("UPDATE COMUN_BANCOS SET DESBANCO = 'AAA' WHERE CODBANCO = '2100'");
    ReabrirYLocalizar(q, "CODBANCO");
    EXPECT_EQ(q.FieldByName("CODBANCO").AsString(), "0182");
    EXPECT_EQ(q.RecNo(), posicion + 1);
    EXPECT_FALSE(q.ControlsDisabled());

    // By a text column, ignoring case.
    ASSERT_TRUE(q.Locate("CODBANCO", "0049"));
    const QString nombre = q.FieldByName("DESBANCO").AsString();
    // The dataset still holds the old spelling when it is reopened, while the table already has
    // the lower-case one, so an exact comparison would not find the row.
    entorno.Ejecuta("UPDATE COMUN_BANCOS SET DESBANCO = LOWER(DESBANCO) WHERE CODBANCO = '0049'");
    ReabrirYLocalizar(q, "DESBANCO");
    EXPECT_EQ(q.FieldByName("CODBANCO").AsString(), "0049");
    EXPECT_EQ(q.FieldByName("DESBANCO").AsString(), nombre.toLower());
}

TEST_F(Formularios, RefrescarConservandoPosicionVuelveALaClaveOALaMismaPosicion)
{
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL("SELECT CODBANCO, DESBANCO FROM COMUN_BANCOS WHERE CODBANCO IN ('0049', '0182', '2100') "
             "ORDER BY DESBANCO");
    q.Open();
    ASSERT_TRUE(q.Locate("CODBANCO", "0182"));
    entorno.Ejecuta("UPDATE COMUN_BANCOS SET DESBANCO = 'AAA' WHERE CODBANCO = '2100'");
    RefrescarConservandoPosicion(q);
    EXPECT_EQ(q.FieldByName("CODBANCO").AsString(), "0182") << "the same key, wherever it moved";

    // The row leaves the list: the list stays at the same position, the last row at most.
    q.SetSQL("SELECT CODBANCO FROM COMUN_BANCOS WHERE CODBANCO IN ('0049', '0182', '2100') AND SUFIJO IS NULL "
             "ORDER BY CODBANCO");
    q.Open();
    ASSERT_TRUE(q.Locate("CODBANCO", "0182"));
    // The rows were 0049, 0182 and 2100 with the cursor on the second. Once 0182 fails the SUFIJO
    // filter, position 2 belongs to 2100.
    entorno.Ejecuta("UPDATE COMUN_BANCOS SET SUFIJO = '001' WHERE CODBANCO = '0182'");
    RefrescarConservandoPosicion(q);
    EXPECT_EQ(q.RecNo(), 2);
    EXPECT_EQ(q.FieldByName("CODBANCO").AsString(), "2100");
    // Now only 0049 is left, so position 2 no longer exists and the cursor ends on the last row.
    entorno.Ejecuta("UPDATE COMUN_BANCOS SET SUFIJO = '001' WHERE CODBANCO = '2100'");
    RefrescarConservandoPosicion(q);
    EXPECT_EQ(q.FieldByName("CODBANCO").AsString(), "0049");
}

TEST_F(Formularios, ReabrirYLocalizarSueltaLosControlesAunqueFalle)
{
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL("SELECT CODBANCO FROM COMUN_BANCOS");
    q.Open();
    // Set after the first Open, so it is the reopening that fails, at a point where the controls
    // may already be disabled.
    q.BeforeOpen = [](db::Dataset &) { throw db::Error(0, 0, "refused", "opening"); };
    EXPECT_THROW(ReabrirYLocalizar(q, "CODBANCO"), db::Error);
    EXPECT_FALSE(q.ControlsDisabled());
}

TEST_F(Formularios, FormularioAbiertoPorSuNombreExacto)
{
    EXPECT_FALSE(FormularioAbierto("frmCaja"));     // no main window yet
    // Two of the windows differ only in the case of one letter, and "frmcaja" is searched for
    // without existing: the name has to match exactly.
    QWidget caja, gastos, honorarios, otra, mayusculas;
    const std::pair<QWidget *, const char *> nombres[] = {
        {&caja, "frmCaja"}, {&gastos, "frmGastos"}, {&honorarios, "frmhonorarios"}, {&otra, "frmOtra"}, {&mayusculas, "frmHonorarios"}};
    for (const auto &[ventana, nombre] : nombres)
        ventana->setObjectName(QLatin1String(nombre));
    VentanasHijas = [&] { return QList<QWidget *>{&caja, &gastos, &honorarios, &otra, &mayusculas}; };
    const struct { const char *nombre; bool abierto; } casos[] = {
        {"frmCaja", true}, {"frmGastos", true}, {"frmhonorarios", true}, {"frmcaja", false}, {"frmLiquidaciones", false}};
    for (const auto &c : casos)
        EXPECT_EQ(FormularioAbierto(c.nombre), c.abierto) << c.nombre;
}

// What a write's savepoint tells once it is kept.
void Anuncia(const QString &tabla, const QVariant &clave = {})
{
    // The table and key are noted first and told at Confirma, so a call to Writes after it would
    // come too late for this announcement.
    PuntoSalvado punto("ANUNCIO");
    punto.Writes(tabla, clave);
    punto.Confirma();
}

// A list on the banks' branches, counting them.
struct Lista
{
    Lista() : qryDatos(dm->datos, dm->transacion)
    {
        // A count yields one row whatever the table holds, so field 0 can be read without checking
        // for an empty result.
        qryDatos.SetSQL("SELECT COUNT(*) FROM COMUN_SUCURSALES");
        qryDatos.Open();
    }
    // Reads the count fetched at the last Open and runs no query, so a changed number proves that
    // the dataset was reopened.
    int Filas() { return qryDatos.Fields(0).AsInteger(); }
    db::Dataset qryDatos;
};

TEST_F(Formularios, SoloSeRefrescanLasListasQueSiguenLaTablaCambiada)
{
    // Announcing a table that nobody follows is no error.
    EXPECT_NO_THROW(Anuncia(QStringLiteral("ALQ_VOLUNTA")));

    // All three run the same query and differ only in what they follow, so an old count means "not
    // reopened" rather than "nothing new".
    Lista sucursales, recibos, ninguna;
    // Given in lower case and announced in upper case: table names match regardless of case.
    SigueCambios(sucursales.qryDatos, {"comun_sucursales"});
    SigueCambios(recibos.qryDatos, {"ALQ_VOLUNTA"});
    const int antes = sucursales.Filas();
    entorno.Ejecuta("INSERT INTO COMUN_SUCURSALES (CODBANCO, CODSUCUR, DESSUCUR) VALUES ('0049', '0099', 'NUEVA')");
    Anuncia(QStringLiteral("COMUN_SUCURSALES"), QStringLiteral("0049;0099"));
    EXPECT_EQ(sucursales.Filas(), antes + 1);
    EXPECT_EQ(recibos.Filas(), antes) << "another table";
    EXPECT_EQ(ninguna.Filas(), antes) << "follows nothing";
    // This list counts branches although it follows receipts, so its count catches up with the
    // earlier insert only now.
    Anuncia(QStringLiteral("ALQ_VOLUNTA"));         // receipts, as the receipt writers tell
    EXPECT_EQ(recibos.Filas(), antes + 1);
    EXPECT_FALSE(sucursales.qryDatos.ControlsDisabled());
}

// A row in edit, or saved in the cache and not yet written, is never reopened away: the change
// comes once the dataset is back in browse with nothing left to write.
TEST_F(Formularios, UnaEdicionNoSePierdeYElCambioLlegaTrasGrabarla)
{
    db::Dataset bancos(dm->datos, dm->transacion);
    bancos.SetSQL("SELECT CODBANCO, DESBANCO FROM COMUN_BANCOS WHERE CODBANCO IN ('0049', '0182') ORDER BY CODBANCO");
    bancos.SetModifySQL("UPDATE COMUN_BANCOS SET DESBANCO = :DESBANCO WHERE CODBANCO = :OLD_CODBANCO");
    // With cached updates, Post leaves the row in memory and the table gets it at ApplyUpdates;
    // that gap is the state tested below.
    bancos.SetCachedUpdates(true);
    bancos.Open();
    SigueCambios(bancos, {"COMUN_BANCOS"});
    // Plays another workstation: it changes the second bank, announces it and runs the event loop,
    // so a deferred reopening would already have happened when the checks follow.
    const auto otroPuesto = [this](const char *nombre) {
        entorno.Ejecuta(QStringLiteral("UPDATE COMUN_BANCOS SET DESBANCO = '%1' WHERE CODBANCO = '0182'").arg(QLatin1String(nombre)));
        Anuncia(QStringLiteral("COMUN_BANCOS"), QStringLiteral("0182"));
        QCoreApplication::processEvents();
    };
    // Reads the name of 0182 as the dataset holds it, then goes back to 0049. It moves the cursor,
    // so it is called only once no edit is open.
    const auto segundo = [&bancos] {
        bancos.Locate("CODBANCO", "0182");
        const QString d = bancos.FieldByName("DESBANCO").AsString().trimmed();
        bancos.First();
        return d;
    };

    bancos.Edit();
    bancos.FieldByName("DESBANCO") = "TECLEADO";
    otroPuesto("OTRO UNO");
    EXPECT_EQ(bancos.State(), db::DatasetState::Edit);
    EXPECT_EQ(bancos.FieldByName("DESBANCO").AsString(), "TECLEADO");
    bancos.Post();                                  // in the cache: still to be written
    // Gives a pending reopening its chance while the row is still unwritten; reopening now would
    // lose "TECLEADO".
    QCoreApplication::processEvents();
    EXPECT_TRUE(bancos.UpdatesPending());
    EXPECT_EQ(bancos.FieldByName("DESBANCO").AsString(), "TECLEADO");
    bancos.ApplyUpdates();
    dm->transacion.CommitRetaining();
    // The reopening waits for the event loop, so the other workstation's name can be expected only
    // after this call.
    QCoreApplication::processEvents();
    EXPECT_EQ(segundo(), "OTRO UNO") << "reopened once written";
    EXPECT_EQ(bancos.FieldByName("DESBANCO").AsString().trimmed(), "TECLEADO");

    // Given up instead of saved: the change comes too.
    bancos.Edit();
    bancos.FieldByName("DESBANCO") = "DESCARTADO";
    otroPuesto("OTRO DOS");
    EXPECT_EQ(bancos.FieldByName("DESBANCO").AsString(), "DESCARTADO");
    // Cancel leaves nothing to write, so the change held back during the edit may now come
    // through.
    bancos.Cancel();
    QCoreApplication::processEvents();
    EXPECT_EQ(segundo(), "OTRO DOS");
}

} // namespace
