// Tax identifiers against the official NIF, NIE and CIF rules.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "core/comun/nif.h"

namespace {

// One typed text and the fields of TRegistro it must produce; the last member only explains the
// case when a check fails.
struct Esperado
{
    const char *texto;
    // The verdict is also true for an empty text and for passports, which have no control to get
    // wrong.
    bool lVuelta;
    // The control character the text should have: "?" when there are too few digits to work it
    // out, empty for documents that carry none.
    const char *cDcNew;
    // The body without its control, with a DNI filled up to eight digits; it reads "ERR. NIF" when
    // an entity has too few digits.
    const char *Relleno1;
    // The form to store. It keeps a wrong control as typed and never takes the error text of
    // Relleno1.
    const char *Relleno2;
    const char *cTipoCalc;
    const char *cTipoNif;
    const char *porque;
};

TEST(ValidaNif, CasosDeCadaClase)
{
    const Esperado casos[] = {
        {"12345678Z", true, "Z", "12345678", "12345678Z", "PF", "Español con DNI", "DNI with its letter"},
        {"1234567L", true, "L", "01234567", "01234567L", "PF", "Español con DNI", "7 digits: a leading zero"},
        {"  12345678Z ", true, "Z", "12345678", "12345678Z", "PF", "Español con DNI", "trimmed"},
        {"12345678", false, "Z", "12345678", "12345678", "PF", "Español con DNI", "no letter: what it should be"},
        {"12345678A", false, "Z", "12345678", "12345678A", "PF", "Español con DNI", "wrong letter kept as typed"},
        {"12345678z", false, "Z", "12345678", "12345678z", "PF", "Español con DNI", "the check is exact"},
        {"12345678ZZ", false, "Z", "12345678", "12345678ZZ", "PF", "Español con DNI", "longer than 9: no NIF"},
        {"1234A678Z", false, "S", "01234678", "1234A678Z", "PF", "Español con DNI", "a stray letter inside"},
        {"X1234567L", true, "L", "X1234567", "X1234567L", "PF", "Extranjero residente en España", "NIE X counts 0"},
        {"Y1234567X", true, "X", "Y1234567", "Y1234567X", "PF", "Extranjero residente en España", "NIE Y counts 1"},
        {"Z1234567R", true, "R", "Z1234567", "Z1234567R", "PF", "Extranjero residente en España", "NIE Z counts 2"},
        {"Y1234567L", false, "X", "Y1234567", "Y1234567L", "PF", "Extranjero residente en España",
         "the letter of the digits alone is wrong for Y"},
        {"M1234567L", true, "L", "M1234567", "M1234567L", "PF", "Extranjero no residente en España", "M"},
        {"K1234567L", true, "L", "K1234567", "K1234567L", "PF", "Español menor de 14 años sin DNI", "K"},
        {"L1234567L", true, "L", "L1234567", "L1234567L", "PF", "Español sin DNI no residente en España", "L"},
        {"A58818501", true, "1", "A5881850", "A58818501", "PJ", "Entidad Juridica Nacional", "8 digits: the last is the control"},
        {"A58818502", false, "1", "A5881850", "A58818502", "PJ", "Entidad Juridica Nacional", "wrong control digit"},
        {"A5881850A", false, "1", "A5881850", "A5881850A", "PJ", "Entidad Juridica Extranjera", "A carries a digit"},
        {"H2800071I", false, "9", "H2800071", "H2800071I", "PJ", "Entidad Juridica Nacional ó Extranjera", "H carries a digit"},
        {"C2800071I", true, "I", "C2800071", "C2800071I", "PJ", "Entidad Juridica Extranjera", "C with a letter"},
        {"C28000719", true, "9", "C2800071", "C28000719", "PJ", "Entidad Juridica Nacional", "C with a digit"},
        {"J2800071I", true, "I", "J2800071", "J2800071I", "PJ", "Entidad Juridica Nacional ó Extranjera", "J with a letter"},
        {"P5881850A", true, "A", "P5881850", "P5881850A", "PJ", "Entidad Juridica Nacional y Extranjera", "P"},
        {"P58818501", false, "A", "P5881850", "P58818501", "PJ", "Entidad Juridica Nacional y Extranjera", "P carries a letter"},
        {"Q2800071I", true, "I", "Q2800071", "Q2800071I", "PJ", "Organismos Admon y religiosos", "Q"},
        {"R2800071I", true, "I", "R2800071", "R2800071I", "PJ", "Organismos Admon y religiosos", "R"},
        {"S2800071I", true, "I", "S2800071", "S2800071I", "PJ", "Organos de Estado", "S"},
        {"N2800071I", true, "I", "N2800071", "N2800071I", "PJ", "Entidad Juridica Extranjera", "N: foreign entity"},
        {"W2800071I", true, "I", "W2800071", "W2800071I", "PJ", "Entidad Juridica Extranjera", "W: permanent establishment"},
        {"U28000719", true, "9", "U2800071", "U28000719", "PJ", "Entidad Juridica Nacional", "U: temporary union"},
        {"V2800071I", true, "I", "V2800071", "V2800071I", "PJ", "Entidad Juridica Nacional ó Extranjera", "V"},
        {"A0000000", false, "0", "A0000000", "A0000000", "PJ", "Entidad Juridica Nacional",
         "7 digits ending in a digit: the control is missing, not that digit"},
        {"A12345", false, "?", "ERR. NIF", "A12345", "PJ", "Entidad Juridica Nacional", "6 digits: never stored as ERR. NIF"},
        {"B1234X", false, "?", "ERR. NIF", "B1234X", "PJ", "Entidad Juridica Extranjera", "4 digits and a letter"},
        {"I28000719", false, "", "I28000719", "I28000719", "PF", "Documento desconocido", "I is no entity letter"},
        {"T1234567A", false, "", "T1234567A", "T1234567A", "PF", "Documento desconocido", "kept whole"},
        {"", true, "", "00000000", "00000000", "MM", "Menor sin DNI", "empty"},
        {"AB1234567", true, "", "AB1234567", "AB1234567", "XX", "Pasaporte Extranjero", "passport: every character"},
        {"XYZ123456789", true, "", "XYZ123456789", "XYZ123456789", "XX", "Pasaporte Extranjero", "longer than 9"},
        {"AB123", true, "", "AB123", "AB123", "XX", "Pasaporte Extranjero", "short: no zeros added"},
    };
    for (const auto &c : casos) {
        // Read as UTF-8 because the expected descriptions contain ñ and ó.
        const TRegistro r = ValidaNif(QString::fromUtf8(c.texto));
        const std::string contexto = std::string(c.texto) + ": " + c.porque;
        EXPECT_EQ(r.lVuelta, c.lVuelta) << contexto;
        EXPECT_EQ(r.cDcNew, QString::fromUtf8(c.cDcNew)) << contexto;
        EXPECT_EQ(r.Relleno1, QString::fromUtf8(c.Relleno1)) << contexto;
        EXPECT_EQ(r.Relleno2, QString::fromUtf8(c.Relleno2)) << contexto;
        EXPECT_EQ(r.cTipoCalc, QString::fromUtf8(c.cTipoCalc)) << contexto;
        EXPECT_EQ(r.cTipoNif, QString::fromUtf8(c.cTipoNif)) << contexto;
    }
}

// Reference, straight from the published rules, for 9-character texts: DNI 8 digits + letter;
// NIE X/Y/Z (0/1/2) + 7 digits + letter; K/L/M + 7 digits + letter of the 7 digits; CIF letter +
// 7 digits + control, a digit for A B E H, a letter for N P Q R S W, either for C D F G J U V.
struct Oficial
{
    bool valido;
    char control;   // what the last character should be (of the kind typed, where either is allowed)
    char tipo;      // 'F' person, 'J' entity
};

// Checks as many characters as asked, not always seven. The range must lie inside the text;
// NifOficial makes sure of it by testing the length first.
bool Digitos7(const std::string &s, size_t desde, size_t cuantos)
{
    for (size_t i = desde; i < desde + cuantos; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
    }
    return true;
}

// An empty optional means that no rule covers the text, while valido == false means that a rule
// applies and the last character is wrong. The caller relies on that difference.
std::optional<Oficial> NifOficial(const std::string &s)
{
    // The order is the rule itself: the letter for a remainder r stands at position r, from 0 to
    // 22.
    static const std::string letras = "TRWAGMYFPDXBNJZSQVHLCKE";
    // Everything below indexes up to s[8], so other lengths must leave here.
    if (s.size() != 9)
        return std::nullopt;
    const char ultimo = s[8];
    // Eight digits are enough to be treated as a DNI: a ninth character that is also a digit gives
    // an invalid DNI, not an unknown text.
    if (Digitos7(s, 0, 8)) {
        const char letra = letras[std::stol(s.substr(0, 8)) % 23];
        return Oficial{ultimo == letra, letra, 'F'};
    }
    if (!Digitos7(s, 1, 7))
        return std::nullopt;
    const long numero = std::stol(s.substr(1, 7));
    const std::string nie = "XYZ";
    if (nie.find(s[0]) != std::string::npos) {
        // The position of the first letter in "XYZ" becomes a leading digit: Y1234567 counts as
        // 11234567, whose remainder 10 is X. The 1234567 alone would give L.
        const char letra = letras[(long(nie.find(s[0])) * 10000000 + numero) % 23];
        return Oficial{ultimo == letra, letra, 'F'};
    }
    if (std::string("KLM").find(s[0]) != std::string::npos) {
        // Here the first letter adds nothing, so K1234567, L1234567 and M1234567 all end in L.
        const char letra = letras[numero % 23];
        return Oficial{ultimo == letra, letra, 'F'};
    }
    if (std::string("ABCDEFGHJNPQRSUVW").find(s[0]) == std::string::npos)
        return std::nullopt;
    // Doubling 7 gives 14, and 1 + 4 is the 5 stored at index 7.
    static const int dobles[] = {0, 2, 4, 6, 8, 1, 3, 5, 7, 9};   // digit sum of twice each digit
    int suma = 0;
    // Positions start at 1, after the letter; odd ones are doubled and even ones added as they
    // are. For A5881850 the odd digits 5, 8, 8, 0 give 1 + 7 + 7 + 0 = 15 and the even ones 8 + 1
    // + 5 = 14, 29 in all.
    for (int i = 1; i <= 7; ++i)
        suma += (i % 2 == 1) ? dobles[s[i] - '0'] : s[i] - '0';
    // A sum of 29 gives 10 - 9 = 1. The outer remainder turns 10 into 0 when the sum ends in 0, as
    // for A0000000; without it the digit and the letter below would be out of range.
    const int c = (10 - suma % 10) % 10;
    const char digito = char('0' + c);
    // The same value as a letter: 0 is J, 1 is A and so on up to 9, which is I.
    const char letra = "JABCDEFGHI"[c];
    const bool soloLetra = std::string("NPQRSW").find(s[0]) != std::string::npos;
    const bool soloDigito = std::string("ABEH").find(s[0]) != std::string::npos;
    const bool tecleaLetra = ultimo >= 'A' && ultimo <= 'Z';
    // Where both kinds are allowed, the expected control follows the kind typed, so C2800071I and
    // C28000719 are both right. Where one kind is fixed, the typed one does not count: H2800071I
    // should end in 9.
    const char control = soloLetra ? letra : soloDigito ? digito : (tecleaLetra ? letra : digito);
    return Oficial{ultimo == control, control, 'J'};
}

TEST(ValidaNif, CoincideConLasReglasOficiales)
{
    // A fixed seed repeats the same texts on each run, so a failure can be reproduced.
    std::mt19937 azar(1106);
    const std::string letras = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const std::string alfanumericos = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    auto uno = [&](const std::string &de) { return de[std::uniform_int_distribution<size_t>(0, de.size() - 1)(azar)]; };
    auto digitos = [&](int n) {
        std::string d;
        for (int i = 0; i < n; ++i)
            d += char('0' + azar() % 10);
        return d;
    };
    int validos = 0;
    int espanoles = 0;
    for (int i = 0; i < 40000; ++i) {
        std::string s;
        // A quarter of the texts are DNI, a quarter start with X, Y, Z, K, L or M, and half start
        // with any letter and may end in a digit or a letter.
        switch (i % 4) {
        case 0: s = digitos(8) + uno(letras); break;                         // DNI
        case 1: s = std::string(1, uno("XYZKLM")) + digitos(7) + uno(letras); break;  // NIE, K, L, M
        default: s = std::string(1, uno(letras)) + digitos(7) + uno(alfanumericos); break;  // CIF and others
        }
        // Half the time with the right control, so that both answers are well covered.
        const std::optional<Oficial> previo = NifOficial(s);
        // Only the last character changes, and where either kind is allowed it stays of the kind
        // typed, so working out the control again gives the same one and the text becomes valid.
        if (previo && i % 2 == 0)
            s[8] = previo->control;
        const std::optional<Oficial> oficial = NifOficial(s);
        const QString texto = QString::fromStdString(s);
        const TRegistro r = ValidaNif(texto);
        // Whatever the verdict, what is stored is what was typed: a valid one is already normal.
        ASSERT_EQ(r.Relleno2, texto) << s;
        if (!oficial) {
            // With these generators that leaves the texts starting with I, O or T, the letters
            // that no rule above takes.
            ASSERT_FALSE(r.lVuelta) << s << " is no Spanish identifier";
            continue;
        }
        ++espanoles;
        validos += oficial->valido ? 1 : 0;
        ASSERT_EQ(r.lVuelta, oficial->valido) << s;
        ASSERT_EQ(r.cDcNew, QString(QLatin1Char(oficial->control))) << s;
        ASSERT_EQ(r.cTipoCalc, oficial->tipo == 'F' ? QStringLiteral("PF") : QStringLiteral("PJ")) << s;
        // The text is already nine characters long and in upper case, so it is in normal form and
        // validity alone decides.
        ASSERT_EQ(EsNifNacional(texto), oficial->valido) << s;
    }
    // Between a quarter and three quarters of the covered texts must be valid; otherwise one of
    // the two answers would hardly be tested.
    EXPECT_GT(validos, espanoles / 4);             // the generator really covers both sides
    EXPECT_LT(validos, espanoles * 3 / 4);
}

TEST(ValidaNif, SinDigitosDeRellenoLaLetraEsLaDelNumero)
{
    // Short DNI bodies are numbers with leading zeros: "5" and "00000005" are one DNI.
    std::mt19937 azar(7);
    for (int i = 0; i < 2000; ++i) {
        // The remainder stays below 100,000,000, so there are at most eight digits and the count
        // of zeros added below never goes negative.
        const long numero = long(azar() % 100000000);
        // Written without leading zeros. About one number in ten is shorter than eight digits, and
        // those are the ones that exercise the filling.
        const std::string corto = std::to_string(numero);
        const TRegistro r = ValidaNif(QString::fromStdString(corto));
        const std::string completo = std::string(8 - corto.size(), '0') + corto;
        ASSERT_EQ(r.Relleno1.toStdString(), completo);
        ASSERT_EQ(r.cDcNew.toStdString(), std::string(1, "TRWAGMYFPDXBNJZSQVHLCKE"[numero % 23]));
        // Adding the suggested letter to the short text must make it valid, and the stored form
        // then has the zeros as well as the letter.
        const TRegistro conLetra = ValidaNif(QString::fromStdString(corto) + r.cDcNew);
        ASSERT_TRUE(conLetra.lVuelta) << corto;
        ASSERT_EQ(conLetra.Relleno2.toStdString(), completo + r.cDcNew.toStdString());
    }
}

TEST(CompletaNif, SinControlSeCompletaYConUnControlErroneoSeAvisaYSeGuarda)
{
    const char *debia = "El nif no es correcto, el carácter de control debería ser el: ";
    // Here aviso has four forms: "" for no warning, nullptr for the general sentence without a
    // control, a whole sentence starting with "El ", or just the control to append to `debia`.
    const struct { const char *texto; const char *nif; const char *aviso; const char *porque; } casos[] = {
        {"12345678", "12345678Z", "", "a DNI without its letter gets it"},
        {" 1234567 ", "01234567L", "", "7 digits: the normal form, leading zero and letter"},
        {"12345678z", "12345678Z", "", "typed in lower case: upper-cased, then right"},
        {"12345678Z", "12345678Z", "", "right already"},
        {"x1234567", "X1234567L", "", "a NIE without its letter"},
        {"A5881850", "A58818501", "", "a CIF without its control digit"},
        {"P5881850", "P5881850A", "", "a CIF of kind P gets a letter"},
        {"12345678A", "12345678A", "Z", "a wrong letter is kept as typed and reported"},
        {" a58818502 ", "A58818502", "1", "a wrong control digit: trimmed, upper case, kept"},
        {"A5881850A", "A5881850A", "1", "kind A needs a digit: a letter is wrong"},
        {"P58818501", "P58818501", "A", "kind P needs a letter: a digit is wrong"},
        {"1234A678", "1234A678", nullptr, "a stray letter is not dropped to make a number that passes"},
        {"123456789", "123456789", "Z", "nine digits: the ninth stands where the letter goes"},
        {"A12345", "A12345", nullptr, "too few digits"},
        {"123456", "123456", "El nif no es correcto, le faltan dígitos", "six digits: not filled with zeros and a letter"},
        {" 1234s ", "1234S", "El nif no es correcto, le faltan dígitos", "short, with the letter of 00001234: not filled"},
        {"5", "5", "El nif no es correcto, le faltan dígitos", "one digit"},
        {"x123456", "X123456", "El nif no es correcto, le faltan dígitos", "a NIE with six digits"},
        {"X123456A", "X123456A", "El nif no es correcto, le faltan dígitos", "a NIE with six digits and a letter"},
        {"K12345", "K12345", "El nif no es correcto, le faltan dígitos", "a K document with five digits"},
        {"T1234567A", "T1234567A", nullptr, "an unknown document"},
        {"AB1234567", "AB1234567", "", "a passport has no control: as typed"},
    };
    for (const auto &c : casos) {
        const TNifCompletado r = CompletaNif(QString::fromUtf8(c.texto));
        EXPECT_EQ(r.nif.toStdString(), c.nif) << c.porque;
        // A whole sentence, or the control it should have after `debia`.
        const std::string dado = c.aviso ? c.aviso : "";
        // The null pointer is tested first: `dado` has already turned it into an empty text, which
        // would otherwise read as "no warning expected". The rfind from position 0 only asks
        // whether the text starts with "El ".
        const std::string aviso = !c.aviso ? "El nif no es correcto"
            : dado.rfind("El ", 0) == 0   ? dado
            : !dado.empty()               ? std::string(debia) + dado
                                          : "";
        EXPECT_EQ(r.aviso.toStdString(), aviso) << c.porque;
    }
}

TEST(EsNifNacional, SoloIdentificadoresEspanolesEnSuFormaNormal)
{
    // Unlike ValidaNif, this trims and upper-cases before judging, so " 12345678z " passes. An
    // empty text and a passport are refused although ValidaNif gives them a true verdict: being
    // Spanish is required too.
    const struct { const char *texto; bool nacional; } casos[] = {
        {"12345678Z", true}, {" 12345678z ", true}, {"A58818501", true}, {"Y1234567X", true},
        {"1234567L", false},     // valid, but its normal form has the leading zero
        {"12345678A", false}, {"AB1234567", false}, {"AB123456", false}, {"", false},
        {"T1234567A", false}};
    for (const auto &c : casos)
        EXPECT_EQ(EsNifNacional(QString::fromUtf8(c.texto)), c.nacional) << c.texto;
}

} // namespace
