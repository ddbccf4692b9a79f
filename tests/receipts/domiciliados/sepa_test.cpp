// The pain.008 writer on values of its own: formats, the bank's character list, and documents that
// the published schema accepts whatever blocks and debits they are given.

#include <gtest/gtest.h>

#include <limits>

#include <QBuffer>
#include <QSet>

#include "core/comun/cuentas.h"
#include "receipts/domiciliados/sepa.h"
#include "receipts/domiciliados/sepaValores.h"
#include "receipts/sepa_prueba.h"

namespace {

// Both columns are decoded from UTF-8 before comparing, so a row checks characters, not bytes. The
// order of replacements matters: a degree sign with a low line after it collapses to one blank, so
// "N°_5" gives "N 5", while "A_B" keeps its low line.
TEST(TextoBancario, CaracteresQueElBancoNoAdmite)
{
    const struct { const char *texto, *esperado, *por_que; } casos[] = {
        {"MUÑOZ Ñ", "MUNOZ N", "eñe"},
        {"ÁLVAREZ ÀÄ ÉÈË ÍÌÏ ÓÒÖ ÚÙÜ", "ALVAREZ AA EEE III OOO UUU", "capital vowels with any accent"},
        {"áà éè íì óò úù", "aa ee ii oo uu", "lower-case acute and grave"},
        {"güe ä ë ï ö ü", "güe ä ë ï ö ü", "lower-case diaeresis stays"},
        {"¡HOLA!", "IHOLA ", "the inverted exclamation is a capital I"},
        {"X€%$&#~¬[]^{}´\\|*!·¿Çç\u00ADX", "X                      X", "each becomes a blank, the soft hyphen too"},
        {"N°_5 N°5 Nº5 1ª", "N 5 N 5 N 5 1 ", "degree with a low line is one blank; alone, the degree too"},
        {"A_B", "A_B", "a low line alone stays"},
        {"Œuvre “x” – ok", "Œuvre “x” – ok", "the single-byte set holds these"},
        {"Łódź 北 😀", "?od? ? ?", "outside the single-byte set: one ? each (ź too), the emoji included"},
        {"línea\r\nsalto\tTAB", "linea  salto TAB", "control characters are blanks"},
        {"<a>", "<a>", "escaping is the writer's, not the list's"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TextoBancario(QString::fromUtf8(c.texto)), QString::fromUtf8(c.esperado)) << c.por_que;
}

// The text of the first `etiqueta` element of a debit written alone, as a block's body.
QByteArray TextoEscrito(const TAdeudoSepa &adeudo, const QByteArray &etiqueta)
{
    // The writer is built on the device alone and Adeudo is called with no Bloque before it, so
    // the buffer holds just this debit's elements and the first match belongs to it.
    QBuffer salida;
    salida.open(QIODevice::WriteOnly);
    TEscritorSepa escritor(salida);
    escritor.Adeudo(adeudo);
    EXPECT_TRUE(escritor.Termina());
    const QByteArray &doc = salida.data();
    // The opening tag is matched with its attributes, but the closing tag takes only the part
    // before the first space: InstdAmt Ccy="EUR" is closed by </InstdAmt>.
    const QByteArray abre = '<' + etiqueta + '>', cierra = "</" + etiqueta.split(' ').first() + '>';
    const qsizetype inicio = doc.indexOf(abre);
    // A text no value here produces, so that a missing element can be told from one written empty;
    // FechasDelAdeudo relies on it for an invalid date.
    if (inicio < 0)
        return "(no element)";
    const qsizetype desde = inicio + abre.size();
    return doc.mid(desde, doc.indexOf(cierra, desde) - desde);
}

// Amounts are whole ten-thousandths of a euro. At least two decimals are written, and the third
// and fourth only when they are not trailing zeros: 855'500 gives 85.55, 1'250 gives 0.125 and 5
// gives 0.0005. The sign must survive when the whole part is zero, as in -0.125. The lowest value
// tried is minus the maximum, because the magnitude of the qint64 minimum does not fit in a
// qint64.
TEST(ImporteSepa, DosDecimalesOLosQueTenga)
{
    const struct { qint64 diezmilesimas; const char *esperado; } casos[] = {
        {1'200'000, "120.00"}, {855'000, "85.50"}, {855'500, "85.55"}, {1'250, "0.125"},
        {12'345'678, "1234.5678"}, {0, "0.00"}, {100'000'000'000, "10000000.00"},
        {5, "0.0005"}, {50, "0.005"}, {1'000, "0.10"}, {10'001, "1.0001"}, {-1'250, "-0.125"}, {-5, "-0.0005"},
        {-1'200'000, "-120.00"}, {std::numeric_limits<qint64>::max(), "922337203685477.5807"},
        {-std::numeric_limits<qint64>::max(), "-922337203685477.5807"},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(ImporteSepa(c.diezmilesimas), QLatin1String(c.esperado)) << c.diezmilesimas;
        TAdeudoSepa a;
        a.importe = c.diezmilesimas;
        // The same figure is read back from a written debit, so the writer's own formatting and
        // ImporteSepa cannot drift apart.
        EXPECT_EQ(TextoEscrito(a, "InstdAmt Ccy=\"EUR\""), QByteArray(c.esperado)) << "in the document: " << c.diezmilesimas;
    }
}

// Unlike the InstdAmt figures, these are doubles cut at the cent rather than rounded: 99.999 gives
// 99,99 and not 100. Trailing zeros are dropped, so 500.5 is 500,5 and 120 has no comma at all.
TEST(ImporteConcepto, CortadoACentimosConComa)
{
    const struct { double importe; const char *esperado; } casos[] = {
        {500.5, "500,5"}, {120, "120"}, {99.999, "99,99"}, {0.07, "0,07"}, {2.675, "2,67"}, {1234.1, "1234,1"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ImporteConcepto(c.importe), QLatin1String(c.esperado)) << c.importe;
}

// A debit as it comes before conversion, shared by the tests below. The spaces around the name,
// the street and the number are deliberate input for the trimming checks, and the account is held
// in pieces that must join into one IBAN. Changing a value here changes the expected texts of
// several tests.
TAdeudo AdeudoDePrueba()
{
    TAdeudo a;
    a.codrecaudacion = 1;
    a.refrecibo = QStringLiteral("0000000042");
    a.refdomici = QStringLiteral("00000000042"), a.dcrefdomi = QStringLiteral("3");
    a.apeynom = QStringLiteral("  GARCÍA PEÑA, MARÍA  ");
    a.iban = QStringLiteral("ES91"), a.banco = QStringLiteral("2100"), a.sucursal = QStringLiteral("0418");
    a.cuenta1 = QStringLiteral("4502"), a.cuenta2 = QStringLiteral("0005"), a.cuenta3 = QStringLiteral("1332");
    a.euroimporte = 605, a.aeuroimporte = 0, a.europrincipal = 500.5, a.euroiva = 105.1, a.euroirpf = 0;
    a.dir = QStringLiteral("CALLE MAYOR "), a.dirnum = QStringLiteral(" 12"), a.dirpiso = QStringLiteral("2");
    a.dirletra = QStringLiteral("B"), a.poblacion = QStringLiteral("ALCALA"), a.provincia = QStringLiteral("MADRID");
    a.codpostal = QStringLiteral("28801");
    // Each line holds its concept, its base and its amount. The rent has both, 500.5 and 600,
    // while the deposit has a zero base and an amount of 5, which is how the concept test tells
    // which column was used.
    a.lineas = {{QStringLiteral("ALQUILER"), 500.5, 600}, {QStringLiteral("FIANZA"), 0, 5}};
    a.swift = QStringLiteral("CAIXESBBXXX");
    a.fechamandato = QDateTime(QDate(2020, 2, 14), QTime(0, 0));
    return a;
}

// The kind of file picks the column: Remesa prints the base and skips FIANZA because its base is
// 0, Reenvio prints 600 and 5, and RemesaBancaria stops after the property. The user's concept
// goes first, so when the whole is cut at 140 characters it is the rest that is lost.
TEST(ConceptoAdeudo, ConceptoInmuebleEImportesSegunElOrigen)
{
    const TAdeudo a = AdeudoDePrueba();
    const QString largo(150, u'X');
    const struct { TTipoFichero tipo; QString concepto; QString esperado; const char *por_que; } casos[] = {
        {TTipoFichero::Remesa, QStringLiteral(" RECIBO MARZO "),
         QStringLiteral("RECIBO MARZO INMUEBLE:CALLE MAYOR 12 2-B-ALCALA BASE:500,5 Eur. IVA/IGIC:105,1 Eur. "
                        "ALQUILER 500,5 Eur."),
         "a batch states each line's base, a line with none is left out"},
        {TTipoFichero::Reenvio, QStringLiteral("RECIBO"),
         QStringLiteral("RECIBO INMUEBLE:CALLE MAYOR 12 2-B-ALCALA BASE:500,5 Eur. IVA/IGIC:105,1 Eur. "
                        "ALQUILER 600 Eur. FIANZA 5 Eur."),
         "a re-presentation states each line's amount"},
        {TTipoFichero::RemesaBancaria, QStringLiteral("RECIBO"), QStringLiteral("RECIBO INMUEBLE:CALLE MAYOR 12 2-B-ALCALA"),
         "a grouped remittance has no amounts"},
        {TTipoFichero::Remesa, largo, QString(140, u'X'), "a long concept pushes the rest out"},
    };
    for (const auto &c : casos) {
        const QString texto = ConceptoAdeudo(a, c.tipo, c.concepto);
        EXPECT_EQ(texto, c.esperado) << c.por_que;
        EXPECT_LE(texto.size(), 140) << c.por_que;
    }
    // With no withholding the text has no RETENCION part, as the rows above show. The lines are
    // cleared here so that the withholding is the last thing written and endsWith can check it.
    TAdeudo conRetencion = a;
    conRetencion.euroirpf = 95;
    conRetencion.lineas.clear();
    EXPECT_TRUE(ConceptoAdeudo(conRetencion, TTipoFichero::Remesa, QStringLiteral("R"))
                    .endsWith(QStringLiteral("IVA/IGIC:105,1 Eur. RETENCION: 95 Eur.")));
}

// The first letters of the IBAN decide. The blank in " ES91" must be trimmed before they are
// compared, or a Spanish debtor would get an address. An empty IBAN does not count as Spanish: it
// yields an address whose country is empty.
TEST(AdeudoSepa, DireccionSoloFueraDeEspana)
{
    const struct { const char *iban; bool direccion; const char *pais; } casos[] = {
        {"ES91", false, ""}, {" ES91", false, ""}, {"FR76", true, "FR"}, {"", true, ""},
    };
    for (const auto &c : casos) {
        TAdeudo a = AdeudoDePrueba();
        a.iban = QLatin1String(c.iban);
        const TAdeudoSepa s = AdeudoSepa(a, TTipoFichero::Remesa, QStringLiteral("C"));
        ASSERT_EQ(s.direccion.has_value(), c.direccion) << c.iban;
        if (s.direccion) {
            EXPECT_EQ(s.direccion->pais, QLatin1String(c.pais));
            EXPECT_EQ(s.direccion->calle, "CALLE MAYOR");
            EXPECT_EQ(s.direccion->linea, "CALLE MAYOR 12");
        }
    }
    // The mandate is the direct debit reference followed by its check digit, 00000000042 and 3,
    // and the amount passes from 605 euros to 6'050'000 ten-thousandths.
    const TAdeudoSepa s = AdeudoSepa(AdeudoDePrueba(), TTipoFichero::Remesa, QStringLiteral("C"));
    EXPECT_EQ(s.nombre, "GARCÍA PEÑA, MARÍA");
    EXPECT_EQ(s.iban, "ES9121000418450200051332");
    EXPECT_EQ(s.mandato, "000000000423");
    EXPECT_EQ(s.importe, 6'050'000);
}

TEST(AcreedorSepa, LaEmpresaConSuCifYSuSufijoElPropietarioConLosSuyos)
{
    TEmpresaSepa empresa;
    empresa.nombre = QStringLiteral("ADMINISTRACIONES DEMO"), empresa.cif = QStringLiteral("B00000000");
    empresa.sufijo = QStringLiteral("000"), empresa.iban = QStringLiteral("ES68"), empresa.banco = QStringLiteral("2100");
    empresa.sucursal = QStringLiteral("0001"), empresa.dc = QStringLiteral("00"), empresa.cuenta = QStringLiteral("0000000001");
    empresa.presentadorNif = QStringLiteral("B11111111"), empresa.presentadorSufijo = QStringLiteral("001");
    TBloqueFichero propietario;
    propietario.apeynom = QStringLiteral("PROPIETARIO"), propietario.nif = QStringLiteral("33333333P");
    propietario.sufijo = QStringLiteral("003"), propietario.iban = QStringLiteral("ES56"), propietario.banco = QStringLiteral("0182");
    propietario.sucursal = QStringLiteral("0003"), propietario.dc = QStringLiteral("00"), propietario.cuenta = QStringLiteral("3333333333");
    // This block keeps all the owner's own data and only sets the flag, so the test proves that
    // the flag alone decides and that the owner's name, NIF and account are then ignored.
    TBloqueFichero suyoEnEmpresa = propietario;
    suyoEnEmpresa.empresa = true;

    const TAcreedorSepa deEmpresa = AcreedorSepa(suyoEnEmpresa, empresa);
    EXPECT_EQ(deEmpresa.nombre, "ADMINISTRACIONES DEMO");
    EXPECT_EQ(deEmpresa.iban, "ES682100000100" "0000000001");
    EXPECT_EQ(deEmpresa.identificador, IdentificadorAcreedor("000", "B00000000")) << "not the presenter's";
    // A block with nothing but the flag must give the same identifier, which shows that no field
    // of the block goes into it.
    TBloqueFichero unicoDeEmpresa;
    unicoDeEmpresa.empresa = true;
    EXPECT_EQ(AcreedorSepa(unicoDeEmpresa, empresa).identificador, deEmpresa.identificador);
    const TAcreedorSepa suyo = AcreedorSepa(propietario, empresa);
    EXPECT_EQ(suyo.nombre, "PROPIETARIO");
    EXPECT_EQ(suyo.iban, "ES5601820003003333333333");
    EXPECT_EQ(suyo.identificador, IdentificadorAcreedor("003", "33333333P"));
    // The header identifies who presents the file, with the presenter's NIF and suffix, even
    // though the company's own pair is used when it is the creditor.
    EXPECT_EQ(CabeceraSepa(empresa, {}, QDateTime::currentDateTime()).idPresentador,
              IdentificadorAcreedor("001", "B11111111"));
}

// Writes a document of blocks of `n` debits each (0: a block that gets none).
QByteArray Documento(const std::vector<int> &bloques, const std::function<void(TAdeudoSepa &, int)> &ajusta = {})
{
    // The totals are added up beforehand because the writer takes them in its constructor, ahead
    // of any debit. Every debit is 1'234'500, that is 123.45 euros, so {2, 0, 3} declares 5 debits
    // and 6'172'500.
    TTotalesFichero total;
    for (int n : bloques)
        total.recibos += n, total.diezmilesimas += qint64(n) * 1'234'500;
    QBuffer salida;
    salida.open(QIODevice::WriteOnly);
    TEscritorSepa escritor(salida, {IdMensajeSepa(QDateTime(QDate(2025, 3, 1), QTime(10, 0))), QDate(2025, 3, 1), total,
                                    QStringLiteral("PRESENTADOR & CIA <SL>"), IdentificadorAcreedor("001", "B11111111")});
    // Runs on across blocks, so references do not repeat within the document. It also decides the
    // creditor's BIC: a block that starts after an odd number of debits has none, as the second
    // one of {3, 3} does.
    int numero = 0;
    for (int n : bloques) {
        escritor.Bloque({QStringLiteral("0000000001"), {qint64(n) * 1'234'500, n}, QDate(2025, 3, 5),
                         QStringLiteral("PROPIETARIA Ñ"), QStringLiteral("ES5601820003003333333333"),
                         numero % 2 ? QString() : QStringLiteral("BSCHESMM"), IdentificadorAcreedor("003", "33333333P")});
        for (int i = 0; i < n; ++i) {
            TAdeudoSepa a = AdeudoSepa(AdeudoDePrueba(), TTipoFichero::Remesa, QStringLiteral("RECIBO"));
            a.referencia = QString::number(++numero).rightJustified(10, u'0');
            a.importe = 1'234'500;
            // Called last, so it can override any field set above. It must leave the amount alone,
            // or the debits would no longer add up to the totals already declared for the block
            // and the document.
            if (ajusta)
                ajusta(a, numero);
            escritor.Adeudo(a);
        }
    }
    EXPECT_TRUE(escritor.Termina());
    return salida.data();
}

TEST(EscritorSepa, DocumentosQueElEsquemaAcepta)
{
    // The shapes put an empty block in the middle, at the start and at the end, since the writer
    // has to leave it out without upsetting the blocks around it.
    const std::vector<std::vector<int>> formas = {{1}, {2, 0, 3}, {0, 1}, {1, 0}, {3, 3}};
    for (const auto &forma : formas) {
        // Here n is the debit's number in the whole document, from 1. In {3, 3} the sixth debit
        // therefore has both no BIC and a foreign address.
        const QByteArray doc = Documento(forma, [](TAdeudoSepa &a, int n) {
            if (n % 3 == 0)
                a.bic.clear();                              // a debtor bank without BIC
            if (n % 2 == 0)
                a.direccion = TDireccionSepa{QStringLiteral("RUE <X> & Y"), {}, {}, QStringLiteral("PARIS"), {},
                                             QStringLiteral("FR"), QStringLiteral("RUE X")};
            // The optional is set but each of its fields is empty, which is not the same as having
            // no address; the document must still satisfy the schema.
            if (n == 5)
                a.direccion = TDireccionSepa{};             // an address of nothing at all
        });
        std::string caso;
        for (int n : forma)
            caso += std::to_string(n) + ' ';
        EXPECT_EQ(pruebas::ErroresEsquemaSepa(doc), QString()) << caso;
        EXPECT_EQ(pruebas::FaltasDeFormaSepa(doc), QString()) << caso;
        const auto leido = pruebas::LeeDocumentoSepa(doc);
        // Expected counts come from the shape alone: {2, 0, 3} gives two written blocks and five
        // debits.
        std::size_t conAdeudos = 0;
        int adeudos = 0;
        QSet<QString> ids;
        for (int n : forma)
            conAdeudos += n > 0, adeudos += n;
        ASSERT_EQ(leido.bloques.size(), conAdeudos) << caso << ": a block without debits is not written";
        for (const auto &b : leido.bloques) {
            // The declared count and sum of each block are compared with the references and
            // amounts read from its debits, not with the figures handed to the writer.
            EXPECT_EQ(b.nbOfTxs, int(b.referencias.size())) << caso;
            EXPECT_EQ(b.ctrlSum, b.suma) << caso;
            ids.insert(b.id);
        }
        EXPECT_EQ(ids.size(), qsizetype(conAdeudos)) << caso << ": block identifiers repeat";
        EXPECT_EQ(leido.nbOfTxs, adeudos) << caso;
        EXPECT_EQ(leido.ctrlSum, qint64(adeudos) * 1'234'500) << caso;
    }
}

TEST(EscritorSepa, ValoresConvertidosYEscapados)
{
    const QByteArray doc = Documento({2}, [](TAdeudoSepa &a, int n) {
        a.nombre = n == 1 ? QStringLiteral("PEÑA <&> ¡YA!") : QStringLiteral("Łukasz");
        // Only the first debit gets a malformed BIC. The second keeps its valid one and the
        // creditor's block has one too, so NOTPROVIDED must appear exactly once.
        a.bic = n == 1 ? QStringLiteral("XX") : a.bic;
    });
    ASSERT_EQ(pruebas::ErroresEsquemaSepa(doc), QString());
    // The bank's list is applied before escaping: the ampersand has already become a blank,
    // leaving three blanks in a row, while the angle brackets pass through and are escaped.
    EXPECT_TRUE(doc.contains("<Nm>PRESENTADOR   CIA &lt;SL&gt;</Nm>")) << doc.left(800).constData();
    EXPECT_TRUE(doc.contains("<Nm>PENA &lt; &gt; IYA </Nm>"));
    EXPECT_TRUE(doc.contains("<Nm>?ukasz</Nm>"));
    EXPECT_TRUE(doc.contains("<Nm>PROPIETARIA N</Nm>"));
    EXPECT_EQ(doc.count("<Id>NOTPROVIDED</Id>"), 1) << "a malformed BIC is not provided";
    EXPECT_TRUE(doc.contains("<InstdAmt Ccy=\"EUR\">123.45</InstdAmt>"));
    EXPECT_TRUE(doc.contains("<CreDtTm>2025-03-01T00:02:02</CreDtTm>"));
    // The identifier lines up with the date 20250301, the block's code 0000000001 and a final 001.
    EXPECT_TRUE(doc.contains("<PmtInfId>202503010000000001001</PmtInfId>"));
    EXPECT_TRUE(doc.contains("<ReqdColltnDt>2025-03-05</ReqdColltnDt>"));
    EXPECT_TRUE(doc.contains("<DtOfSgntr>2020-02-14</DtOfSgntr>"));
    EXPECT_TRUE(doc.contains("<SeqTp>RCUR</SeqTp>"));
}

TEST(EscritorSepa, CadaValorComoLaListaDelBancoYEscapado)
{
    // The rule the writer keeps in its single pass: the bank's list, UTF-8, the entities of < > &.
    const auto regla = [](const QString &valor) {
        // The ampersand has to be replaced first; done after the others, it would turn the &lt;
        // just written into &amp;lt;.
        return TextoBancario(valor).toUtf8().replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
    };
    QString todas;
    // The counter is wider than 16 bits because a char16_t would wrap at 0xFFFF and the loop would
    // never end. Taken in order, the surrogates form a single valid pair, 0xDBFF with 0xDC00; all
    // the others stand alone.
    for (char32_t c = 0; c <= 0xFFFF; ++c)
        todas += QChar(char16_t(c));
    // Lone surrogates are given as numeric units because they are not valid characters for a
    // string literal. The arrays have no terminator, so the views below take their length from the
    // array.
    const char16_t altaSola[] = {u'a', 0xD83D}, altaYLetra[] = {0xD83D, u'x'}, bajaSola[] = {u'a', 0xDE00, u'b'};
    const struct { QString valor; const char *por_que; } casos[] = {
        {QStringLiteral("GARCÍA PEÑA, MARÍA güe"), "accents and the eñe"},
        {QStringLiteral("10 € ÷ 3 ½"), "the euro sign goes, Latin-1 signs stay"},
        {QStringLiteral("Œuvre “x” – ƒ ˆ Ÿ ™"), "Windows-1252 above 255, of two and of three bytes"},
        {QStringLiteral("Łódź 北 \uFFFD"), "outside Windows-1252"},
        {QStringLiteral("a😀b😀"), "a surrogate pair is one ?"},
        {QStringView(altaSola).toString(), "a high surrogate at the end"},
        {QStringView(altaYLetra).toString(), "a high surrogate before a letter"},
        {QStringView(bajaSola).toString(), "a low surrogate alone"},
        {QStringLiteral("<PEÑA & HIJOS> \"S.L.\" 'X'"), "markup characters; quotes stay"},
        {QStringLiteral("N°_5 °°_ ° _"), "a degree sign with a low line"},
        {QStringLiteral("a\tb\r\nc\x7F\u0085\u009F"), "control characters"},
        {todas, "every UTF-16 unit, beyond the size of the buffer"},
    };
    for (const auto &c : casos) {
        TAdeudoSepa a;
        a.nombre = c.valor;
        // Cutting at the closing tag is sound for values with angle brackets too, since an escaped
        // value contains no literal "<".
        EXPECT_EQ(TextoEscrito(a, "Nm"), regla(c.valor)) << c.por_que;
    }
}

// The year fills four places with the sign counted among them: 5 gives 0005 and -44 gives -044,
// while -1234 needs five. An invalid date must leave the element out rather than write it empty.
TEST(EscritorSepa, FechasDelAdeudo)
{
    const struct { QDate firma; const char *esperado; } casos[] = {
        {QDate(2020, 2, 14), "2020-02-14"}, {QDate(1999, 12, 31), "1999-12-31"}, {QDate(5, 1, 9), "0005-01-09"},
        {QDate(-44, 3, 15), "-044-03-15"}, {QDate(-1234, 5, 6), "-1234-05-06"}, {QDate(), "(no element)"},
    };
    for (const auto &c : casos) {
        TAdeudoSepa a;
        a.firma = c.firma;
        EXPECT_EQ(TextoEscrito(a, "DtOfSgntr"), QByteArray(c.esperado)) << c.esperado;
    }
}

// A device that takes only so many bytes, as a full disk does.
class DispositivoLleno : public QIODevice
{
public:
    // Opened on construction, so the writer can be given it directly, as it is given an open
    // QBuffer elsewhere.
    explicit DispositivoLleno(qint64 cabe) : cabe_(cabe) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    // All or nothing: a write larger than the room left is refused whole and uses up none of it.
    // With 100 bytes, a write of 60 leaves 40, one of 50 then fails, and one of 40 would still
    // pass.
    qint64 writeData(const char *, qint64 n) override
    {
        if (n > cabe_)
            return -1;
        cabe_ -= n;
        return n;
    }

private:
    // Bytes still accepted; a write is taken only if it fits, so it does not fall below zero.
    qint64 cabe_;
};

TEST(EscritorSepa, UnDispositivoQueRechazaLaEscrituraSeNota)
{
    // One hundred bytes cannot hold the header, a block and a debit, so some write is bound to be
    // refused.
    DispositivoLleno lleno(100);
    TEscritorSepa escritor(lleno, {QStringLiteral("ID"), QDate(2025, 1, 1), {10000, 1}, QStringLiteral("P"), QStringLiteral("ID")});
    escritor.Bloque({QStringLiteral("1"), {10000, 1}, QDate(2025, 1, 1), QStringLiteral("A"), QStringLiteral("ES00"), {}, QStringLiteral("X")});
    escritor.Adeudo(AdeudoSepa(AdeudoDePrueba(), TTipoFichero::Remesa, QStringLiteral("C")));
    // The Bloque and Adeudo calls are not checked here; the refusal is read from Entrega, and
    // Termina must go on reporting it afterwards instead of ending as if the document were
    // complete.
    EXPECT_FALSE(escritor.Entrega());
    EXPECT_FALSE(escritor.Termina());
}

} // namespace
