#include "core/comun/importes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/base/moduloDatos.h"
#include "sys/rounding.h"
#include "ui/formats.h"

namespace {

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
    const long double redondeado = sys::RoundedUnits(valor, decimales);   // whole units of 10^-decimales
    if (decimales <= 4)
        return Satura(redondeado * sys::Power10(4 - decimales));
    // More places than a currency value holds: the value rounded at `decimales` is rounded again to 4.
    return Satura(sys::RoundWhole(redondeado / sys::Power10(decimales - 4)));
}

double Redondea(int decimales, double valor)
{
    return double(RedondeaDiezmilesimas(decimales, valor)) / 10000.0;
}

qint64 Centimos(double importe)
{
    return Satura(sys::RoundedUnits(importe, 2));
}

double ImporteDeCentimos(qint64 centimos)
{
    return double(centimos) / 100.0;
}

void PonFormatosNumericos(bool conFecha)
{
    ui::FormatSettings &f = ui::Formats();
    // Region.Moneda, which the report database's connection leaves empty: amounts then show no symbol.
    f.CurrencyString = Region.Moneda;
    f.CurrencyDecimals = 2;
    f.DecimalSeparator = u',';
    f.ThousandSeparator = u'.';
    if (conFecha) {
        f.DateSeparator = u'/';
        f.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    }
}
