#include "sys/rounding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace sys {

long double Power10(int exponent)
{
    // 5^27 takes 63 bits: up to 10^27 each product of the table is exact in an 80-bit long double.
    // Where long double is a double, 5^22 is the last to fit in 53 bits.
    constexpr int kExactas = std::numeric_limits<long double>::digits >= 64 ? 28 : 23;
    static constexpr std::array<long double, kExactas> kTabla = [] {
        std::array<long double, kExactas> t{};
        long double p = 1.0L;
        for (long double &x : t)
            x = p, p *= 10.0L;
        return t;
    }();
    return exponent >= 0 && exponent < kExactas ? kTabla[exponent] : std::pow(10.0L, exponent);
}

long double RoundWhole(long double x)
{
    if (!std::isfinite(x))
        return x;
    long double whole = std::trunc(x);
    if (std::fabs(x - whole) >= 0.5L - kHalfGuard * std::max(std::fabs(x), 1.0L))
        whole += x < 0 ? -1.0L : 1.0L;
    return whole;
}

long double RoundedUnits(double value, int decimals)
{
    // In long double the product keeps the binary error of `value` and adds none of its own.
    return decimals >= 0 ? RoundWhole(value * Power10(decimals)) : RoundWhole(value / Power10(-decimals));
}

double Round(double value, int decimals)
{
    const long double units = RoundedUnits(value, decimals);
    if (!std::isfinite(units))
        return value;
    if (decimals < 0)
        return double(units * Power10(-decimals));
    // Both operands exact as doubles: one correctly rounded division gives the nearest double to the
    // decimal, where a long double quotient rounded again to double could be one unit off.
    constexpr long double exact = 9007199254740992.0L;   // 2^53
    if (decimals <= 22 && std::fabs(units) < exact)
        return double(units) / double(Power10(decimals));
    return double(units / Power10(decimals));
}

} // namespace sys
