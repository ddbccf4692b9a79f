#include <gtest/gtest.h>

#include <memory>

#include <QWidget>

#include "core/arranque/moduloDatos.h"
#include "core/arranque/ventanasHijas.h"
#include "core/comun/formularios.h"
#include "db/db.h"
#include "support/entorno_prueba.h"

namespace {

class Formularios : public ::testing::Test
{
protected:
    EntornoPrueba entorno;
    void TearDown() override { VentanasHijas = nullptr; }
};

TEST_F(Formularios, ReabrirYLocalizarVuelveALaMismaClaveAunqueCambieSuPosicion)
{
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL("SELECT CODBANCO, DESBANCO FROM COMUN_BANCOS WHERE CODBANCO IN ('0049', '0182', '2100') "
             "ORDER BY DESBANCO");
    q.Open();
    ASSERT_TRUE(q.Locate("CODBANCO", "0182"));
    const int posicion = q.RecNo();
    entorno.Ejecuta("UPDATE COMUN_BANCOS SET DESBANCO = 'AAA' WHERE CODBANCO = '2100'");
    ReabrirYLocalizar(q, "CODBANCO");
    EXPECT_EQ(q.FieldByName("CODBANCO").AsString(), "0182");
    EXPECT_EQ(q.RecNo(), posicion + 1);
    EXPECT_FALSE(q.ControlsDisabled());

    // By a text column, ignoring case.
    ASSERT_TRUE(q.Locate("CODBANCO", "0049"));
    const QString nombre = q.FieldByName("DESBANCO").AsString();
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
    entorno.Ejecuta("UPDATE COMUN_BANCOS SET SUFIJO = '001' WHERE CODBANCO = '0182'");
    RefrescarConservandoPosicion(q);
    EXPECT_EQ(q.RecNo(), 2);
    EXPECT_EQ(q.FieldByName("CODBANCO").AsString(), "2100");
    entorno.Ejecuta("UPDATE COMUN_BANCOS SET SUFIJO = '001' WHERE CODBANCO = '2100'");
    RefrescarConservandoPosicion(q);
    EXPECT_EQ(q.FieldByName("CODBANCO").AsString(), "0049");
}

TEST_F(Formularios, ReabrirYLocalizarSueltaLosControlesAunqueFalle)
{
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL("SELECT CODBANCO FROM COMUN_BANCOS");
    q.Open();
    q.BeforeOpen = [](db::Dataset &) { throw db::Error(0, 0, "refused", "opening"); };
    EXPECT_THROW(ReabrirYLocalizar(q, "CODBANCO"), db::Error);
    EXPECT_FALSE(q.ControlsDisabled());
}

// A child window as the main window holds it: a component name and its main query.
struct Hija
{
    Hija(const QString &nombre) : ventana(std::make_unique<QWidget>())
    {
        ventana->setObjectName(nombre);
        qryDatos = new db::Dataset(dm->datos, dm->transacion, ventana.get());
        qryDatos->setObjectName("qryDatos");
        qryDatos->SetSQL("SELECT COUNT(*) FROM COMUN_SUCURSALES");
        qryDatos->Open();
    }
    int Filas() const { return qryDatos->Fields(0).AsInteger(); }
    std::unique_ptr<QWidget> ventana;
    db::Dataset *qryDatos;
};

TEST_F(Formularios, SoloSeRefrescanLasVentanasDeRecibosAbiertas)
{
    EXPECT_FALSE(FormularioAbierto("frmCaja"));     // no main window yet
    EXPECT_NO_THROW(RefrescaFormulariosAbiertos());

    Hija caja("frmCaja"), gastos("frmGastos"), honorarios("frmhonorarios"), otra("frmOtra"), mayusculas("frmHonorarios");
    VentanasHijas = [&] {
        return QList<QWidget *>{caja.ventana.get(), gastos.ventana.get(), honorarios.ventana.get(), otra.ventana.get(),
                                mayusculas.ventana.get()};
    };
    const struct { const char *nombre; bool abierto; } nombres[] = {
        {"frmCaja", true}, {"frmGastos", true}, {"frmhonorarios", true}, {"frmcaja", false}, {"frmLiquidaciones", false}};
    for (const auto &n : nombres)
        EXPECT_EQ(FormularioAbierto(n.nombre), n.abierto) << n.nombre;

    const int antes = caja.Filas();
    entorno.Ejecuta("INSERT INTO COMUN_SUCURSALES (CODBANCO, CODSUCUR, DESSUCUR) VALUES ('0049', '0099', 'NUEVA')");
    RefrescaFormulariosAbiertos();
    EXPECT_EQ(caja.Filas(), antes + 1);
    EXPECT_EQ(gastos.Filas(), antes + 1);
    EXPECT_EQ(honorarios.Filas(), antes + 1);
    EXPECT_EQ(otra.Filas(), antes);
    EXPECT_EQ(mayusculas.Filas(), antes);
}

} // namespace
