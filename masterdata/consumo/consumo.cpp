/*
 * Works out meter consumptions in whole ten-thousandths and asks the database for what the
 * consumption window needs. Readings go through their decimal text to integers, are subtracted
 * there and become a double again at the end. The checks look just at the values given, while the
 * tariff, the new codes and the count run on the connection and transaction shared in dm.
 */
#include "masterdata/consumo/consumo.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include <QStringList>

#include "core/base/moduloDatos.h"
#include "core/comun/datosComunes.h"
#include "core/comun/importes.h"
#include "core/base/textos.h"
#include "db/dataset.h"

qint64 DiezmilesimasLectura(const QVariant &lectura)
{
    if (lectura.isNull() || !lectura.isValid())
        return 0;
    const double valor = lectura.toDouble();
    if (!std::isfinite(valor))
        return 0;
    // The shortest decimal form that reads back as the same double is what was typed; its digits are
    // cut, so no binary remainder takes a ten-thousandth off.
    char texto[400];
    // Fixed notation has no exponent, so the loop below meets digits and at most one point. The
    // longest double stays under 400 characters.
    const auto [fin, error] = std::to_chars(texto, texto + sizeof texto, valor, std::chars_format::fixed);
    if (error != std::errc())
        return 0;
    const std::string_view cifras(texto, size_t(fin - texto));
    const bool negativa = cifras.starts_with('-');
    qint64 resultado = 0;
    // -1 until the point is met, then the decimals taken so far.
    int decimales = -1;
    for (const char c : cifras.substr(negativa ? 1 : 0)) {
        if (c == '.') {
            decimales = 0;
            continue;
        }
        if (decimales == 4)
            break;
        resultado = resultado * 10 + (c - '0');
        if (decimales >= 0)
            ++decimales;
    }
    // Fills up to four decimals: 12.5 arrives as 125 with one decimal and becomes 125000; 7, with
    // no point, becomes 70000.
    for (int d = std::max(decimales, 0); d < 4; ++d)
        resultado *= 10;
    return negativa ? -resultado : resultado;
}

// 12401000 - 12345678 is 55322, that is 5.5322. A current reading below the previous one gives a
// negative consumption.
double ConsumoLectura(const QVariant &anterior, const QVariant &actual)
{
    return double(DiezmilesimasLectura(actual) - DiezmilesimasLectura(anterior)) / 10000.0;
}

QString NombreInmuebleLectura(const QString &numero, const QString &piso, const QString &letra)
{
    QStringList partes;
    for (const QString &parte : {numero, piso, letra})
        if (const QString p = parte.trimmed(); !p.isEmpty())
            partes << p;
    return partes.join(u' ');
}

// The first failure is returned with the name of its field; nullopt means all three checks passed.
std::optional<TRechazo> CompruebaConsumo(const TDatosConsumo &datos)
{
    if (datos.fecha.isNull() || !datos.fecha.isValid())
        return TRechazo{QStringLiteral("FECHALECTURA"), QStringLiteral("Debe indicar la fecha de la lectura")};
    if (Recorta(datos.descripcion).isEmpty())
        return TRechazo{QStringLiteral("DESCRIPCION"), QStringLiteral("Debe indicar la descripción")};
    if (datos.concepto.isNull() || !datos.concepto.isValid())
        return TRechazo{QStringLiteral("CODCONCEPTO"), QStringLiteral("Debe indicar el concepto")};
    return std::nullopt;
}

// The procedure gets just the two codes, so a reading must be written before its tariff can count
// it.
qint64 CentimosTarifa(int codConsumo, int codInmueble)
{
    return Centimos(db::VariantToFloat(db::ExecProcedure(
        dm->datos, dm->transacion, QStringLiteral("CALCULACUOTA_CONSUMO"),
        {{QStringLiteral("CODCONSUMO"), QVariant(codConsumo)}, {QStringLiteral("CODINMUEBLE"), QVariant(codInmueble)}},
        QStringLiteral("IMPORTE"))));
}

// A Firebird generator works outside transactions: a code drawn is not given back on rollback, so
// gaps are normal.
int NuevoCodigoConsumo()
{
    return db::ReadValue(dm->datos, dm->transacion,
                         QStringLiteral("SELECT GEN_ID(GEN_CONSUMO_ID, 1) FROM RDB$DATABASE"))
        .toInt();
}

int NuevoCodigoTramo()
{
    return db::ReadValue(dm->datos, dm->transacion,
                         QStringLiteral("SELECT GEN_ID(GEN_CONSUMO_TRAMOS_ID, 1) FROM RDB$DATABASE"))
        .toInt();
}

bool FincaTieneConsumos(int codFinca)
{
    return db::ReadValue(dm->datos, dm->transacion,
                         QStringLiteral("SELECT COUNT(*) FROM CONSUMO WHERE CODFINCA = :CODFINCA"),
                         {{QStringLiteral("CODFINCA"), QVariant(codFinca)}})
               .toInt()
           > 0;
}
