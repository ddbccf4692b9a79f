#include "core/comun/importes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

long double Potencia10(int exponente)
{
    return std::pow(10.0L, exponente);
}

// Halves away from zero, with the fraction first rounded to 4 places: an amount that is a half in
// decimal but held a hair below it in binary still rounds up.
long double RedondeaMitad(long double x)
{
    long double entero = std::trunc(x);
    const long double fraccion = std::round((x - entero) * 10000.0L) / 10000.0L;
    if (std::fabs(fraccion) >= 0.5L)
        entero += x < 0 ? -1.0L : 1.0L;
    return entero;
}

qint64 Satura(long double x)
{
    // 2^63 is exact in long double; anything at or past it does not fit.
    constexpr long double limite = 9223372036854775808.0L;
    if (std::isnan(x))
        return 0;
    if (x >= limite)
        return std::numeric_limits<qint64>::max();
    if (x <= -limite)
        return std::numeric_limits<qint64>::min();
    return qint64(x);
}

} // namespace

qint64 RedondeaDiezmilesimas(int decimales, double valor)
{
    decimales = std::clamp(decimales, 0, 255);
    const long double escala = Potencia10(decimales);
    const long double redondeado = RedondeaMitad(valor * escala);   // whole units of 10^-decimales
    if (decimales <= 4)
        return Satura(redondeado * Potencia10(4 - decimales));
    // More places than a currency value holds: the value rounded at `decimales` is rounded again to 4.
    return Satura(RedondeaMitad(redondeado / Potencia10(decimales - 4)));
}

double Redondea(int decimales, double valor)
{
    return double(RedondeaDiezmilesimas(decimales, valor)) / 10000.0;
}

qint64 Centimos(double importe)
{
    return Satura(RedondeaMitad(importe * 100.0L));
}

double ImporteDeCentimos(qint64 centimos)
{
    return double(centimos) / 100.0;
}
