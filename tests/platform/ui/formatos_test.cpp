/*
 * Checks how numbers, money and dates turn into text, how typed text turns back into values, and
 * what the validators of the input boxes let through. Nearly all of it runs through tables of
 * input and expected result. Text goes one way in the first test and the other in the second; the
 * third passes texts through validators and then through DateProblem. They share the settings
 * Formats() returns by reference, so a test that changes them restores them or sets them anew
 * before it starts.
 */
#include <gtest/gtest.h>

#include <QValidator>

#include "platform/sys/casos_redondeo.h"
#include "db/field.h"
#include "ui/formats.h"

using namespace ui;

TEST(Formatos, NumerosYFechasALaEspanola)
{
    // 1.005 is stored as 1.00499999999999989, so rounding the stored value as it stands would give
    // -1,00 and not -1,01.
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
    // A copy by value, since Formats() hands out the live settings that FormatCurrency reads. With
    // no currency string the blank before it goes too.
    FormatSettings guardado = Formats();
    Formats().CurrencyString.clear();
    EXPECT_EQ(FormatCurrency(3), QStringLiteral("3,00"));
    // EXPECT_EQ does not leave the test, so this also runs when the check above fails and later
    // tests find the euro sign again.
    Formats() = guardado;

    // A display format: its digit places, grouped when it has ","; what follows them as it stands.
    const struct { double valor; const char *formato; const char *esperado; } formatos[] = {
        {1234.5, "#,##0.00", "1.234,50"},
        {1234.5, "0.00", "1234,50"},
        {33.333, "0.00 %", "33,33 %"},     // a share
        {12, "0", "12"}};
    // The percent sign is plain text: 33.333 gives 33,33 %, with no multiplying by a hundred.
    for (const auto &c : formatos)
        EXPECT_EQ(FormatValue(c.valor, int(db::DataType::Float), QString::fromUtf8(c.formato)),
                  QString::fromUtf8(c.esperado)) << c.formato;

    EXPECT_EQ(FormatDate(QDateTime(QDate(2025, 1, 5), QTime(13, 0))), QStringLiteral("05/01/2025"));
    EXPECT_EQ(FormatDate(QDateTime()), QString());
}

TEST(Formatos, LecturaDeLoTecleado)
{
    // With a single point the digits after it decide: three make it a thousands separator, so
    // 1.234 is 1234, while 12.5 keeps its decimals. With a second point or a comma the groups must
    // have three digits, which rules out 12.345.6 and 1.23,5.
    const struct { const char *texto; std::optional<double> esperado; } numeros[] = {
        {"1.234,56", 1234.56}, {"1234,5", 1234.5}, {"12.5", 12.5}, {"1.234", 1234},
        {"1.234,56 €", 1234.56}, {"-3", -3}, {"", std::nullopt}, {"abc", std::nullopt},
        {"1.234.567", 1234567}, {"12.345.6", std::nullopt}, {"1.23,5", std::nullopt}, {"1o00", std::nullopt}};
    for (const auto &c : numeros)
        EXPECT_EQ(ParseFloat(QString::fromUtf8(c.texto)), c.esperado) << c.texto;

    EXPECT_EQ(ParseDate(QStringLiteral("5/1/2025")), QDate(2025, 1, 5).startOfDay());
    EXPECT_EQ(ParseDate(QStringLiteral("05/01/25")), QDate(2025, 1, 5).startOfDay());
    EXPECT_FALSE(ParseDate(QStringLiteral("31/02/2025")));
    EXPECT_FALSE(ParseDate(QStringLiteral("05/01")));
    // Typed without separators, as a date box is often typed.
    const struct { const char *texto; QDate esperada; QString problema; } seguidas[] = {
        {"31122026", QDate(2026, 12, 31), {}},
        {"050125", QDate(2025, 1, 5), {}},
        {"31022026", QDate(), QStringLiteral("La fecha 31/02/2026 no existe")},
        {"3112202", QDate(), QStringLiteral("La fecha 3112202 no está completa: escríbala como dd/mm/aaaa")},
    };
    // Both functions must agree on each text. Eight digits read as ddmmyyyy and six as ddmmyy;
    // seven fit neither, so that text is reported as incomplete.
    for (const auto &c : seguidas) {
        const auto fecha = ParseDate(QLatin1String(c.texto));
        EXPECT_EQ(fecha ? fecha->date() : QDate(), c.esperada) << c.texto;
        EXPECT_EQ(DateProblem(QLatin1String(c.texto)), c.problema) << c.texto;
    }
}

// What each box lets be typed: a text the validator passes never reads as another number or date.
TEST(Formatos, LoQueAdmitenLasCajasDeImportesYFechas)
{
    Formats() = FormatSettings();
    QObject dueno;
    QValidator *importe = NumberValidator(true, &dueno);
    QValidator *entero = NumberValidator(false, &dueno);
    QValidator *fecha = DateValidator(&dueno);
    const struct { QValidator *caja; const char *texto; bool admitido; const char *porque; } casos[] = {
        {importe, "1o00", false, "a letter for a zero"},
        {importe, "1.234,56", true, "grouped, with decimals"},
        {importe, "1234.5", true, "a point for decimals"},
        {importe, "12.345.6x", false, "a letter after grouped thousands"},
        {importe, "-", true, "a minus on its way"},
        {importe, "1,2,3", false, "two decimal separators"},
        {importe, "12 €", false, "what the box shows when left is not typed"},
        {entero, "12", true, "digits"},
        {entero, "1,5", false, "no decimals in a whole number"},
        {fecha, "30/11/2026", true, "a whole date"},
        {fecha, "3/1", true, "on its way"},
        {fecha, "30-11-2026", false, "another separator"},
        {fecha, "30/11/20260", false, "a fifth year digit"},
        {fecha, "31022026", true, "the digits alone"},
        {fecha, "310220261", false, "a ninth digit"},
        {fecha, "3o/11/2026", false, "a letter"},
    };
    for (const auto &c : casos) {
        // validate takes text and cursor by reference and may change them, hence a copy for each
        // case.
        QString texto = QString::fromUtf8(c.texto);
        int posicion = int(texto.size());
        // Intermediate counts as admitted, or nobody could type past 3/1 or a lone minus. The
        // calendar is not judged here: 31022026 passes, and DateProblem is what reports it.
        EXPECT_EQ(c.caja->validate(texto, posicion) != QValidator::Invalid, c.admitido) << c.porque;
    }

    const struct { const char *texto; const char *problema; } fechas[] = {
        {"30/11/2026", ""},
        {"05/01/25", ""},
        {"", ""},
        {"31/02/2026", "La fecha 31/02/2026 no existe"},
        {"29/02/2025", "La fecha 29/02/2025 no existe"},
        {"00/01/2026", "La fecha 00/01/2026 no existe"},
        {"3/11", "La fecha 3/11 no está completa: escríbala como dd/mm/aaaa"},
        {"3/11/202", "La fecha 3/11/202 no está completa: escríbala como dd/mm/aaaa"},
    };
    for (const auto &c : fechas)
        EXPECT_EQ(DateProblem(QString::fromUtf8(c.texto)), QString::fromUtf8(c.problema)) << c.texto;
}
