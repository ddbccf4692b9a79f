#include <gtest/gtest.h>

#include <QToolButton>

#include "core/base/moduloDatos.h"
#include "core/ventanas/barraNavegacion.h"
#include "db/db.h"
#include "support/entorno_prueba.h"

namespace {

// The bar over a list of buildings: each button on only while the list's state allows it, and
// each one doing its move or edit on the list.
TEST(BarraNavegacion, LosBotonesSiguenElEstadoDeLaListaYActuanSobreElla)
{
    EntornoPrueba entorno;
    db::Dataset fincas(dm->datos, dm->transacion);
    fincas.SetSQL("select CODIGO, NOMBRE_FINCA from ALQ_FINCAS order by CODIGO");
    fincas.SetCachedUpdates(true);
    TBarraNavegacion barra(fincas, TBarraNavegacion::Movimiento | TBarraNavegacion::Editar | TBarraNavegacion::Grabar |
                                       TBarraNavegacion::Cancelar);
    EXPECT_FALSE(barra.Pulsador(TBarraNavegacion::Nuevo)) << "not asked for";
    EXPECT_FALSE(barra.Pulsador(TBarraNavegacion::Siguiente)->isEnabled()) << "a closed list";
    fincas.Open();
    const auto activos = [&] {
        QString s;
        for (auto b : {TBarraNavegacion::Primero, TBarraNavegacion::Siguiente, TBarraNavegacion::Editar,
                       TBarraNavegacion::Grabar, TBarraNavegacion::Cancelar})
            s += barra.Pulsador(b)->isEnabled() ? u'1' : u'0';
        return s;
    };
    EXPECT_EQ(activos(), "11100") << "browsing: moves and edit";
    const int primera = fincas.FieldByName("CODIGO").AsInteger();
    barra.Pulsador(TBarraNavegacion::Siguiente)->click();
    EXPECT_NE(fincas.FieldByName("CODIGO").AsInteger(), primera);
    barra.Pulsador(TBarraNavegacion::Editar)->click();
    EXPECT_EQ(fincas.State(), db::DatasetState::Edit);
    EXPECT_EQ(activos(), "00011") << "editing: save or cancel only";
    barra.Pulsador(TBarraNavegacion::Cancelar)->click();
    EXPECT_EQ(fincas.State(), db::DatasetState::Browse);
    barra.Pulsador(TBarraNavegacion::Primero)->click();
    EXPECT_EQ(fincas.FieldByName("CODIGO").AsInteger(), primera);

    // Off while its owner says so (the row above it being edited).
    barra.PonActiva(false);
    EXPECT_EQ(activos(), "00000");
}

} // namespace
