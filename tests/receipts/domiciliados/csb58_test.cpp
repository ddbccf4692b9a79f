// The CSB 58 writer fed with values: record order, widths in bytes, field positions, totals.

#include <gtest/gtest.h>

#include <stdexcept>

#include <QBuffer>
#include <QByteArrayList>

#include "core/base/textos.h"
#include "receipts/csb58_prueba.h"
#include "receipts/domiciliados/csb58.h"

namespace {

using pruebas::Campo;
using pruebas::RegistrosCsb58;

// Runs the record writer on values held in memory and compares the result by byte position, with
// no database or dialog. Presentador, Ordenante and Recibo supply known data, and Escribe makes
// the calls in the order the writer needs, Cabecera, Bloque, one Adeudo per receipt and Cierra,
// then returns the bytes, the split records and the totals as a Fichero. Records are 162 bytes
// wide in Windows-1252 and amounts are in cents. The last test covers how the creditor and its
// province are chosen. The two dates differ so that 050325, today, and 100425, the charge date,
// cannot be mistaken for each other.
const QDate kHoy(2025, 3, 5), kCargo(2025, 4, 10);

// The NIF is one character short of its nine positions and comes out as "0B1234567", filled with a
// zero on the left; the suffix 1 becomes 001.
TPresentadorCsb58 Presentador()
{
    return {QStringLiteral("B1234567"), QStringLiteral("1"), QStringLiteral("GESTIONES ALFA SL"),
            QStringLiteral("2100"), QStringLiteral("0418"), QStringLiteral("28079")};
}

// The check digits and the account are too short for their fields and come out filled with
// asterisks on the right, as "1*" and "123456****". The accented name checks that widths are
// counted in encoded bytes.
TOrdenanteCsb58 Ordenante()
{
    return {QStringLiteral("12345678Z"), QStringLiteral("001"), QStringLiteral("PÉREZ GÓMEZ, ANA"),
            QStringLiteral("0049"),      QStringLiteral("1500"), QStringLiteral("1"),
            QStringLiteral("123456"),    QStringLiteral("SEVILLA"), QStringLiteral("41")};
}

// The NIF, the invoice and the street carry blanks at their ends, and the expected fields show
// them trimmed: "CALLE MAYOR " and "12" join as "CALLE MAYOR 12" with a single space.
TAdeudo Recibo(int codigo, double importe, int lineas)
{
    TAdeudo a;
    a.codrecaudacion = codigo;
    a.codremesas = 37;
    a.apeynom = QStringLiteral("MARTÍNEZ RUIZ, JOSÉ ANTONIO");
    a.nif = QStringLiteral("11111111H ");
    a.banco = QStringLiteral("0182");
    a.sucursal = QStringLiteral("5000");
    a.dc = QStringLiteral("12");
    a.cuenta = QStringLiteral("0123456789");
    a.euroimporte = importe;
    // The amount written is euroimporte less this one, so zero here leaves the whole receipt
    // pending.
    a.aeuroimporte = 0;
    a.europrincipal = 500.5;
    a.euroiva = 0;
    // Written as "10,99", which shows that the concept texts cut the third decimal instead of
    // rounding it. The amount in 5670 behaves differently and is rounded to cents.
    a.euroirpf = 10.999;
    a.refrecibo = QStringLiteral("R000000123");
    // The reference and its check digit are joined and filled with zeros to twelve positions: 4711
    // and 3 give 000000047113.
    a.refdomici = QStringLiteral("4711");
    a.dcrefdomi = QStringLiteral("3");
    a.ultfactura = QStringLiteral(" F-2025-7 ");
    a.propietario = QStringLiteral("PÉREZ GÓMEZ, ANA");
    a.dir = QStringLiteral("CALLE MAYOR ");
    a.dirnum = QStringLiteral("12");
    a.dirpiso = QStringLiteral("3");
    a.dirletra = QStringLiteral("B");
    a.poblacion = QStringLiteral("ALCALÁ DE HENARES");
    a.codpostal = QStringLiteral("28801");
    // The base and the total of a line never coincide, 100 and 121 for the first and 200 and 242
    // for the second, so the text shows which of the two a variant writes.
    for (int i = 1; i <= lineas; ++i)
        a.lineas.append({QStringLiteral("CONCEPTO %1").arg(i), 100.0 * i, 121.0 * i});
    return a;
}

// Keeps the raw bytes beside the split records because only the bytes show whether a line end
// follows the last record.
struct Fichero
{
    QByteArray bytes;
    QByteArrayList registros;       // without their line ends
    TTotalesCsb58 totales;
    int bloques = 0;
};

// One block of the given receipts, through the whole writer.
Fichero Escribe(TTipoFichero tipo, const QList<TAdeudo> &recibos, const TOrdenanteCsb58 &ordenante = Ordenante())
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TEscritorCsb58 escritor(buffer, tipo, Presentador(), kHoy, kCargo);
    escritor.Cabecera();
    escritor.Bloque(ordenante);
    // The NIF passed with each debit goes to the 5671 text as "CIF:99999999R", apart from the
    // debtor's own, which goes to 5670.
    for (const TAdeudo &a : recibos)
        escritor.Adeudo(a, QStringLiteral("99999999R"));
    // Closing writes the 5870 of the open block and the 5970 of the file, so the buffer and the
    // totals are read only after it.
    escritor.Cierra();
    return {buffer.data(), RegistrosCsb58(buffer.data()), escritor.Totales(), escritor.Bloques()};
}

QByteArrayList CodigosRegistros(const Fichero &f)
{
    return pruebas::Codigos(f.registros);
}

// Gives a count the form it has in the totals, ten digits with zeros on the left: 14 becomes
// 0000000014.
QByteArray Numero(qsizetype n)
{
    return QByteArray::number(n).rightJustified(10, '0');
}

// An accented letter takes two bytes in the UTF-8 of the source and one in the file. Without this
// conversion neither the comparison nor the padding counts would match: "PÉREZ GÓMEZ, ANA" is 16
// bytes and needs 24 blanks to fill 40.
QByteArray W(const char *utf8)
{
    return CodificaWindows1252(QString::fromUtf8(utf8));
}

// A batch block of two receipts with two lines each, checked record by record and field by field.
TEST(Csb58Escritor, BloqueDeRemesaCampoACampo)
{
    // 123.45 and 200 make 0000012345 and 0000020000, and their sum 0000032345 appears in both the
    // block total and the file total.
    const Fichero f = Escribe(TTipoFichero::Remesa, {Recibo(1, 123.45, 2), Recibo(2, 200, 2)});
    const QByteArrayList esperados = {"5170", "5370", "5670", "5671", "5672", "5673", "5676",
                                      "5670", "5671", "5672", "5673", "5676", "5870", "5970"};
    ASSERT_EQ(CodigosRegistros(f), esperados);
    EXPECT_TRUE(f.bytes.endsWith("\r\n"));
    EXPECT_EQ(f.bytes.count("\r\n"), esperados.size());
    // In 5670 the debtor's name is cut to 23 characters so that " CIF:11111111H" still fits in the
    // 40 positions. 5672 holds base, tax and retention, and the two lines go to 5673, whose third
    // space stays blank. The block counts its twelve records from 5370 to 5870, and the file adds
    // its first and last to make fourteen.
    pruebas::CompruebaCampos(f.registros, {
        {0, 5, 13, "0B1234567"},            {0, 14, 16, "001"},
        {0, 17, 22, "050325"},              {0, 23, 28, "      "},
        {0, 29, 68, "GESTIONES ALFA SL" + QByteArray(23, ' ')},
        {0, 89, 92, "2100"},                {0, 93, 96, "0418"},
        {1, 5, 16, "12345678Z001"},         {1, 17, 22, "050325"},
        {1, 23, 28, "100425"},              {1, 29, 68, W("PÉREZ GÓMEZ, ANA") + QByteArray(24, ' ')},
        {1, 69, 76, "00491500"},            {1, 77, 78, "1*"},
        {1, 79, 88, "123456****"},          {1, 97, 98, "06"},
        {1, 151, 159, "28079    "},
        {2, 5, 16, "12345678Z001"},         {2, 17, 28, "000000047113"},
        {2, 29, 68, W("MARTÍNEZ RUIZ, JOSÉ ANT CIF:11111111H") + "   "},
        {2, 69, 88, "01825000120123456789"}, {2, 89, 98, "0000012345"},
        {2, 99, 104, "000037"},             {2, 105, 114, "R000000123"},
        {2, 115, 154, W("PÉREZ GÓMEZ, ANA") + QByteArray(24, ' ')},
        {2, 155, 160, "100425"},
        {3, 29, 68, "CIF:99999999R FACTURA:F-2025-7" + QByteArray(10, ' ')},
        {3, 69, 108, "INMUEBLE:CALLE MAYOR 12" + QByteArray(17, ' ')},
        {3, 109, 148, "PISO,LETRA: 3-B" + QByteArray(25, ' ')},
        {4, 29, 68, "BASE: 500,5 Eur." + QByteArray(24, ' ')},
        {4, 69, 108, "IVA/IGIC: 0 Eur." + QByteArray(24, ' ')},
        {4, 109, 148, "RETENCION: 10,99 Eur." + QByteArray(19, ' ')},
        {5, 29, 68, "CONCEPTO 1 100 Eur." + QByteArray(21, ' ')},
        {5, 69, 108, "CONCEPTO 2 200 Eur." + QByteArray(21, ' ')},
        {5, 109, 148, QByteArray(40, ' ')},
        // The domicile: the debtor's address and town, its postal code, the creditor's town and province.
        {6, 17, 28, "000000047113"},
        {6, 29, 68, "CALLE MAYOR 12" + QByteArray(26, ' ')},
        {6, 69, 103, W("ALCALÁ DE HENARES") + QByteArray(18, ' ')},
        {6, 104, 108, "28801"},
        {6, 109, 146, "SEVILLA" + QByteArray(31, ' ')},
        {6, 147, 148, "41"},
        {6, 149, 154, "050325"},
        {7, 89, 98, "0000020000"},
        {12, 5, 16, "12345678Z001"},        {12, 89, 98, "0000032345"},
        {12, 105, 114, "0000000002"},       {12, 115, 124, "0000000012"},
        {13, 5, 16, "0B1234567001"},        {13, 69, 72, "0001"},
        {13, 89, 98, "0000032345"},         {13, 105, 114, "0000000002"},
        {13, 115, 124, "0000000014"}});
    // The totals returned by the writer must agree with what it wrote in the 5970 record.
    EXPECT_EQ(f.totales.registros, 14);
    EXPECT_EQ(f.totales.recibos, 2);
}

// Each receipt has its own domicile record with its own data, not the block's last receipt's.
TEST(Csb58Escritor, DomicilioDeCadaRecibo)
{
    // With no lines each receipt takes three records, so the two domicile records are at indexes 4
    // and 7.
    TAdeudo primero = Recibo(1, 50, 0), segundo = Recibo(2, 60, 0);
    primero.poblacion = QStringLiteral("GETAFE");
    primero.codpostal = QStringLiteral("28901");
    primero.refdomici = QStringLiteral("1");
    segundo.poblacion = QStringLiteral("DOS HERMANAS");
    segundo.codpostal = QStringLiteral("41700");
    segundo.refdomici = QStringLiteral("2");
    TOrdenanteCsb58 ordenante = Ordenante();
    // The creditor's town and province match neither debtor's, so a mix-up between the two sources
    // would be seen.
    ordenante.poblacion = QStringLiteral("BARCELONA");
    ordenante.provincia = QStringLiteral("08");
    const Fichero f = Escribe(TTipoFichero::Remesa, {primero, segundo}, ordenante);
    ASSERT_EQ(CodigosRegistros(f), (QByteArrayList{"5170", "5370", "5670", "5671", "5676", "5670", "5671", "5676", "5870", "5970"}));
    // The references are the 1 and the 2 set above, each followed by the check digit 3 that Recibo
    // gives.
    const struct { int registro; QByteArray referencia, plaza, postal; } domicilios[] = {
        {4, "000000000013", "GETAFE", "28901"}, {7, "000000000023", "DOS HERMANAS", "41700"}};
    for (const auto &d : domicilios) {
        const QByteArray &r = f.registros.at(d.registro);
        EXPECT_EQ(Campo(r, 17, 28), d.referencia);
        EXPECT_EQ(Campo(r, 69, 103).trimmed(), d.plaza);
        EXPECT_EQ(Campo(r, 104, 108), d.postal);
        EXPECT_EQ(Campo(r, 109, 146).trimmed(), "BARCELONA");
        EXPECT_EQ(Campo(r, 147, 148), "08") << "the creditor's province, whatever the debtor's town";
    }
    // Eight records in the block, from 5370 to 5870, and ten in the file.
    EXPECT_EQ(Campo(f.registros.at(8), 115, 124), "0000000008");
    EXPECT_EQ(Campo(f.registros.at(9), 115, 124), "0000000010");
}

// Which concept records a receipt gets, by variant and number of lines.
TEST(Csb58Escritor, RegistrosDeConceptos)
{
    // A record holds three lines. A batch keeps 5672 for the base and has 5673 to 5675 for lines,
    // nine in all; a re-presented receipt puts the base in 5671 and has 5672 to 5675, twelve in
    // all. Lines beyond that are dropped without an error.
    const struct { TTipoFichero tipo; int lineas; QByteArrayList detras; const char *porque; } casos[] = {
        {TTipoFichero::Remesa, 0, {"5671", "5676"}, "no line, no concept record, not even the BASE one"},
        {TTipoFichero::Remesa, 1, {"5671", "5672", "5673", "5676"}, "BASE in 72, the line in 73"},
        {TTipoFichero::Remesa, 3, {"5671", "5672", "5673", "5676"}, "three lines fill one record"},
        {TTipoFichero::Remesa, 4, {"5671", "5672", "5673", "5674", "5676"}, "a fourth line opens the next"},
        {TTipoFichero::Remesa, 10, {"5671", "5672", "5673", "5674", "5675", "5676"}, "nine lines at most"},
        {TTipoFichero::RemesaBancaria, 10, {"5671", "5672", "5673", "5674", "5675", "5676"}, "likewise grouped"},
        {TTipoFichero::Reenvio, 0, {"5676"}, "re-presented: no 5671"},
        {TTipoFichero::Reenvio, 3, {"5671", "5672", "5676"}, "BASE in 71, lines one to three in 72"},
        {TTipoFichero::Reenvio, 12, {"5671", "5672", "5673", "5674", "5675", "5676"}, "twelve lines fill 72-75"},
        {TTipoFichero::Reenvio, 14, {"5671", "5672", "5673", "5674", "5675", "5676"}, "lines past twelve dropped"}};
    for (const auto &c : casos) {
        const Fichero f = Escribe(c.tipo, {Recibo(1, 10, c.lineas)});
        const QByteArrayList codigos = CodigosRegistros(f);
        // Skips 5170, 5370 and 5670 in front and leaves out 5870 and 5970 behind, five codes in
        // all. A batch receipt with no lines gives seven codes, and the two left are 5671 and
        // 5676.
        EXPECT_EQ(codigos.mid(3, codigos.size() - 5), c.detras) << c.porque;
        // The block's count leaves out the file's first and last records, while the count in the
        // closing record includes them.
        EXPECT_EQ(Campo(f.registros.at(f.registros.size() - 2), 115, 124), Numero(codigos.size() - 2)) << c.porque;
        EXPECT_EQ(Campo(f.registros.last(), 115, 124), Numero(codigos.size())) << c.porque;
    }
}

// Checks which line is the last to get in, and which amount each variant writes beside it.
TEST(Csb58Escritor, UltimasLineasEscritas)
{
    // Batch: the tenth of ten lines is not written; re-presented: the twelfth of twelve is, in 5675.
    const Fichero remesa = Escribe(TTipoFichero::Remesa, {Recibo(1, 10, 10)});
    EXPECT_EQ(Campo(remesa.registros.at(7), 109, 148).trimmed(), "CONCEPTO 9 900 Eur.");
    EXPECT_FALSE(remesa.bytes.contains("CONCEPTO 10"));
    const Fichero reenvio = Escribe(TTipoFichero::Reenvio, {Recibo(1, 10, 12)});
    EXPECT_EQ(Campo(reenvio.registros.at(7), 109, 148).trimmed(), "CONCEPTO 12 1452 Eur.") << "its total, not base";
    EXPECT_EQ(Campo(reenvio.registros.at(2), 29, 68).trimmed(), W("MARTÍNEZ RUIZ, JOSÉ ANTONIO"))
        << "re-presented: the name alone";
    const Fichero agrupada = Escribe(TTipoFichero::RemesaBancaria, {Recibo(1, 10, 1)});
    // The first line sits at index 5, the 5673 record, with its total of 121 where a batch would
    // write the base of 100.
    EXPECT_EQ(Campo(agrupada.registros.at(5), 29, 68).trimmed(), "CONCEPTO 1 121 Eur.");
}

// In the grouped variant the line end separates records instead of ending them, so the last byte
// of the file belongs to 5970.
TEST(Csb58Escritor, AgrupadaSinFinDeLineaTrasElUltimo)
{
    const Fichero f = Escribe(TTipoFichero::RemesaBancaria, {Recibo(1, 10, 0)});
    EXPECT_TRUE(f.bytes.endsWith(Campo(f.registros.last(), 1, 162)));
    // Seven records and the six line ends between them: 1134 + 12 = 1146 bytes.
    EXPECT_EQ(f.bytes.size(), 162 * 7 + 2 * 6);
    EXPECT_EQ(f.bytes.count("\r\n"), 6);
}

// No value, however long or however encoded, moves a field or stretches a record.
TEST(Csb58Escritor, ValoresLargosNoDesplazanCampos)
{
    TAdeudo a = Recibo(1, 99999999.99, 4);
    // Mixes letters and signs that take one byte in Windows-1252 with an emoji that has no place
    // in it and takes two units in a QString. Repeated twelve times it is wider than any of the
    // fields checked here.
    const QString largo = QStringLiteral("ÑÁÉÍÓÚ€“”😀").repeated(12);
    for (QString *s : {&a.apeynom, &a.nif, &a.banco, &a.sucursal, &a.dc, &a.cuenta, &a.refrecibo, &a.refdomici,
                       &a.dcrefdomi, &a.ultfactura, &a.propietario, &a.dir, &a.dirnum, &a.dirpiso, &a.dirletra,
                       &a.poblacion, &a.codpostal})
        *s = largo;
    for (TLineaAdeudo &l : a.lineas)
        l.desconcepto = largo;
    // Nine digits for a field of six, of which the first six are expected, unlike amounts, which
    // are refused when they do not fit.
    a.codremesas = 123456789;
    TOrdenanteCsb58 o;
    for (QString *s : {&o.nif, &o.sufijo, &o.nombre, &o.banco, &o.sucursal, &o.dc, &o.cuenta, &o.poblacion,
                       &o.provincia})
        *s = largo;
    for (TTipoFichero tipo : {TTipoFichero::Remesa, TTipoFichero::RemesaBancaria, TTipoFichero::Reenvio}) {
        const Fichero f = Escribe(tipo, {a}, o);    // two would make a total wider than its field
        for (const QByteArray &r : f.registros) {
            // The width is measured in encoded bytes, so a character that took more than one would
            // show up here.
            EXPECT_EQ(r.size(), 162) << r.left(4).constData();
            EXPECT_EQ(r.count('\r') + r.count('\n'), 0);
        }
        EXPECT_EQ(Campo(f.registros.at(2), 89, 98), "9999999999");
        EXPECT_EQ(Campo(f.registros.at(2), 99, 104), "123456") << "first characters when longer";
        // A field that ran over its width would push data into these last two positions.
        EXPECT_EQ(Campo(f.registros.at(2), 161, 162), "  ");
    }
}

// An amount or a total wider than its 10 digits is refused, never cut to its last digits.
TEST(Csb58Escritor, UnImporteQueNoCabeNoSeCorta)
{
    // In the last case each receipt is 6,000,000,000 cents, ten digits, but together they reach
    // 12,000,000,000, which is eleven. The limit therefore has to be checked on the accumulated
    // total as well as on each receipt.
    const struct { QList<double> importes; bool cabe; const char *por; } casos[] = {
        {{99999999.99}, true, "the widest amount"},
        {{120000000.00}, false, "120,000,000.00 is eleven digits of cents"},
        {{60000000, 60000000}, false, "each fits, their total does not"}};
    for (const auto &c : casos) {
        QList<TAdeudo> recibos;
        for (double importe : c.importes)
            recibos << Recibo(int(recibos.size()) + 1, importe, 0);
        if (c.cabe)
            EXPECT_NO_THROW(Escribe(TTipoFichero::Remesa, recibos)) << c.por;
        else
            EXPECT_THROW(Escribe(TTipoFichero::Remesa, recibos), std::runtime_error) << c.por;
    }
    // The argument is in ten-thousandths, so 999,999,999,900 is 9,999,999,999 cents, the largest
    // ten-digit value. The next case is 100,000,000.00, the first amount that needs eleven digits.
    EXPECT_TRUE(CabeImporteCsb58(999'999'999'900));          // ten-thousandths: 99,999,999.99
    EXPECT_FALSE(CabeImporteCsb58(1'000'000'000'000));
}

// A line break or another control character in a value would split its record.
TEST(Csb58Escritor, LosCaracteresDeControlSonBlancos)
{
    // Control characters are placed in the name, the address and a concept, which are written to
    // different records.
    TAdeudo a = Recibo(1, 10, 1);
    a.apeynom = QStringLiteral("GARCIA\r\nLOPEZ\tANA");
    a.dir = QStringLiteral("CALLE\nMAYOR");
    a.lineas[0].desconcepto = QStringLiteral("AGUA\x01\x7f");
    const Fichero f = Escribe(TTipoFichero::Remesa, {a});
    EXPECT_EQ(f.bytes.count('\n'), f.registros.size()) << "one line end per record";
    for (const QByteArray &r : f.registros) {
        EXPECT_EQ(r.size(), 162);
        // Plain char may be signed, and accented bytes would then compare as negative numbers, so
        // the cast is needed before comparing with 0x20.
        for (const char c : r)
            EXPECT_GE(static_cast<unsigned char>(c), 0x20) << r.left(4).constData();
    }
    // Each control character becomes one blank, so the carriage return and the line feed leave two
    // and the length does not change. This name is short enough not to be cut, and the CIF follows
    // it directly.
    EXPECT_EQ(Campo(f.registros.at(2), 29, 48), "GARCIA  LOPEZ ANA CI");
    EXPECT_EQ(CodificaWindows1252(QStringLiteral("A\nB\x7f")), "A B ");
}

// Drives the writer by hand because Escribe opens a single block. Four are opened here, and the
// first and the last receive no debit.
TEST(Csb58Escritor, BloquesYTotalesDelFichero)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TEscritorCsb58 escritor(buffer, TTipoFichero::Remesa, Presentador(), kHoy, kCargo);
    escritor.Cabecera();
    escritor.Bloque(Ordenante());                   // no debit: leaves no record
    escritor.Bloque(Ordenante());
    escritor.Adeudo(Recibo(1, 0.1, 0), {});
    // One line is enough to add both 5672 and 5673, so this receipt takes five records and the
    // other two take three each.
    TAdeudo parcial = Recibo(2, 100, 1);
    parcial.aeuroimporte = 40.005;                  // pending 59.995: cents of the currency value, half up
    escritor.Adeudo(parcial, {});
    // Opening a block closes the one before it, so the 5870 of the first two receipts is written
    // without an explicit call.
    escritor.Bloque(Ordenante());
    escritor.Adeudo(Recibo(3, 1, 0), {});
    // A block left empty at the end leaves no trace either, just like the empty one at the start.
    escritor.Bloque(Ordenante());
    escritor.Cierra();
    // Splitting on the line feed leaves a carriage return at the end of each piece, beyond the
    // positions read here, and an empty piece after the last line end.
    const QByteArrayList registros = buffer.data().split('\n');
    QByteArrayList codigos;
    for (const QByteArray &r : registros)
        if (!r.isEmpty())
            codigos << r.left(4);
    EXPECT_EQ(codigos, (QByteArrayList{"5170", "5370", "5670", "5671", "5676", "5670", "5671", "5672", "5673", "5676",
                                       "5870", "5370", "5670", "5671", "5676", "5870", "5970"}));
    // Only the blocks that wrote records are counted, two of the four opened.
    EXPECT_EQ(escritor.Bloques(), 2);
    // The last piece is the empty one, so the closing record is the one before it.
    const QByteArray &total = registros.at(registros.size() - 2);
    EXPECT_EQ(Campo(total, 69, 72), "0002");
    EXPECT_EQ(Campo(total, 89, 98), "0000006110") << "0.10 + 60.00 (59.995) + 1.00";
    EXPECT_EQ(Campo(total, 105, 114), "0000000003");
    EXPECT_EQ(Campo(total, 115, 124), "0000000017");
    // Index 10 is the 5870 of the first block: 0.10 + 60.00 makes 60.10, in ten records from its
    // 5370 to itself.
    EXPECT_EQ(Campo(registros.at(10), 89, 98), "0000006010");
    EXPECT_EQ(Campo(registros.at(10), 115, 124), "0000000010");
}

// A buffer opened only for reading rejects the write, and the failure must surface as an exception
// at the very first record instead of leaving a short file unnoticed.
TEST(Csb58Escritor, FalloAlEscribirSeDice)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadOnly);
    TEscritorCsb58 escritor(buffer, TTipoFichero::Remesa, Presentador(), kHoy, kCargo);
    EXPECT_THROW(escritor.Cabecera(), std::runtime_error);
}

// The creditor of a block is either the owner or the company, and the province comes from the
// postal code of whichever it is.
TEST(Csb58Ordenante, EmpresaOPropietarioConSuProvincia)
{
    TEmpresaCsb58 empresa{Presentador(), QStringLiteral("GESTIONES ALFA"), QStringLiteral("2100"),
                          QStringLiteral("0418"), QStringLiteral("45"), QStringLiteral("0200123456"),
                          QStringLiteral("VALENCIA"), QStringLiteral("46001")};
    TBloqueFichero bloque;
    bloque.nif = QStringLiteral("12345678Z");
    bloque.sufijo = QStringLiteral("002");
    bloque.apeynom = QStringLiteral("PROPIETARIO UNO");
    bloque.banco = QStringLiteral("0049");
    // For an owner the identity comes from the block, the town from the arguments, and the
    // province from the first two digits of 33001.
    const TOrdenanteCsb58 propietario = OrdenanteCsb58(bloque, empresa, QStringLiteral("OVIEDO"), QStringLiteral("33001"));
    EXPECT_EQ(propietario.nif, QStringLiteral("12345678Z"));
    EXPECT_EQ(propietario.nombre, QStringLiteral("PROPIETARIO UNO"));
    EXPECT_EQ(propietario.poblacion, QStringLiteral("OVIEDO"));
    EXPECT_EQ(propietario.provincia, QStringLiteral("33"));
    // The same block and arguments are used again with only this flag changed. The NIF and suffix
    // now come from the presenter, the name, account and town from the company, and OVIEDO is
    // ignored.
    bloque.empresa = true;
    const TOrdenanteCsb58 deEmpresa = OrdenanteCsb58(bloque, empresa, QStringLiteral("OVIEDO"), QStringLiteral("33001"));
    EXPECT_EQ(deEmpresa.nif, QStringLiteral("B1234567"));
    EXPECT_EQ(deEmpresa.sufijo, QStringLiteral("1"));
    EXPECT_EQ(deEmpresa.nombre, QStringLiteral("GESTIONES ALFA"));
    EXPECT_EQ(deEmpresa.cuenta, QStringLiteral("0200123456"));
    EXPECT_EQ(deEmpresa.poblacion, QStringLiteral("VALENCIA"));
    EXPECT_EQ(deEmpresa.provincia, QStringLiteral("46"));

    // The first two digits of the postal code win, after trimming: " 41700" gives 41 even though
    // the INE code starts with 28. With no postal code the INE code decides, and 28079 gives 28.
    // "00000" and "AB12" name no province, so with no INE code the result is empty.
    const struct { const char *postal, *ine, *esperado; } provincias[] = {
        {"08001", "", "08"}, {" 41700", "28079", "41"}, {"", "28079", "28"}, {"00000", "", ""},
        {"AB12", "", ""},    {"", "", ""}};
    for (const auto &p : provincias)
        EXPECT_EQ(ProvinciaCsb58(QString::fromLatin1(p.postal), QString::fromLatin1(p.ine)), QLatin1String(p.esperado))
            << p.postal << "/" << p.ine;
}

} // namespace
