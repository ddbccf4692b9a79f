// The three tax-file writers against records assembled from their layouts' position tables: each
// expected field is placed at its stated position and width, so a field that moves, widens or
// shrinks fails the whole-record comparison.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "settlements/impuestos/modelo111.h"
#include "settlements/impuestos/modelo190.h"
#include "settlements/impuestos/modelo303.h"
#include "settlements/impuestos/registroFijo.h"

namespace {

struct Campo
{
    int desde, ancho;
    QByteArray valor;
};

QByteArray R(int n, char c) { return QByteArray(n, c); }
QByteArray Bl(int n) { return R(n, ' '); }
QByteArray Ce(int n) { return R(n, '0'); }

// The record of the table: every row must start where the last ended and hold its width.
QByteArray Monta(const std::vector<Campo> &tabla, int longitud, int primera = 1)
{
    QByteArray registro;
    for (const Campo &c : tabla) {
        EXPECT_EQ(c.desde, registro.size() + primera) << "the row at " << c.desde << " does not follow the last";
        EXPECT_EQ(c.valor.size(), c.ancho) << "the row at " << c.desde << " holds " << c.valor.constData();
        registro += c.valor;
    }
    EXPECT_EQ(registro.size(), longitud);
    return registro;
}

// "Ñ" is one byte, 0xD1, in Windows-1252.
QByteArray L1(const char *utf8) { return QString::fromUtf8(utf8).toLatin1(); }

TTrimestreIrpf Trimestre()
{
    TTrimestreIrpf t;
    t.ejercicio = "2025";
    t.trimestre = "2T";
    t.tipodeclaracion = "G";
    t.perceptores = 3;
    t.totalbase = 6172.80;
    t.totalirpf = 1234.56;
    t.banco = "2100";
    t.sucursal = "0418";
    t.dc = "45";
    t.cuenta = "0200051332";
    t.nif = " 12345678z ";
    t.apeynom = QString::fromUtf8("Peña Ramón, José ") + QString(90, QLatin1Char('x'));
    return t;
}

QByteArray Esperado111(const TTrimestreIrpf &t, const QByteArray &perceptores, const QByteArray &cuenta)
{
    const QByteArray ej = t.ejercicio.toLatin1(), tr = t.trimestre.toLatin1();
    const QByteArray nombre = (L1("PEÑA RAMON, JOSE ") + R(90, 'X')).left(80);
    return Monta({{1, 6, "<T1110"}, {7, 4, ej}, {11, 2, tr}, {13, 5, "0000>"}, {18, 5, "<AUX>"}, {23, 70, Bl(70)},
                  {93, 4, "0001"}, {97, 4, Bl(4)}, {101, 9, "B00000000"}, {110, 213, Bl(213)}, {323, 6, "</AUX>"},
                  {329, 11, "<T11101000>"}, {340, 1, " "}, {341, 1, t.tipodeclaracion.toLatin1()},
                  {342, 9, "12345678Z"}, {351, 80, nombre}, {431, 4, ej}, {435, 2, tr}, {437, 84, Ce(84)},
                  {521, 8, perceptores}, {529, 17, "00000000000617280"}, {546, 17, "00000000000123456"},
                  {563, 252, Ce(252)}, {815, 17, "00000000000123456"}, {832, 17, Ce(17)},
                  {849, 17, "00000000000123456"}, {866, 1, " "}, {867, 13, Bl(13)}, {880, 1, " "}, {881, 24, cuenta},
                  {905, 10, Bl(10)}, {915, 389, Bl(389)}, {1304, 13, Bl(13)}, {1317, 12, "</T11101000>"},
                  {1329, 7, "</T1110"}, {1336, 4, ej}, {1340, 2, tr}, {1342, 5, "0000>"}},
                 1346);
}

} // namespace

TEST(RegistroFijo, CamposEnBytesDeWindows1252)
{
    TRegistroFijo r;
    r.Texto(QString::fromUtf8("  ñandú Ángel  "), 10).Texto("abcdef", 3).TalCual("x", 2, 'X');
    EXPECT_EQ(r.Bytes(), L1("ÑANDU ANGE") + "ABC" + "xX");
    // A character outside the code page takes one byte, never two: the fields after it stay put.
    TRegistroFijo emoji;
    emoji.Texto(QString::fromUtf8("a😀b"), 5).Literal("|");
    EXPECT_EQ(emoji.Bytes(), "A?B  |");
    const struct { double importe; int ancho; QByteArray esperado; } casos[] = {
        {1234.56, 17, "00000000000123456"},   // held as 1234.5599...: cents from the decimal value
        {0.29, 5, "00029"},
        {10.999, 6, "001099"},                // the fraction of a cent is cut, not rounded
        {-350.55, 8, "00035055"},             // the magnitude: the sign is the layout's own field
    };
    for (const auto &c : casos) {
        TRegistroFijo i;
        i.Importe(c.importe, c.ancho);
        EXPECT_EQ(i.Bytes(), c.esperado) << c.importe;
    }
    TRegistroFijo ancho;
    EXPECT_THROW(ancho.Importe(1000.00, 5), std::invalid_argument);
    EXPECT_THROW(ancho.Numero(-1, 5), std::invalid_argument);
}

TEST(Modelo111, PaginaEnSusPosiciones)
{
    const TTrimestreIrpf t = Trimestre();
    EXPECT_EQ(Fichero111(t, "b00000000"), Esperado111(t, "00000003", "ES9121000418450200051332"));
}

TEST(Modelo111, SinRetencionNiCuentaNiPerceptores)
{
    // "N": nothing withheld, count and account blank whatever the row holds.
    TTrimestreIrpf n = Trimestre();
    n.tipodeclaracion = "N";
    n.trimestre = "4T";
    EXPECT_EQ(Fichero111(n, "B00000000"), Esperado111(n, Ce(8), Bl(24)));
    // "I": a plain payment names no account; its empty bank and branch never make one.
    TTrimestreIrpf i = Trimestre();
    i.tipodeclaracion = "I";
    i.banco.clear();
    i.sucursal.clear();
    EXPECT_EQ(Fichero111(i, "B00000000"), Esperado111(i, "00000003", Bl(24)));
}

TEST(Modelo190, DeclaranteYPerceptores)
{
    TDeclarante190 d{"2025", "12345678Z", QString::fromUtf8("Peña Ramón José, comunidad de bienes de la calle"),
                     "910000000", QString::fromUtf8("Administración Núñez SL")};
    const std::vector<TPerceptor190> perceptores = {
        {"B12345674", QString::fromUtf8("Fontanería Rápida SL"), "28", 1000.00, 150.00},
        {"A48000004", QString::fromUtf8("Abogados del Norte SA"), "48", 5172.80, 1084.56},
    };
    const QByteArray fichero = Fichero190(d, perceptores);
    const QByteArray declarante =
        Monta({{1, 1, "1"}, {2, 3, "190"}, {5, 4, "2025"}, {9, 9, "12345678Z"},
               {18, 40, L1("PEÑA RAMON JOSE, COMUNIDAD DE BIENES DE ")}, {58, 1, "T"}, {59, 9, "910000000"},
               {68, 40, L1("ADMINISTRACION NUÑEZ SL") + Bl(17)}, {108, 13, "1900000000000"}, {121, 2, Bl(2)},
               {123, 13, Ce(13)}, {136, 9, "000000002"}, {145, 1, " "}, {146, 15, "000000000617280"},
               {161, 15, "000000000123456"}, {176, 325, Bl(325)}},
              500);
    const auto perceptor = [](const QByteArray &cif, const QByteArray &nombre, const QByteArray &provincia,
                              const QByteArray &base, const QByteArray &irpf) {
        return Monta({{1, 1, "2"}, {2, 3, "190"}, {5, 4, "2025"}, {9, 9, "12345678Z"}, {18, 9, cif}, {27, 9, Bl(9)},
                      {36, 40, nombre + Bl(40 - int(nombre.size()))}, {76, 2, provincia}, {78, 1, "G"}, {79, 2, "01"},
                      {81, 1, " "}, {82, 13, base}, {95, 13, irpf}, {108, 1, " "}, {109, 39, Ce(39)}, {148, 4, Ce(4)},
                      {152, 1, "0"}, {153, 4, Ce(4)}, {157, 1, "0"}, {158, 9, Bl(9)}, {167, 4, "0000"},
                      {171, 52, Ce(52)}, {223, 6, Ce(6)}, {229, 12, Ce(12)}, {241, 4, Ce(4)}, {245, 6, Ce(6)},
                      {251, 3, Ce(3)}, {254, 1, "0"}, {255, 1, "N"}, {256, 26, Ce(26)}, {282, 1, "N"},
                      {283, 39, Ce(39)}, {322, 1, "0"}, {323, 65, Ce(65)}, {388, 1, "0"}, {389, 112, Bl(112)}},
                     500);
    };
    EXPECT_EQ(fichero, declarante + "\r\n" +
                           perceptor("B12345674", L1("FONTANERIA RAPIDA SL"), "28", "0000000100000", "0000000015000") +
                           "\r\n" +
                           perceptor("A48000004", "ABOGADOS DEL NORTE SA", "48", "0000000517280", "0000000108456") +
                           "\r\n");
}

TEST(Modelo190, BaseNegativaConSuSigno)
{
    TDeclarante190 d{"2025", "12345678Z", "ANA", "9", "EMPRESA"};
    const QByteArray f = Fichero190(d, {{"B12345674", "ABONO", "28", -200.00, 0}});
    EXPECT_EQ(f.mid(144, 16), "N000000000020000");          // declarant 145-160
    EXPECT_EQ(f.mid(502 + 80, 14), "N0000000020000");        // recipient 81-94
    // No supplier with withholding: the declarant alone, counting none.
    EXPECT_EQ(Fichero190(d, {}).mid(135, 40), "000000000 000000000000000000000000000000");
}

namespace {

TDeclaracion303 Declaracion(const char *periodo, double devengado, double deducible)
{
    TDeclaracion303 d;
    d.ejercicio = "2025";
    d.periodo = periodo;
    d.tipoResultado = 'I';
    d.nif = "12345678z";
    d.apellidos = QString::fromUtf8("Peña Ramón");
    d.nombre = QString::fromUtf8("José");
    d.baseDevengado = 10000.00;
    d.ivaDevengado = devengado;
    d.baseDeducible = 1669.29;
    d.ivaDeducible = deducible;
    return d;
}

QByteArray Esperado303(const TDeclaracion303 &d, const QByteArray &r, const QByteArray &did)
{
    const bool cuarto = d.periodo == "4T";
    const QByteArray ej = "2025", tr = d.periodo.toLatin1();
    const auto cent = [](double v) { return QByteArray::number(CentimosCortados(v)).rightJustified(17, '0'); };
    const QByteArray cabecera = Monta({{1, 6, "<T3030"}, {7, 4, ej}, {11, 2, tr}, {13, 5, "0000>"}, {18, 5, "<AUX>"},
                                       {23, 70, Bl(70)}, {93, 4, "EEDD"}, {97, 4, Bl(4)}, {101, 9, "B00000000"},
                                       {110, 213, Bl(213)}, {323, 6, "</AUX>"}},
                                      328);
    const QByteArray p01 = Monta(
        {{1, 11, "<T30301000>"}, {12, 1, " "}, {13, 1, QByteArray(1, d.tipoResultado)}, {14, 9, "12345678Z"},
         {23, 80, L1("PEÑA RAMON JOSE") + Bl(65)}, {103, 4, ej}, {107, 2, tr}, {109, 9, "223222222"}, {118, 8, Ce(8)},
         {126, 1, " "}, {127, 1, "2"}, {128, 1, cuarto ? "2" : "0"}, {129, 57, Ce(57)}, {186, 5, "00400"},
         {191, 34, Ce(34)}, {225, 5, "00000"}, {230, 19, Ce(19)}, {249, 5, "00000"}, {254, 15, "000000000001000"},
         {269, 17, Ce(17)}, {286, 17, cent(d.baseDevengado)}, {303, 5, "02100"}, {308, 17, cent(d.ivaDevengado)},
         {325, 119, Ce(119)}, {444, 5, "00175"}, {449, 73, Ce(73)}, {522, 5, "00140"}, {527, 34, Ce(34)},
         {561, 5, "00520"}, {566, 51, Ce(51)}, {617, 17, cent(d.ivaDevengado)}, {634, 17, cent(d.baseDeducible)},
         {651, 17, cent(d.ivaDeducible)}, {668, 255, Ce(255)}, {923, 17, cent(d.ivaDeducible)}, {940, 17, r},
         {957, 17, Ce(17)}, {974, 5, cuarto ? "00200" : "00000"}, {979, 34, Ce(34)},
         {1013, 5, cuarto ? "00026" : "00050"}, {1018, 17, Ce(17)}, {1035, 535, Bl(535)}, {1570, 12, "</T30301000>"}},
        1581);
    const QByteArray p03 = Monta({{1, 11, "<T30303000>"}, {12, 187, Ce(187)}, {199, 17, r}, {216, 5, "10000"},
                                  {221, 17, r}, {238, 85, Ce(85)}, {323, 17, r}, {340, 34, Ce(34)}, {374, 17, r},
                                  {391, 16, Bl(16)}, {407, 34, Ce(34)}, {441, 565, Bl(565)}, {1006, 12, "</T30303000>"}},
                                 1017);
    const QByteArray pDid =
        Monta({{1, 11, "<T303DID00>"}, {12, 182, did}, {194, 1, "0"}, {195, 617, Bl(617)}, {812, 12, "</T303DID00>"}},
              823);
    const QByteArray cierre = Monta({{1, 7, "</T3030"}, {8, 4, ej}, {12, 2, tr}, {14, 5, "0000>"}}, 18);
    // The pages start where the layout says: 329, 1910, 2927 and 3750.
    EXPECT_EQ(cabecera.size() + 1, 329);
    EXPECT_EQ(cabecera.size() + p01.size() + 1, 1910);
    EXPECT_EQ(cabecera.size() + p01.size() + p03.size() + 1, 2927);
    EXPECT_EQ(cabecera.size() + p01.size() + p03.size() + pDid.size() + 1, 3750);
    return cabecera + p01 + p03 + pDid + cierre;
}

} // namespace

TEST(Modelo303, ResultadoYMarcasDelTrimestre)
{
    const struct { const char *periodo; double devengado, deducible; QByteArray r; } casos[] = {
        {"2T", 2100.00, 350.55, "00000000000174945"},
        {"4T", 2100.00, 350.55, "00000000000174945"},    // fourth quarter: its three markers
        {"1T", 100.00, 250.00, "N0000000000015000"},     // negative: N and 16 digits
        {"3T", 0.1 + 0.2, 0.30, "00000000000000000"},    // 0.30000000000000004 less 0.30 is nothing
    };
    for (const auto &c : casos) {
        const TDeclaracion303 d = Declaracion(c.periodo, c.devengado, c.deducible);
        EXPECT_EQ(CampoResultado303(d), c.r) << c.periodo << " " << c.devengado;
        EXPECT_EQ(Fichero303(d, "B00000000"), Esperado303(d, c.r, Bl(182))) << c.periodo << " " << c.devengado;
    }
}

TEST(Modelo303, CuentaDeDevolucion)
{
    TDeclaracion303 d = Declaracion("1T", 100.00, 250.00);
    d.tipoResultado = 'D';
    d.banco = "2100";
    d.cuenta = "ES9121000418450200051332";
    d.bic = "CAIXESBBXXX";
    d.nombreBanco = "CAIXABANK";
    const QByteArray bloque = Monta({{12, 11, "CAIXESBBXXX"}, {23, 34, "ES9121000418450200051332" + Bl(10)},
                                     {57, 70, "CAIXABANK" + R(61, 'X')}, {127, 35, R(35, 'X')}, {162, 30, R(30, 'X')},
                                     {192, 2, "ES"}},
                                    182, 12);
    const QByteArray r = "N0000000000015000";
    EXPECT_EQ(Fichero303(d, "B00000000"), Esperado303(d, r, bloque));
    // No bank box, or a result that is not negative: 182 blanks.
    TDeclaracion303 sinBanco = d;
    sinBanco.banco = "  ";
    EXPECT_EQ(Fichero303(sinBanco, "B00000000"), Esperado303(sinBanco, r, Bl(182)));
    TDeclaracion303 positivo = Declaracion("1T", 250.00, 100.00);
    positivo.banco = d.banco;
    EXPECT_EQ(Fichero303(positivo, "B00000000"), Esperado303(positivo, "00000000000015000", Bl(182)));
    // An amount to compensate turns the shown result negative: the account goes, the figures stay.
    positivo.compensar = -200.00;
    positivo.cuenta = d.cuenta;
    positivo.bic = d.bic;
    positivo.nombreBanco = d.nombreBanco;
    EXPECT_EQ(ResultadoMostrado303(positivo), -500000);
    EXPECT_EQ(Fichero303(positivo, "B00000000"), Esperado303(positivo, "00000000000015000", bloque));
}
