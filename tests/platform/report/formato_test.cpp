/*
 * Feeds tables of cases to the number and value formatter, the expression engine and the template
 * parser, using only values in memory. An expression is compiled first and then evaluated against
 * a Context, whose part a small map-backed class plays here. Bad input must throw Error, and the
 * tests look for the telling fragment of its text. Most tables keep their texts as char literals,
 * which are read as UTF-8 before comparing.
 */
#include <gtest/gtest.h>

#include <map>

#include <QDateTime>

#include "report/error.h"
#include "report/expression.h"
#include "report/format.h"
#include "report/template.h"
#include "../sys/casos_redondeo.h"

using namespace report;

TEST(FormatoInforme, NumerosConComaDecimal)
{
    // Patterns use "," for thousands and "." for decimals, while the output swaps them. Without
    // "," in the pattern there is no grouping, as in 1234567,89. The three-part pattern serves
    // positive, negative and zero values in that order: 0 takes the last part and prints 0, and -5
    // takes the second, whose own minus is the only sign printed. Other characters, such as " €",
    // are copied.
    const struct { double valor; const char *formato; const char *esperado; } casos[] = {
        {1234567.89, "#,##0.00", "1.234.567,89"},
        {1234.5, "#,##0.00", "1.234,50"},
        {0, "#,##0.00", "0,00"},
        {-1.23, "#,##0.00", "-1,23"},
        {2.675, "0.00", "2,68"},             // 2.67499... as a double: halves still go away from zero
        {-1.005, "0.00", "-1,01"},
        {999.995, "#,##0.00", "1.000,00"},   // the carry reaches the thousands
        {1234567.89, "0.00", "1234567,89"},
        {0.5, "0", "1"},
        {0, "###,###,###,##0.00;-###,###,###,##0.00;0", "0"},
        {-5, "###,###,###,##0.00;-###,###,###,##0.00;0", "-5,00"},
        {12, "#,##0.00 €", "12,00 €"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(FormatNumber(c.valor, QString::fromUtf8(c.formato)), QString::fromUtf8(c.esperado)) << c.valor << " " << c.formato;
}

TEST(FormatoInforme, FechasYValoresSinFormato)
{
    const QDateTime dia(QDate(2024, 3, 5), QTime(0, 0));
    const QDateTime hora(QDate(2024, 3, 5), QTime(9, 7, 3));
    // In a pattern mm is the month and nn the minutes, so 09:07:03 on 5 March gives 05/03 and
    // 09:07:03. With no pattern, a date at midnight prints without its time, and any other prints
    // hours and minutes but no seconds. A text ignores a number pattern.
    const struct { QVariant valor; const char *formato; const char *esperado; } casos[] = {
        {dia, "dd/mm/yyyy", "05/03/2024"},
        {dia, "dd.mm.yyyy", "05.03.2024"},
        {dia, "d/m/yy", "5/3/24"},
        {hora, "dd/mm/yyyy hh:nn:ss", "05/03/2024 09:07:03"},
        {dia, "", "05/03/2024"},                 // dates print Spanish-style by default
        {hora, "", "05/03/2024 09:07"},
        {QVariant(1234.5), "", "1234,5"},        // the decimals it has, with a comma
        {QVariant(60.0), "", "60"},
        {QVariant(), "#,##0.00", ""},            // NULL prints nothing, not 0,00
        {QVariant(QStringLiteral("texto")), "#,##0.00", "texto"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(FormatValue(c.valor, QString::fromUtf8(c.formato)), QString::fromUtf8(c.esperado)) << c.formato;
}

namespace {

// Fields from a map; PAGE is 3 and every aggregate 10.
class Contexto : public Context
{
public:
    // Keyed by "dataset.FIELD", with case significant.
    std::map<QString, QVariant> campos;
    // operator[] adds a null QVariant for an unknown key, which is why fsRecibo.NADA evaluates to
    // null here and does not fail.
    QVariant FieldValue(const QString &d, const QString &f) override { return campos[d + u'.' + f]; }
    // The test for "Page + 1" expects 4, so the engine must pass the variable's name in capitals.
    QVariant Variable(const QString &n) override { return n == QLatin1String("PAGE") ? QVariant(3.0) : QVariant(); }
    double Aggregate(int) override { return 10; }
};

} // namespace

TEST(ExpresionInforme, EvaluaCamposOperadoresYFunciones)
{
    Contexto c;
    c.campos["fsRecibo.NUMERO_FACTURA"] = QStringLiteral("7");
    c.campos["fsRecibo.VACIO"] = QStringLiteral("   ");     // CHAR columns arrive blank-padded
    c.campos["fsRecibo.PREFIJO"] = QStringLiteral("A  ");
    c.campos["fsRecibo.IMPORTE"] = 2401.25;
    c.campos["fsRecibo.NOMBRE"] = QStringLiteral("O'Brien");
    // Some cases worked out: 2401.25 * 2 is 4802.5, above 4800, and 2401.25 is not above 3000, so
    // the "and not" case is true. COPY counts from 1, so position 3 of O'Brien is the B. The sum
    // is the context's fixed 10, and 10 / 4 gives 2.5. TRIM drops the padding of "A  " before 7 is
    // joined to it.
    const struct { const char *texto; QVariant esperado; } casos[] = {
        {"IIF(TRIM(fsRecibo.NUMERO_FACTURA) <> '', 'FACTURA', 'RECIBO')", QStringLiteral("FACTURA")},
        {"IIF(TRIM(fsRecibo.VACIO) <> '', 'FACTURA', 'RECIBO')", QStringLiteral("RECIBO")},
        {"fsRecibo.VACIO = ''", true},                                  // trailing blanks do not count
        {"TRIM(fsRecibo.PREFIJO) + fsRecibo.NUMERO_FACTURA", QStringLiteral("A7")},
        {"fsRecibo.IMPORTE * 2 > 4800 and not (fsRecibo.IMPORTE > 3000)", true},
        {"fsRecibo.IMPORTE - 1.25", 2400.0},
        {"FORMAT('#,##0.00', fsRecibo.IMPORTE)", QStringLiteral("2.401,25")},
        {"COPY(fsRecibo.NOMBRE, 3, 3)", QStringLiteral("Bri")},
        {"fsRecibo.NOMBRE = 'O''Brien'", true},                         // doubled quote inside a literal
        {"Page + 1", 4.0},
        {"SUM(fsRecibo.IMPORTE) / 4", 2.5},
        {"fsRecibo.\"NUMERO_FACTURA\" = 7", true},                      // compared as numbers
        {"fsRecibo.NADA", QVariant()},
    };
    for (const auto &caso : casos) {
        int agregados = 0;
        const Expression e = Expression::Compile(QString::fromUtf8(caso.texto), agregados);
        EXPECT_EQ(e.Evaluate(c), caso.esperado) << caso.texto;
    }
}

// ROUND, FORMAT and the format attribute round as amounts and the windows do.
TEST(ExpresionInforme, RedondeoComoLasDemasCapas)
{
    // The table lives with the sys tests and is shared, so a change of rounding in one layer shows
    // up as a difference here.
    for (const auto &caso : pruebas::kCasosRedondeo) {
        Contexto c;
        c.campos["t.V"] = caso.valor;
        // Two decimals give "0." plus "00", that is "0.00". With none the point must go too, hence
        // the separate "0".
        const QString formato = caso.decimales == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(caso.decimales, u'0');
        int agregados = 0;
        const Expression redondeo = Expression::Compile(QStringLiteral("ROUND(t.V, %1)").arg(caso.decimales), agregados);
        // The numeric result is compared with the few units of rounding that EXPECT_DOUBLE_EQ
        // allows; the two formatted texts below must match exactly.
        EXPECT_DOUBLE_EQ(redondeo.Evaluate(c).toDouble(), caso.esperado) << caso.texto;
        const Expression formateo = Expression::Compile(QStringLiteral("FORMAT('%1', t.V)").arg(formato), agregados);
        EXPECT_EQ(formateo.Evaluate(c).toString(), QString::fromUtf8(caso.texto)) << caso.texto;
        EXPECT_EQ(FormatNumber(caso.valor, formato), QString::fromUtf8(caso.texto)) << caso.texto;
    }
}

TEST(ExpresionInforme, ErroresDicenQueFalla)
{
    const struct { const char *texto; const char *contiene; } casos[] = {
        {"fsRecibo.A +", "falta un valor"},
        {"'sin cierre", "comilla"},
        {"NOMBRE", "conjunto.CAMPO"},          // a bare name is neither a field nor a variable
        {"NOEXISTE(1)", "no existe la función"},
        {"SUM(1)", "SUM debe sumar un campo"},
        {"(fsRecibo.A", "falta «)»"},
    };
    for (const auto &c : casos) {
        int agregados = 0;
        try {
            // Compiling alone must throw; nothing is evaluated, so these mistakes surface before
            // any data is read.
            Expression::Compile(QString::fromUtf8(c.texto), agregados);
            ADD_FAILURE() << c.texto << " compiled";
        } catch (const Error &e) {
            EXPECT_TRUE(e.Text().contains(QString::fromUtf8(c.contiene))) << c.texto << ": " << e.Text().toStdString();
        }
    }
}

TEST(PlantillaInforme, ErroresNombranFicheroYLinea)
{
    const struct { const char *texto; int linea; const char *contiene; } casos[] = {
        {"band MasterData height=5\ntext x=a", 2, "x debe ser un número"},
        {"text x=1", 1, "dentro de una banda"},
        {"band Cabecera", 1, "tipo de banda desconocido"},
        {"band MasterData\ntext x=0 color=#zz", 2, "color incorrecto"},
        {"band MasterData\n\n# nota\nqrcode x=0", 4, "qrcode necesita text o expr"},
        {"band MasterData\ntext text=\"[fsA.B\"", 2, "Falta «]»"},
        {"band DetailData height=4", 1, "necesita dataset"},
        {"band MasterData\ntext x=0 tamaño=3", 2, "no es un atributo"},
        {"page size=B7", 1, "tamaño de página desconocido"},
    };
    for (const auto &c : casos) {
        try {
            // The path is only a label for messages; the template comes from the text and no such
            // file is needed.
            ParseTemplate(QString::fromUtf8(c.texto), QStringLiteral("/ruta/prueba.informe"));
            ADD_FAILURE() << c.texto << " parsed";
        } catch (const Error &e) {
            const QString esperado = QStringLiteral("Error en la plantilla /ruta/prueba.informe, línea %1: ").arg(c.linea);
            EXPECT_TRUE(e.Text().startsWith(esperado)) << e.Text().toStdString();
            EXPECT_TRUE(e.Text().contains(QString::fromUtf8(c.contiene))) << e.Text().toStdString();
        }
    }
}

TEST(PlantillaInforme, LeePaginaFuenteYObjetos)
{
    // Object lines may be indented under their band, and the margins list starts with left and
    // ends with bottom, as 5 and 8 show below.
    const Template t = ParseTemplate(QStringLiteral(
        "report name=\"Listado de fincas\"\n"
        "page size=A5 orientation=landscape margins=5,6,7,8\n"
        "font family=\"DejaVu Serif\" size=9\n"
        "band PageHeader height=12.5\n"
        "  text x=1 y=2 w=30 h=4,5 bold align=right valign=bottom text=\"Hoja [Page] de [TotalPages]\"\n"
        "  line x=0 y=11 x2=190 y2=11 width=0.4\n"),
        QStringLiteral("t.informe"));
    EXPECT_EQ(t.name, QStringLiteral("Listado de fincas"));
    // A5 is 148 by 210 mm upright, so landscape swaps the two.
    EXPECT_NEAR(t.page.size.width(), 210, 0.5);      // A5 turned
    EXPECT_NEAR(t.page.size.height(), 148, 0.5);
    EXPECT_EQ(t.page.left, 5);
    EXPECT_EQ(t.page.bottom, 8);
    ASSERT_EQ(t.bands.size(), 1u);
    EXPECT_EQ(t.bands[0].height, 12.5);
    ASSERT_EQ(t.bands[0].objects.size(), 2u);
    const ReportObject &texto = t.bands[0].objects[0];
    EXPECT_EQ(texto.font.family, QStringLiteral("DejaVu Serif"));   // the report's font, bold added
    EXPECT_EQ(texto.font.size, 9);
    EXPECT_TRUE(texto.font.bold);
    EXPECT_EQ(texto.h, 4.5);                                        // a decimal comma is read too
    EXPECT_EQ(texto.align, int(Qt::AlignRight | Qt::AlignBottom));
    // The total is known only once the whole report is laid out, so the parsed text has to be able
    // to tell that it uses it.
    EXPECT_TRUE(texto.text.UsesTotalPages());
}
