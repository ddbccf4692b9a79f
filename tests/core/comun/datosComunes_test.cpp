#include <gtest/gtest.h>

#include "core/base/moduloDatos.h"
#include "core/comun/datosComunes.h"
#include "support/entorno_prueba.h"

namespace {

class DatosComunes : public ::testing::Test
{
protected:
    EntornoPrueba entorno;
};

TEST_F(DatosComunes, LaFechaDeMandatoEsElDiaAnteriorOHoy)
{
    entorno.Ejecuta("INSERT INTO ALQ_INMUEBLES (CODIGO, FECHA_MANDATO) VALUES (1, '2024-03-01 10:30:00')");
    entorno.Ejecuta("INSERT INTO ALQ_INMUEBLES (CODIGO, FECHA_MANDATO) VALUES (2, NULL)");
    // Day 50 of the date system: an unset date as older data holds it.
    entorno.Ejecuta("INSERT INTO ALQ_INMUEBLES (CODIGO, FECHA_MANDATO) VALUES (3, '1900-02-18')");
    const QDateTime hoy(QDate::currentDate(), QTime(0, 0));
    const struct { int codigo; QDateTime esperada; } casos[] = {
        {1, QDateTime(QDate(2024, 2, 29), QTime(10, 30))},   // a leap day, time of day kept
        {2, hoy},
        {3, hoy},
        {99, hoy},                                           // no such unit
    };
    for (const auto &c : casos)
        EXPECT_EQ(DameFechaMandato(c.codigo), c.esperada) << c.codigo;
}

TEST_F(DatosComunes, LecturasDeEmpresaYConfiguracion)
{
    entorno.Ejecuta("UPDATE EMPRESA SET CIF = ' B1234567 '");
    EXPECT_EQ(DameCifEmpresa(), "B1234567");
    const struct { const char *valor; QString recibos; bool veinte; } casos[] = {
        {"'S'", "S", true},
        {"'N'", "N", false},
        {"NULL", "", false},
    };
    for (const auto &c : casos) {
        entorno.Ejecuta(QString("UPDATE CONFIGURACION SET RECIBOS_POR_CODIGO = %1, IMPRIMIR_20DIGITOS = %1").arg(c.valor));
        EXPECT_EQ(DameRecibosPorCodigo().trimmed(), c.recibos) << c.valor;
        EXPECT_EQ(Imprimir20Digitos(), c.veinte) << c.valor;
    }
}

TEST_F(DatosComunes, ElBicDeUnBanco)
{
    const struct { QString banco, swift; } casos[] = {
        {"0049", "BSCHESMM"},
        {"3001", "BCOEESMM001"},
        {"3003", ""},       // a bank with no BIC recorded
        {"9999", ""},       // no such bank
        {"0049", "BSCHESMM"},   // the shared query is not left on an earlier bank
    };
    for (const auto &c : casos)
        EXPECT_EQ(DameSwift(c.banco).trimmed(), c.swift) << c.banco.toStdString();
    EXPECT_FALSE(dm->qryDatos_Swift.Active());
}

} // namespace

namespace {

TEST(NombreFinca, ElNombreRecortadoOVacio)
{
    EntornoPrueba entorno;
    entorno.Ejecuta("INSERT INTO ALQ_FINCAS (CODIGO, NOMBRE_FINCA) VALUES (77, '  CALLE MAYOR 3  ')");
    entorno.Ejecuta("INSERT INTO ALQ_FINCAS (CODIGO, NOMBRE_FINCA) VALUES (78, NULL)");
    const struct { int codigo; QString nombre; } casos[] = {
        {77, "CALLE MAYOR 3"},
        {78, ""},       // a building with no name
        {99, ""},       // no such building
    };
    for (const auto &c : casos)
        EXPECT_EQ(DameNombreFinca(c.codigo), c.nombre) << c.codigo;
}

} // namespace
