// Commercial rounding and whole cents: halves away from zero, whatever the binary form of the amount.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>

#include <QTemporaryDir>

#include "core/comun/importes.h"
#include "db/db.h"
#include "platform/sys/casos_redondeo.h"

namespace {

// Reference: a decimal number given exactly as an integer count of 10^-escala units, rounded to
// `decimales` places half away from zero, in integers only.
qint64 MitadEntera(qint64 unidades, int quitar)
{
    qint64 divisor = 1;
    for (int i = 0; i < quitar; ++i)
        divisor *= 10;
    const qint64 cociente = unidades / divisor;
    const qint64 resto = unidades % divisor;
    if (std::llabs(resto) * 2 >= divisor)
        return cociente + (unidades < 0 ? -1 : 1);
    return cociente;
}

TEST(Redondea, MitadAlejandoseDeCero)
{
    const struct { int decimales; double valor; double esperado; } casos[] = {
        {2, 2.675, 2.68},      // 267.4999... once times 100: the guard must still round up
        {2, -1.005, -1.01},
        {0, 0.5, 1.0},
        {0, -0.5, -1.0},
        {0, 2.5, 3.0},         // not to even
        {0, 0.4999, 0.0},
        {2, 1.015, 1.02},
        {2, 1.0049, 1.0},
        {2, 0.0, 0.0},
        {1, 0.05, 0.1},
        {3, 1.0005, 1.001},
        {4, 1.23455, 1.2346},
        {2, 123456789.125, 123456789.13},
        {2, -123456789.125, -123456789.13},
        {6, 1.2345675, 1.2346},  // rounded at 6 places, then held with 4
    };
    for (const auto &c : casos)
        EXPECT_DOUBLE_EQ(Redondea(c.decimales, c.valor), c.esperado) << c.decimales << " " << c.valor;
}

// The cases every layer shares: amounts round as the display formats and reports show them.
TEST(Redondea, ComoLasDemasCapas)
{
    for (const auto &c : pruebas::kCasosRedondeo) {
        EXPECT_DOUBLE_EQ(Redondea(c.decimales, c.valor), c.esperado) << c.texto;
        if (c.decimales == 2) {
            EXPECT_EQ(Centimos(c.valor), qint64(std::llround(c.esperado * 100))) << c.texto;
        }
    }
}

TEST(Redondea, DiezmilesimasEnteras)
{
    EXPECT_EQ(RedondeaDiezmilesimas(2, 2.675), 26800);
    EXPECT_EQ(RedondeaDiezmilesimas(0, -7.5), -80000);
    EXPECT_EQ(RedondeaDiezmilesimas(4, 0.00005), 1);
    EXPECT_EQ(RedondeaDiezmilesimas(300, 1.5), 15000);     // places beyond 255 count as 255
    EXPECT_EQ(RedondeaDiezmilesimas(-3, 1.5), 20000);      // and below 0 as 0
    EXPECT_EQ(RedondeaDiezmilesimas(2, 1e300), std::numeric_limits<qint64>::max());
    EXPECT_EQ(RedondeaDiezmilesimas(2, -1e300), std::numeric_limits<qint64>::min());
    EXPECT_EQ(RedondeaDiezmilesimas(2, std::numeric_limits<double>::quiet_NaN()), 0);
}

// Amounts written with one decimal more than kept, as a user or a file gives them: parsed to the
// nearest double, they must round as their decimal text says.
TEST(Redondea, CoincideConElRedondeoDecimalDeTextos)
{
    std::mt19937_64 azar(20260514);
    for (int decimales = 0; decimales <= 4; ++decimales) {
        qint64 escala = 10;
        for (int i = 0; i < decimales; ++i)
            escala *= 10;
        std::uniform_int_distribution<qint64> unidades(-1000000 * escala, 1000000 * escala);
        for (int i = 0; i < 20000; ++i) {
            // Half the cases end in 5: the halves are where rounding goes wrong.
            qint64 u = unidades(azar);
            if (i % 2 == 0)
                u = u / 10 * 10 + (u < 0 ? -5 : 5);
            const double valor = double(u) / double(escala);
            qint64 esperado = MitadEntera(u, 1);
            for (int k = decimales; k < 4; ++k)
                esperado *= 10;
            ASSERT_EQ(RedondeaDiezmilesimas(decimales, valor), esperado) << decimales << " " << u << "/" << escala;
        }
    }
}

TEST(Centimos, ComoCastPorCienConGuarda)
{
    const struct { double importe; qint64 centimos; } casos[] = {
        {2.675, 268}, {-2.675, -268}, {1.005, 101}, {0.125, 13}, {0.124, 12}, {-0.005, -1},
        {0.0, 0}, {19.99, 1999}, {0.1 + 0.2, 30}, {1234567.895, 123456790}, {-0.0049, 0}};
    for (const auto &c : casos)
        EXPECT_EQ(Centimos(c.importe), c.centimos) << c.importe;
    EXPECT_DOUBLE_EQ(ImporteDeCentimos(-12345), -123.45);
}

TEST(Centimos, IdaYVueltaYMediosCentimos)
{
    std::mt19937_64 azar(42);
    std::uniform_int_distribution<qint64> milesimas(-100000000000LL, 100000000000LL);   // +-100 million
    for (int i = 0; i < 50000; ++i) {
        const qint64 m = milesimas(azar);
        ASSERT_EQ(Centimos(double(m) / 1000.0), MitadEntera(m, 1)) << m;
        const qint64 c = m / 10;
        ASSERT_EQ(Centimos(ImporteDeCentimos(c)), c) << c;
    }
}

// Amounts are stored already rounded to cents: the engine's own CAST(x*100 AS INTEGER) must then give
// the same cents as Centimos, or a receipt could be pending in one window and paid in another.
// (The engine does not guard unrounded halves: it gives 213 for 2.135, which is why they are rounded.)
TEST(Centimos, ElMotorDaLosMismosCentimosDeLoGuardado)
{
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    const QString ruta = carpeta.filePath(QStringLiteral("centimos.fdb"));
    db::CreateDatabase(ruta, QStringLiteral("SYSDBA"), QString());
    db::Database datos;
    datos.SetDatabaseName(ruta);
    datos.Open();
    db::Transaction transaccion;
    transaccion.AddDatabase(datos);
    datos.SetDefaultTransaction(&transaccion);
    db::Dataset q(transaccion);
    q.SetSQL(QStringLiteral("select cast(cast(:V as double precision) * 100 as integer) as C from rdb$database"));

    std::mt19937_64 azar(1102);
    std::uniform_int_distribution<qint64> milesimas(-2000000000LL, 2000000000LL);   // +-2 million, in INTEGER
    for (int i = 0; i < 3000; ++i) {
        qint64 m = milesimas(azar);
        if (i % 2 == 0)
            m = m / 10 * 10 + 5;
        const double guardado = ImporteDeCentimos(Centimos(double(m) / 1000.0));
        q.Close();
        q.ParamByName(QStringLiteral("V")) = QVariant(guardado);
        q.Open();
        ASSERT_EQ(qint64(q.FieldByName(QStringLiteral("C")).AsInteger()), Centimos(guardado)) << guardado;
    }
    q.Close();
}

} // namespace
