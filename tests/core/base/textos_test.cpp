// Fixed-width fields, accents, e-mail address checks and the Windows-1252 bytes of bank files.
#include <gtest/gtest.h>

#include "core/base/textos.h"

namespace {

enum Relleno { Izquierda, Derecha, IzquierdaMayusculas, DerechaMayusculas };

QString Rellena(Relleno forma, const QString &texto, int n, QChar relleno)
{
    switch (forma) {
    case Izquierda: return RellenaIzquierda(texto, n, relleno);
    case Derecha: return RellenaDerecha(texto, n, relleno);
    case IzquierdaMayusculas: return RellenaIzquierdaMayusculas(texto, n, relleno);
    case DerechaMayusculas: return RellenaDerechaMayusculas(texto, n, relleno);
    }
    return {};
}

TEST(Rellena, AnchoFijoRecortandoYCortandoPorLaDerecha)
{
    const struct { Relleno forma; const char *texto; int n; char relleno; const char *esperado; } casos[] = {
        {Izquierda, "7", 2, '0', "07"},
        {Izquierda, "", 3, '0', "000"},
        {Izquierda, "   ", 3, '0', "000"},             // all blank: only fill
        {Izquierda, "ABCDEF", 3, '0', "ABC"},          // cut to the first n, never the last
        {Izquierda, "123456", 4, '0', "1234"},
        {Izquierda, "  AB ", 4, '0', "00AB"},          // blanks around dropped before filling
        {Izquierda, "A B", 5, '*', "**A B"},           // blanks inside stay
        {Izquierda, "\tAB\r\n", 4, '0', "00AB"},       // control characters count as blanks
        {Izquierda, "AB", 0, '0', ""},
        {Derecha, "Ana ", 6, ' ', "Ana   "},
        {Derecha, "ABCDEF", 3, ' ', "ABC"},
        {Derecha, "", 2, '0', "00"},
        {Derecha, " x y ", 5, '.', "x y.."},
        {IzquierdaMayusculas, "ávila", 6, ' ', " AVILA"},
        {DerechaMayusculas, "ávila", 6, ' ', "AVILA "},
        {DerechaMayusculas, "Éfeso Ígor Óscar Úrsula", 23, ' ', "EFESO IGOR OSCAR URSULA"},
        {DerechaMayusculas, "pàtria ñandú güey", 17, ' ', "PÀTRIA ÑANDU GÜEY"},  // grave, Ñ, Ü stay
        {DerechaMayusculas, "straße", 6, ' ', "STRAßE"},   // one character each: the width holds
        {IzquierdaMayusculas, "abc", 5, 'x', "XXABC"},     // the whole result is upper-cased
    };
    for (const auto &c : casos) {
        const QString resultado = Rellena(c.forma, QString::fromUtf8(c.texto), c.n, QLatin1Char(c.relleno));
        EXPECT_EQ(resultado, QString::fromUtf8(c.esperado)) << c.forma << " '" << c.texto << "' " << c.n;
        EXPECT_EQ(resultado.size(), c.n) << c.texto;
    }
}

TEST(Textos, EspaciosYLongitudRecortada)
{
    EXPECT_EQ(Espacios(3), QStringLiteral("   "));
    EXPECT_EQ(Espacios(0), QString());
    EXPECT_EQ(Espacios(-2), QString());
    const struct { const char *texto; int esperado; } casos[] = {
        {"", 0}, {"   ", 0}, {" ab c ", 4}, {"\tx\n", 1}, {"abc", 3}};
    for (const auto &c : casos)
        EXPECT_EQ(LongitudRecortada(QString::fromUtf8(c.texto)), c.esperado) << c.texto;
}

TEST(QuitaAcentos, AgudosYGravesConservandoMayusculas)
{
    const struct { const char *texto; const char *esperado; } casos[] = {
        {"áéíóú ÁÉÍÓÚ", "aeiou AEIOU"},
        {"àèìòù ÀÈÌÒÙ", "aeiou AEIOU"},
        {"Ñandú pingüino", "Ñandu pingüino"},   // ñ and ü are not accents to drop
        {"âêç", "âêç"},                         // nor circumflex or cedilla
        {"", ""}};
    for (const auto &c : casos)
        EXPECT_EQ(QuitaAcentos(QString::fromUtf8(c.texto)), QString::fromUtf8(c.esperado)) << c.texto;
}

TEST(EmailValido, Direcciones)
{
    const struct { const char *direccion; bool valida; } casos[] = {
        {"ana@example.com", true},
        {"ana.perez@correo.example.es", true},    // a dot before "@" with another after it
        {"a@b.c", true},
        {"", false},
        {"@example.com", false},
        {"ana@", false},
        {"ana@.com", false},                      // nothing between "@" and the last dot
        {"ana@example.", false},                  // ends with the dot
        {"ana.perez@example", false},             // no dot after "@"
        {"ana@@example.com", false},
        {"ana@x@example.com", false},
        {"ana perez@example.com", false},
        {"ana,perez@example.com", false},
        {"o'neil@example.com", false},
        {"\"ana\"@example.com", false},
        {"ana`@example.com", false},
        {"ana´@example.com", false},
        {"ana¨@example.com", false},
        {"maría@example.com", false},             // above code 127
        {"ana@example.com\r\nBcc: x@y.z", false}, // a line break would reach the mail headers
        {"ana\t@example.com", false},
        {"ana;luis@example.com", true},           // only the list splits at ";"
    };
    for (const auto &c : casos)
        EXPECT_EQ(EmailValido(QString::fromUtf8(c.direccion)), c.valida) << c.direccion;
}

TEST(ListaEmailsValida, SoloPuntoYComaSepara)
{
    const struct { const char *lista; bool valida; } casos[] = {
        {"", true},
        {"  ", true},
        {"ana@example.com", true},
        {"ana@example.com; luis@example.es", true},     // pieces are trimmed
        {"ana@example.com;luis@example.es;eva@x.org", true},
        {"ana@example.com, luis@example.es", false},    // the comma is no separator
        {"ana@example.com luis@example.es", false},     // nor the blank
        {"ana@example.com;;luis@example.es", false},    // an empty piece is no address
        {"ana@example.com; luis@", false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ListaEmailsValida(QString::fromUtf8(c.lista)), c.valida) << c.lista;
}

TEST(CodificaWindows1252, UnByteCadaCaracter)
{
    const struct { const char *texto; QByteArray esperado; const char *porque; } casos[] = {
        {"Ñandú", QByteArray("\xD1" "and\xFA"), "Latin-1 letters keep their byte"},
        {"10 €", QByteArray("10 \x80"), "the euro sign is 0x80 in this code page"},
        {"“a”–b", QByteArray("\x93" "a\x94\x96" "b"), "quotes and dash of the 0x80 zone"},
        {"Ωx", QByteArray("?x"), "a character the code page lacks"},
        {"a😀b", QByteArray("a?b"), "a character outside the BMP is one question mark, not two"},
        {"\xC2\x81", QByteArray("?"), "U+0081 has no place in the code page"}};
    for (const auto &c : casos)
        EXPECT_EQ(CodificaWindows1252(QString::fromUtf8(c.texto)), c.esperado) << c.porque;
}

} // namespace
