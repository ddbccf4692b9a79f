// The registry of services: a key finds only a function of its own type, an empty one removes it, and
// a window follows the registry for as long as it lives, told of registrations made after it was made.
#include <gtest/gtest.h>

#include <QObject>
#include <QPushButton>

#include "core/base/servicios.h"

namespace {

constexpr TServicio<int(int)> ServicioDoblePrueba{"DoblePrueba"};
// Another type under the same name: a caller built against the wrong signature finds nothing.
constexpr TServicio<QString()> ServicioDobleOtroTipo{"DoblePrueba"};

TEST(RegistroServicios, UnaClaveSoloEncuentraUnaFuncionDeSuTipo)
{
    EXPECT_FALSE(ServicioRegistrado(ServicioDoblePrueba));
    EXPECT_FALSE(static_cast<bool>(Servicio(ServicioDoblePrueba)));
    RegistraServicio(ServicioDoblePrueba, [](int n) { return 2 * n; });
    ASSERT_TRUE(ServicioRegistrado(ServicioDoblePrueba));
    EXPECT_EQ(Servicio(ServicioDoblePrueba)(21), 42);
    EXPECT_FALSE(ServicioRegistrado(ServicioDobleOtroTipo));
    RegistraServicio(ServicioDoblePrueba, [](int n) { return 3 * n; });
    EXPECT_EQ(Servicio(ServicioDoblePrueba)(2), 6) << "a registration replaces the one before";
    RegistraServicio(ServicioDoblePrueba, {});
    EXPECT_FALSE(ServicioRegistrado(ServicioDoblePrueba)) << "an empty function removes it";
}

TEST(RegistroServicios, UnBotonSigueAlRegistroMientrasViveSuVentana)
{
    auto *ventana = new QObject;
    QPushButton boton;
    int avisos = 0;
    SigueServicios(ventana, [&] {
        ++avisos;
        boton.setEnabled(ServicioRegistrado(ServicioDoblePrueba));
    });
    EXPECT_EQ(avisos, 1) << "told at once";
    EXPECT_FALSE(boton.isEnabled());
    RegistraServicio(ServicioDoblePrueba, [](int n) { return n; });
    EXPECT_TRUE(boton.isEnabled()) << "registered after the window was made";
    QuitaServicio(ServicioDoblePrueba);
    EXPECT_FALSE(boton.isEnabled());
    EXPECT_EQ(avisos, 3);
    delete ventana;
    RegistraServicio(ServicioDoblePrueba, [](int n) { return n; });
    EXPECT_EQ(avisos, 3) << "a window gone is not told";
    QuitaServicio(ServicioDoblePrueba);
}

} // namespace
