#include <gtest/gtest.h>

#include "platform/sys/casos_redondeo.h"
#include "db/field.h"
#include "ui/formats.h"

using namespace ui;

TEST(Formatos, NumerosYFechasALaEspanola)
{
    const struct { double valor; int decimales; const char *esperado; } numeros[] = {
        {1234.5, 2, "1.234,50"},
        {1234567.891, 2, "1.234.567,89"},
        {2.675, 2, "2,68"},          // 2.67499... in binary: still rounds up
        {-1.005, 2, "-1,01"},        // halves away from zero
        {-0.001, 2, "0,00"},         // no "-0,00"
        {999.999, 2, "1.000,00"},
        {12, 0, "12"}};
    for (const auto &c : numeros)
        EXPECT_EQ(FormatFloat(c.valor, c.decimales), QString::fromUtf8(c.esperado)) << c.valor;
    for (const auto &c : pruebas::kCasosRedondeo)      // the rounding every layer shares
        EXPECT_EQ(FormatFloat(c.valor, c.decimales, false), QString::fromUtf8(c.texto)) << c.texto;

    EXPECT_EQ(FormatCurrency(1234.5), QStringLiteral("1.234,50 €"));
    FormatSettings guardado = Formats();
    Formats().CurrencyString.clear();
    EXPECT_EQ(FormatCurrency(3), QStringLiteral("3,00"));
    Formats() = guardado;

    // A display format: its digit places, grouped when it has ","; what follows them as it stands.
    const struct { double valor; const char *formato; const char *esperado; } formatos[] = {
        {1234.5, "#,##0.00", "1.234,50"},
        {1234.5, "0.00", "1234,50"},
        {33.333, "0.00 %", "33,33 %"},     // a share
        {12, "0", "12"}};
    for (const auto &c : formatos)
        EXPECT_EQ(FormatValue(c.valor, int(db::DataType::Float), QString::fromUtf8(c.formato)),
                  QString::fromUtf8(c.esperado)) << c.formato;

    EXPECT_EQ(FormatDate(QDateTime(QDate(2025, 1, 5), QTime(13, 0))), QStringLiteral("05/01/2025"));
    EXPECT_EQ(FormatDate(QDateTime()), QString());
}

TEST(Formatos, LecturaDeLoTecleado)
{
    const struct { const char *texto; std::optional<double> esperado; } numeros[] = {
        {"1.234,56", 1234.56}, {"1234,5", 1234.5}, {"12.5", 12.5}, {"1.234", 1234},
        {"1.234,56 €", 1234.56}, {"-3", -3}, {"", std::nullopt}, {"abc", std::nullopt}};
    for (const auto &c : numeros)
        EXPECT_EQ(ParseFloat(QString::fromUtf8(c.texto)), c.esperado) << c.texto;

    EXPECT_EQ(ParseDate(QStringLiteral("5/1/2025")), QDate(2025, 1, 5).startOfDay());
    EXPECT_EQ(ParseDate(QStringLiteral("05/01/25")), QDate(2025, 1, 5).startOfDay());
    EXPECT_FALSE(ParseDate(QStringLiteral("31/02/2025")));
    EXPECT_FALSE(ParseDate(QStringLiteral("05/01")));
}
