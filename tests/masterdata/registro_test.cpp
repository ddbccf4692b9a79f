#include <gtest/gtest.h>

#include <QSet>

#include "core/arranque/principal.h"
#include "masterdata/registro.h"

namespace {

TEST(Registro, CadaAccionDeLosMaestrosEsUnaOrdenDeLaCinta)
{
    QSet<QString> ordenes;
    for (const TComandoCinta &c : ComandosCinta())
        ordenes.insert(c.accion);
    for (const auto &[nombre, accion] : AccionesMaestros()) {
        EXPECT_TRUE(ordenes.contains(nombre)) << nombre.toStdString() << " is not a ribbon command";
        EXPECT_TRUE(accion) << nombre.toStdString();
    }
    RegistraMaestros();
    for (const auto &[nombre, accion] : AccionesMaestros())
        EXPECT_TRUE(AccionCinta(nombre)) << nombre.toStdString();
}

} // namespace
