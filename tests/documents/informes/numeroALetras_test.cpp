// Amounts in words: the examples of each language and gender, and the refused arguments.
#include <gtest/gtest.h>

#include "documents/informes/numeroALetras.h"

namespace {

TEST(NumeroALetras, EjemplosPorIdiomaYGenero)
{
    const struct { int idioma; int genero; double importe; const char *texto; } casos[] = {
        {1, 1, 0, "CERO"},
        {1, 1, 0.50, "CERO CON CINCUENTA"},
        {1, 1, 1, "UNO"},
        {1, 1, 21, "VEINTIUNO"},
        {1, 1, 100, "CIEN"},
        {1, 1, 101, "CIENTO UNO"},
        {1, 1, 1000, "MIL"},
        {1, 1, 21000, "VEINTIUNO MIL"},
        {1, 1, 1000000, "UN MILLON"},
        {1, 1, 2500000, "DOS MILLONES QUINIENTOS MIL"},
        {1, 1, 1000000000, "MIL MILLONES"},
        {1, 1, 1234.56, "MIL DOSCIENTOS TREINTA Y CUATRO CON CINCUENTA Y SEIS"},
        {1, 1, 15.005, "QUINCE CON UNO"},                     // half a cent counts as a whole one
        {1, 1, 999999999999.99,
         "NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE MILLONES NOVECIENTOS NOVENTA Y NUEVE MIL "
         "NOVECIENTOS NOVENTA Y NUEVE CON NOVENTA Y NUEVE"},
        {2, 1, 21, "VINT-I-UN"},
        {2, 1, 35, "TRENTA-CINC"},
        {2, 1, 200, "DOS-CENTS"},
        {2, 1, 2000000, "DOS MILIONS"},
        {2, 1, 1000000, "UN MILIO"},
        {2, 1, 1234.5, "MIL DOS-CENTS TRENTA-QUATRE AMB CINQUANTA"},
        {1, 2, 1, "UNA"},
        {1, 2, 200, "DOSCIENTAS"},
        {1, 2, 200000000, "DOSCIENTOS MILLONES"},              // millions are counted in the masculine
        {2, 2, 1, "UNA"},
        {1, 1, -1, "ERROR EN ARGUMENTOS"},
        {1, 1, 1000000000000.0, "ERROR EN ARGUMENTOS"},
        {3, 1, 5, "ERROR EN ARGUMENTOS"},
        {1, 0, 5, "ERROR EN ARGUMENTOS"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(NumeroALetras(c.idioma, c.genero, c.importe), QString::fromUtf8(c.texto))
            << c.idioma << "/" << c.genero << " " << c.importe;
}

} // namespace
