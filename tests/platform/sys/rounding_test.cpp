#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "casos_redondeo.h"
#include "sys/rounding.h"

TEST(Rounding, HalvesAwayFromZeroWhateverTheirBinaryForm)
{
    for (const auto &c : pruebas::kCasosRedondeo) {
        EXPECT_DOUBLE_EQ(sys::Round(c.valor, c.decimales), c.esperado) << c.texto;
        EXPECT_EQ(double(sys::RoundedUnits(c.valor, c.decimales)), std::round(c.esperado * std::pow(10.0, c.decimales)))
            << c.texto;
    }
}

TEST(Rounding, TensAndValuesWithNothingToRound)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct { double valor; int decimales; double esperado; } casos[] = {
        {15, -1, 20},                     // negative places round to tens
        {-1250, -2, -1300},
        {1e300, 2, 1e300},                // far past any fraction: unchanged
        {inf, 2, inf},
        {-inf, 0, -inf},
    };
    for (const auto &c : casos)
        EXPECT_EQ(sys::Round(c.valor, c.decimales), c.esperado) << c.valor;
    EXPECT_TRUE(std::isnan(sys::Round(std::numeric_limits<double>::quiet_NaN(), 2)));
}

TEST(Rounding, PowersOfTenExactWhereLongDoubleHoldsThem)
{
    // 10^e = 5^e * 2^e: exact while 5^e fits in the long double's digits.
    const int exactas = std::numeric_limits<long double>::digits >= 64 ? 27 : 22;
    unsigned __int128 exacta = 1;
    for (int e = 0; e <= exactas; ++e, exacta *= 10)
        EXPECT_EQ(sys::Power10(e), static_cast<long double>(exacta)) << "10^" << e;
    for (int e : {-30, -5, -1, exactas + 1, 30, 300, 5000})
        EXPECT_EQ(sys::Power10(e), std::pow(10.0L, e)) << "10^" << e;
}
