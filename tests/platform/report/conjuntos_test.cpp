// What printing does to the datasets it reads: the caller's stay on their rows, unrepainted and
// unsaved; those the run opened are closed again.
#include <gtest/gtest.h>

#include <optional>

#include <QSignalSpy>

#include "base_informe.h"
#include "db/error.h"
#include "report/datasetrun.h"
#include "report/error.h"
#include "report/report.h"

using namespace report;

namespace {

const char kListado[] = R"(band GroupHeader height=6 condition=fsListado.FINCA
text x=0 y=0 w=190 h=6 expr=fsListado.FINCA
band MasterData dataset=fsListado height=5
text x=0 y=0 w=40 h=5 expr=fsListado.NUMERO
band GroupFooter height=6
text x=0 y=0 w=110 h=6 text="[SUM(fsListado.IMPORTE)]"
)";

const char kRecibos[] = R"(band MasterData dataset=fsRecibo height=20 new-page=yes
text x=0 y=0 w=100 h=5 expr=fsRecibo.NOMBRE
band DetailData dataset=fsLineas height=5
text x=0 y=0 w=60 h=5 expr=fsLineas.CONCEPTO
)";

class ConjuntosTest : public ::testing::Test, public pruebas::BaseInforme
{
protected:
    Report Informe(const char *plantilla)
    {
        Report informe;
        informe.LoadFromText(QString::fromUtf8(plantilla), QStringLiteral("prueba.informe"));
        for (ReportDataset *d : {&fsListado, &fsRecibo, &fsLineas})
            informe.AddDataset(d);
        return informe;
    }
    QString Texto(db::Dataset &d, const char *campo) { return d.FieldByName(QString::fromUtf8(campo)).AsString(); }
};

} // namespace

// A window's list printed through its own dataset: the grid keeps its row and is not repainted row by row.
TEST_F(ConjuntosTest, ElListadoDeLaVentanaSigueEnSuFilaYNoSeRepinta)
{
    listado.Open();
    listado.SetRecNo(37);
    const db::Bookmark marca = listado.GetBookmark();
    QSignalSpy movimientos(&listado, &db::Dataset::currentChanged);
    Report informe = Informe(kListado);
    EXPECT_GE(informe.Prepare().pages.size(), 2u);
    EXPECT_EQ(listado.RecNo(), 37);
    EXPECT_EQ(listado.GetBookmark(), marca);
    EXPECT_FALSE(listado.ControlsDisabled());
    EXPECT_LE(movimientos.count(), 1);      // at most the one that tells the grid where it is at the end
}

// The host's receipt and its lines, opened by the caller and moved to a row of their own, or left closed.
TEST_F(ConjuntosTest, MaestroYDetalleVuelvenASusFilasOSeCierran)
{
    const struct { bool abiertos; int filaRecibo, filaLinea; const char *concepto; } casos[] = {
        {true, 1, 2, "COMUNIDAD"},
        {true, 2, 1, "RENTA PLAZA GARAJE"},
        {false, 0, 0, nullptr},             // the run opens them, and closes them again
    };
    for (const auto &c : casos) {
        if (c.abiertos) {
            recibo.Open();
            lineas.Open();
            recibo.SetRecNo(c.filaRecibo);
            lineas.SetRecNo(c.filaLinea);
        }
        Report informe = Informe(kRecibos);
        ASSERT_EQ(informe.Prepare().pages.size(), 2u);
        EXPECT_EQ(recibo.Active(), c.abiertos);
        EXPECT_EQ(lineas.Active(), c.abiertos);
        EXPECT_FALSE(recibo.ControlsDisabled());
        EXPECT_FALSE(lineas.ControlsDisabled());
        if (c.abiertos) {
            EXPECT_EQ(recibo.RecNo(), c.filaRecibo);
            EXPECT_EQ(lineas.RecNo(), c.filaLinea);
            EXPECT_EQ(Texto(lineas, "CONCEPTO"), QString::fromUtf8(c.concepto));   // the lines of its own receipt
        }
        recibo.Close();
        lineas.Close();
    }
}

// Moving a dataset posts its open edit: the run refuses it, names it, and leaves the edit as it was.
TEST_F(ConjuntosTest, CambiosSinGrabarNoSeGrabanYSeDicen)
{
    enum Cambio { Edita, Inserta };
    for (const Cambio cambio : {Edita, Inserta}) {
        listado.Open();
        listado.SetRecNo(3);
        cambio == Edita ? listado.Edit() : listado.Insert();
        listado.FieldByName(QStringLiteral("NUMERO")).SetValue(QStringLiteral("CAMBIADO"));
        Report informe = Informe(kListado);
        try {
            informe.Prepare();
            ADD_FAILURE() << "printed over unsaved changes";
        } catch (const Error &e) {
            EXPECT_EQ(e.Text(), QStringLiteral("El conjunto de datos «fsListado» tiene cambios sin grabar"));
        }
        EXPECT_EQ(listado.State(), cambio == Edita ? db::DatasetState::Edit : db::DatasetState::Insert);
        EXPECT_EQ(Texto(listado, "NUMERO"), QStringLiteral("CAMBIADO"));
        EXPECT_FALSE(listado.ControlsDisabled());
        listado.Cancel();
        db::Dataset cuenta(puesto.transaccion);
        cuenta.SetSQL(QStringLiteral("select count(*) as N from RECIBO where NUMERO = 'CAMBIADO'"));
        cuenta.Open();
        EXPECT_EQ(cuenta.FieldByName(QStringLiteral("N")).AsInteger(), 0);
        listado.Close();
    }
}

// A run that fails half-way (a field read only from row 1051 on) puts everything back all the same.
TEST_F(ConjuntosTest, UnFalloAMitadTambienDejaTodoComoEstaba)
{
    listado.Open();
    listado.SetRecNo(5);
    Report informe;
    informe.LoadFromText(QStringLiteral(
        "band MasterData dataset=fsListado height=5\n"
        "text x=0 y=0 w=40 h=5 expr=fsListado.NO_EXISTE visible=\"fsListado.CODIGO > 1050\"\n"
        "band MasterData dataset=fsRecibo height=5\n"
        "band DetailData dataset=fsLineas height=5\n"), QStringLiteral("fallo.informe"));
    for (ReportDataset *d : {&fsListado, &fsRecibo, &fsLineas})
        informe.AddDataset(d);
    EXPECT_THROW(informe.Prepare(), Error);
    EXPECT_EQ(listado.RecNo(), 5);
    EXPECT_FALSE(listado.ControlsDisabled());
    EXPECT_FALSE(recibo.Active());           // opened by the run before it failed
    EXPECT_FALSE(lineas.Active());
    EXPECT_FALSE(recibo.ControlsDisabled());
}

namespace {

QStringList Textos(const PreparedReport &r)
{
    QStringList textos;
    for (const PreparedPage &p : r.pages)
        for (const PreparedItem &i : p.items)
            textos << i.text;
    return textos;
}

} // namespace

TEST(ColumnasInforme, SentenciaQueLeeSoloLasColumnasUsadas)
{
    const struct { const char *sql; QStringList columnas; const char *esperada; } casos[] = {
        {"select * from T where A = :A order by A", {"a", "B", "A"}, "select A, B from (\nselect * from T where A = :A order by A\n)"},
        {"  SELECT x from t -- fin\n;", {"X"}, "select X from (\nSELECT x from t -- fin\n)"},   // a trailing comment
        {"execute procedure P", {"A"}, ""},
        {"with c as (select 1 a from rdb$database) select * from c", {"A"}, ""},
        {"select * from T", {"NOMBRE COMPLETO"}, ""},      // dialect 1 has no quoted names
        {"select * from T", {}, ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(NarrowedSql(QString::fromUtf8(c.sql), c.columnas), QString::fromUtf8(c.esperada)) << c.sql;
}

// What the run opens itself it reads in the columns the template uses, a master also in those its
// details take their parameters from, and the caller's statement comes back afterwards.
TEST_F(ConjuntosTest, LoQueAbreElMotorSeLeeEnLasColumnasQueUsa)
{
    const QString sql = recibo.SQL();
    QStringList columnas;
    lineas.AfterOpen = [&](db::Dataset &) {
        if (recibo.Active())
            columnas = recibo.FieldNames();
    };
    Report informe = Informe(kRecibos);
    const QStringList textos = Textos(informe.Prepare());
    EXPECT_EQ(textos, (QStringList{QStringLiteral("MARÍA PEÑA GÓMEZ"), QStringLiteral("RENTA"), QStringLiteral("COMUNIDAD"),
                                   QStringLiteral("LUIS ORTEGA SANZ"), QStringLiteral("RENTA PLAZA GARAJE")}));
    columnas.sort();
    EXPECT_EQ(columnas, (QStringList{QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")}));
    EXPECT_EQ(recibo.SQL(), sql);
    EXPECT_FALSE(recibo.Active());
}

// The narrowed statement keeps the caller's order and parameters; one that cannot be narrowed (a
// column named twice in a join) is read whole.
TEST_F(ConjuntosTest, OrdenParametrosYSentenciasQueNoSePuedenEstrechar)
{
    const QString unida = QStringLiteral("select R.*, L.* from RECIBO R join LINEA L on L.RECIBO = R.CODIGO order by L.CODIGO desc");
    {
        db::Dataset comprueba(puesto.transaccion);
        comprueba.SetSQL(NarrowedSql(unida, {QStringLiteral("CONCEPTO")}));
        EXPECT_THROW(comprueba.Open(), db::Error);     // the engine refuses it as a derived table
    }
    const struct { QString sql, campo; QStringList esperados; } casos[] = {
        {QStringLiteral("select * from RECIBO where CODIGO >= :DESDE order by FINCA desc, CODIGO desc"), QStringLiteral("NUMERO"),
         {QStringLiteral("1119"), QStringLiteral("1118"), QStringLiteral("1117")}},
        {unida, QStringLiteral("CONCEPTO"),
         {QStringLiteral("RENTA PLAZA GARAJE"), QStringLiteral("COMUNIDAD"), QStringLiteral("RENTA")}},
    };
    for (const auto &c : casos) {
        listado.SetSQL(c.sql);
        if (db::Param *desde = listado.FindParam(QStringLiteral("DESDE")))
            desde->SetValue(1117);
        Report informe;
        informe.LoadFromText(QStringLiteral("band MasterData dataset=fsListado height=5\ntext x=0 w=50 h=5 expr=fsListado.") + c.campo,
                             QStringLiteral("orden.informe"));
        informe.AddDataset(&fsListado);
        EXPECT_EQ(Textos(informe.Prepare()), c.esperados) << c.sql.toStdString();
        EXPECT_EQ(listado.SQL(), c.sql);
        EXPECT_FALSE(listado.Active());
    }
    EXPECT_EQ(listado.FindParam(QStringLiteral("DESDE")), nullptr);
}

// A dataset the run opens is read forward only when one data band runs over it from its first row;
// one that two bands run over goes back to its first row, and is read as always.
TEST_F(ConjuntosTest, SoloHaciaDelanteCuandoLaPlantillaNoVuelveAtras)
{
    const struct { const char *plantilla; int paginas; bool maestro, detalle; } casos[] = {
        {kRecibos, 2, true, true},
        {R"(band MasterData dataset=fsRecibo height=20 new-page=yes
text x=0 y=0 w=100 h=5 expr=fsRecibo.NOMBRE
band DetailData dataset=fsLineas height=5
text x=0 y=0 w=60 h=5 expr=fsLineas.CONCEPTO
band MasterData dataset=fsRecibo height=20 new-page=yes
text x=0 y=0 w=100 h=5 expr=fsRecibo.NOMBRE
)", 3, false, true},
    };
    for (const auto &c : casos) {
        std::optional<bool> maestro, detalle;
        lineas.AfterOpen = [&](db::Dataset &) {
            if (recibo.Active()) {
                maestro = recibo.UniDirectional();
                detalle = lineas.UniDirectional();
            }
        };
        Report informe = Informe(c.plantilla);
        EXPECT_EQ(int(informe.Prepare().pages.size()), c.paginas) << c.plantilla;
        EXPECT_EQ(maestro, c.maestro) << c.plantilla;
        EXPECT_EQ(detalle, c.detalle) << c.plantilla;
        EXPECT_FALSE(recibo.UniDirectional());     // as the caller had it
        EXPECT_FALSE(lineas.UniDirectional());
    }
}
