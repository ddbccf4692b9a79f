// The bank's return file: what the reader takes from it, and the marking of the receipts it names
// as returned, on the receipts of devoluciones_prueba.h.

#include <gtest/gtest.h>

#include <optional>

#include "receipts/devoluciones/devoluciones.h"
#include "receipts/devoluciones/devoluciones_prueba.h"
#include "receipts/devoluciones/ficheroDevoluciones.h"

namespace {

// Checks bank return files at two levels. The reader tests pass in bytes or a path and look at the
// references that come out. The fixture tests write files with DevolucionesDePrueba and follow
// them into the database: BuscaReciboDevuelto looks up one reference, LeeDevoluciones lists what a
// whole file names, and AplicaDevoluciones marks the receipts and undoes their collections. The
// single look-up is the yardstick for the list. An absent optional means that the input is no
// return file, which is kept apart from a valid file with nothing to return.
const QString Muestra = QStringLiteral(QUORVANTE_ESQUEMAS "/sepa/examples/pain.002.001.03-unpaid-example.xml");

TEST(LeeReferenciasDevolucion, TheSampleStatusReport)
{
    EXPECT_EQ(LeeFicheroDevoluciones(Muestra), (QStringList{"E2EID1", "E2EID2", "E2EID3", "E2EID4"}));
    EXPECT_TRUE(EsFicheroDevoluciones(Muestra));
}

TEST(LeeReferenciasDevolucion, ElementsInDocumentOrderWhateverTheLines)
{
    const QByteArray cabecera = "<?xml version=\"1.0\"?><Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.002.001.03\">";
    // Text is trimmed at both ends and decoded: the numeric reference in the D case is character
    // 50, the digit 2, which gives D&2. An empty element still yields an entry, an empty string. A
    // reference with no status around it is listed too, so a missing status does not count as
    // acceptance.
    const struct { const char *por; QByteArray cuerpo; QStringList esperadas; } casos[] = {
        {"one line, two debits", "<TxInfAndSts><OrgnlEndToEndId>A1</OrgnlEndToEndId><TxSts>RJCT</TxSts></TxInfAndSts>"
                                 "<TxInfAndSts><OrgnlEndToEndId>B2</OrgnlEndToEndId></TxInfAndSts>", {"A1", "B2"}},
        {"two on a line with other tags: each its own reference",
         "<a><OrgnlEndToEndId>A1</OrgnlEndToEndId><b>x</b><OrgnlEndToEndId>B2</OrgnlEndToEndId></a>", {"A1", "B2"}},
        {"blanks and breaks around the text", "<OrgnlEndToEndId>\n   0000009401 \t\n</OrgnlEndToEndId>", {"0000009401"}},
        {"a namespace prefix", "<p:OrgnlEndToEndId xmlns:p=\"urn:x\">P1</p:OrgnlEndToEndId>", {"P1"}},
        {"character data and references", "<OrgnlEndToEndId><![CDATA[C&1]]></OrgnlEndToEndId>"
                                          "<OrgnlEndToEndId>D&amp;&#50;</OrgnlEndToEndId>", {"C&1", "D&2"}},
        {"an empty element names no receipt", "<OrgnlEndToEndId/><OrgnlEndToEndId></OrgnlEndToEndId>", {"", ""}},
        {"a comment's text is no element", "<!-- <OrgnlEndToEndId>X</OrgnlEndToEndId> --><OrgnlEndToEndId>Y</OrgnlEndToEndId>",
         {"Y"}}};
    for (const auto &c : casos)
        EXPECT_EQ(LeeReferenciasDevolucion(cabecera + c.cuerpo + "</Document>"), c.esperadas) << c.por;
}

// Only a rejected debit is a return: one the bank reports accepted was collected.
TEST(LeeReferenciasDevolucion, OnlyRejectedDebitsAreReturns)
{
    // A null status leaves its element out, here and in the two builders below; that is how a case
    // silences one level so that the next one up decides.
    const auto adeudo = [](const char *id, const char *estado) {
        return QByteArray("<TxInfAndSts><OrgnlEndToEndId>") + id + "</OrgnlEndToEndId>"
            + (estado ? QByteArray("<TxSts>") + estado + "</TxSts>" : QByteArray()) + "</TxInfAndSts>";
    };
    const auto bloque = [](const char *estado, const QByteArray &adeudos) {
        return QByteArray("<OrgnlPmtInfAndSts><OrgnlPmtInfId>P</OrgnlPmtInfId>")
            + (estado ? QByteArray("<PmtInfSts>") + estado + "</PmtInfSts>" : QByteArray()) + adeudos
            + "</OrgnlPmtInfAndSts>";
    };
    const auto informe = [](const char *grupo, const QByteArray &bloques) {
        return QByteArray("<?xml version=\"1.0\"?><Document><CstmrPmtStsRpt><OrgnlGrpInfAndSts><OrgnlMsgId>M</OrgnlMsgId>")
            + (grupo ? QByteArray("<GrpSts>") + grupo + "</GrpSts>" : QByteArray()) + "</OrgnlGrpInfAndSts>" + bloques
            + "</CstmrPmtStsRpt></Document>";
    };
    // The status nearest the debit decides: its own, then its block's, then the report's. For D2
    // the previous block's ACCP must be forgotten, and PART on the report is no acceptance, so D2
    // is returned. F1 is returned because its own RJCT outranks the report's ACCP. In the B1 case
    // the status stands before the identifier, elsewhere after it, so a transaction can be judged
    // only once both have been read.
    const struct { const char *por; QByteArray documento; QStringList esperadas; } casos[] = {
        {"accepted and settled debits stay collected",
         informe(nullptr, bloque(nullptr, adeudo("A1", "ACCP") + adeudo("A2", "RJCT") + adeudo("A3", "ACSC")
                                              + adeudo("A4", "PDNG"))),
         {"A2"}},
        {"the status follows the identifier inside its transaction",
         informe(nullptr, bloque(nullptr, "<TxInfAndSts><TxSts>ACCP</TxSts><OrgnlEndToEndId>B1</OrgnlEndToEndId>"
                                          "</TxInfAndSts>")),
         {}},
        {"without its own status a debit takes its block's",
         informe(nullptr, bloque("ACCP", adeudo("C1", nullptr)) + bloque("RJCT", adeudo("C2", nullptr))), {"C2"}},
        {"a block's status does not reach the next block",
         informe("PART", bloque("ACCP", adeudo("D1", nullptr)) + bloque(nullptr, adeudo("D2", nullptr))), {"D2"}},
        {"the report accepted as a whole returns nothing, yet it is a return file",
         informe("ACCP", bloque(nullptr, adeudo("E1", nullptr))), {}},
        {"a debit's own rejection wins over an accepted report",
         informe("ACCP", bloque(nullptr, adeudo("F1", "RJCT"))), {"F1"}}};
    // The reader returns an optional, and an absent one never equals a list. An expected empty
    // list therefore also proves that the document was taken as a return file.
    for (const auto &c : casos)
        EXPECT_EQ(LeeReferenciasDevolucion(c.documento), c.esperadas) << c.por;
}

TEST(LeeReferenciasDevolucion, NotAReturnFile)
{
    // A return file needs well-formed XML to the very end and at least one identifier element.
    // Several cases hold a complete reference before the XML breaks, so nothing gathered may be
    // handed over until parsing has finished. OrgnlEndToEndIdX shows that element names are
    // compared whole.
    const struct { const char *por; QByteArray contenido; } casos[] = {
        {"empty", ""},
        {"plain text naming the tag", "OrgnlEndToEndId 0000009401\n"},
        {"a line of the tag outside any XML", "<OrgnlEndToEndId>0000009401</OrgnlEndToEndId>\ntexto"},
        {"unclosed document", "<Document><OrgnlEndToEndId>0000009401</OrgnlEndToEndId>"},
        {"broken after the last reference", "<Document><OrgnlEndToEndId>0000009401</OrgnlEndToEndId></Documen"},
        {"mismatched end tag", "<Document><OrgnlEndToEndId>0000009401</OrgnlEndToEnd></Document>"},
        {"an undeclared entity", "<Document><OrgnlEndToEndId>&nada;</OrgnlEndToEndId></Document>"},
        {"well-formed with no reference", "<Document><OrgnlMsgId>MSG1</OrgnlMsgId></Document>"},
        {"a similar name only", "<Document><OrgnlEndToEndIdX>1</OrgnlEndToEndIdX></Document>"},
        {"two roots", "<a><OrgnlEndToEndId>1</OrgnlEndToEndId></a><b/>"}};
    for (const auto &c : casos)
        EXPECT_FALSE(LeeReferenciasDevolucion(c.contenido).has_value()) << c.por;
    EXPECT_FALSE(EsFicheroDevoluciones(QStringLiteral("/no/existe/devoluciones.xml")));
}

class Devoluciones : public ::testing::Test
{
protected:
    // Declared first because members are built in order of declaration, and `datos` inserts its
    // receipts through `entorno`.
    EntornoPrueba entorno;
    DevolucionesDePrueba datos{entorno};
};

TEST_F(Devoluciones, EachReferenceFindsItsCollectedReceipt)
{
    const QString noEncontrado = QStringLiteral("RECIBO NO ENCONTRADO EN LA BASE DE DATOS");
    // A receipt is found only while something of it is collected, so 9403 gives code 0. The text
    // alone does not tell found from missing: 9406 has no payer name and shows the same words as
    // an unknown reference, and only its code differs. A reference longer than the column must
    // come out as not found, not as a database error.
    const struct { QString referencia; int recibo; QString texto; } casos[] = {
        {"0000009401", 9401, "0000009401...ANA RUIZ PONS"},
        {"DUPLICADA1", 9404, "DUPLICADA1...DIANA FERRER GIL"},              // the first of two by code
        {"0000009403", 0, "0000009403..." + noEncontrado},                // returned, not collected again
        {"0000009406", 9406, "0000009406..." + noEncontrado},             // found, but no name to show
        {"NOEXISTE", 0, "NOEXISTE..." + noEncontrado},
        {"", 0, "..." + noEncontrado},
        {"REFERENCIA-MAS-LARGA-QUE-LA-COLUMNA", 0, "REFERENCIA-MAS-LARGA-QUE-LA-COLUMNA..." + noEncontrado}};
    for (const auto &c : casos) {
        const TDevolucionLeida leida = BuscaReciboDevuelto(c.referencia);
        EXPECT_EQ(leida.codrecaudacion, c.recibo) << c.referencia.toStdString();
        EXPECT_EQ(TextoDevolucion(leida), c.texto);
    }
}

// Each line of the file read names, in its order, what the look-up of its reference alone finds.
void EsperaLoQueCadaBusquedaEncuentra(const QStringList &referencias, const QList<TDevolucionLeida> &leidas)
{
    ASSERT_EQ(leidas.size(), referencias.size());
    for (qsizetype i = 0; i < referencias.size(); ++i) {
        // This look-up reads the receipts as they are now, so a caller must not change them
        // between reading the file and this check.
        const TDevolucionLeida sola = BuscaReciboDevuelto(referencias[i]);
        EXPECT_EQ(leidas[i].referencia, referencias[i]);
        EXPECT_EQ(leidas[i].codrecaudacion, sola.codrecaudacion) << i << " " << referencias[i].toStdString();
        EXPECT_EQ(TextoDevolucion(leidas[i]), TextoDevolucion(sola)) << i;
    }
}

// The window's list looks the file's references up many at a time: each line names what the
// reference's own look-up finds, in file order, repeated references and all, also past the first
// group of references, for a stored reference that ends in blanks, and for two references with
// many collected receipts between them.
TEST_F(Devoluciones, ReadingAFileListsWhatEachLookUpFinds)
{
    // Stored with two trailing blanks but named in the file as plain 9402, so the grouped search
    // has to ignore them as the single look-up does.
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_VOLUNTA SET REFRECIBO = '9402  ' WHERE CODRECAUDACION = 9402"));
    const QStringList nombradas = {"0000009401", "DUPLICADA1", "0000009403", "0000009406", "NOEXISTE", "9402",
                                   "REFERENCIA-MAS-LARGA-QUE-LA-COLUMNA", "0000009408", "0000009401"};
    // Nine names, 1200 unknown references and the same nine again make 1218 lines. The second copy
    // starts at index 1209, past the first thousand, so the known references are looked up from
    // two different groups.
    QStringList referencias = nombradas;
    for (int i = 0; i < 1200; ++i)
        referencias.append(QStringLiteral("R%1").arg(i));
    referencias += nombradas;
    const auto leidas = LeeDevoluciones(datos.Fichero(referencias));
    ASSERT_TRUE(leidas.has_value());
    EsperaLoQueCadaBusquedaEncuentra(referencias, *leidas);
    EXPECT_EQ((*leidas)[5].codrecaudacion, 9402) << "a stored reference ending in blanks";
    EXPECT_EQ((*leidas)[1].codrecaudacion, 9404) << "the first of two by code";

    // Two references far apart, with many more collected receipts between them than the file names.
    for (int codigo = 9450; codigo < 9480; ++codigo)
        entorno.Ejecuta(QStringLiteral("INSERT INTO ALQ_VOLUNTA (CODRECAUDACION, CODREMESAS, APEYNOM, REFRECIBO, "
                                       "EUROPRINCIPAL, AEUROPRINCIPAL, EUROIMPORTE, AEUROIMPORTE) VALUES (%1, 41, "
                                       "'ENTRE DOS', '%2', 10, 10, 10, 10)").arg(codigo).arg(codigo, 10, 10, QLatin1Char('0')));
    entorno.Ejecuta(QStringLiteral("INSERT INTO ALQ_VOLUNTA (CODRECAUDACION, CODREMESAS, APEYNOM, REFRECIBO, "
                                   "EUROPRINCIPAL, AEUROPRINCIPAL, EUROIMPORTE, AEUROIMPORTE) VALUES (9499, 41, 'LEJANO', "
                                   "'0000009499', 10, 10, 10, 10)"));
    // The thirty receipts 9450 to 9479 lie between these two references; a search by range would
    // meet them, and they must not reach the list. The higher reference is named first, so the
    // result has to follow the file and not the order of the references.
    const auto lejanas = LeeDevoluciones(datos.Fichero({"0000009499", "0000009401"}));
    ASSERT_TRUE(lejanas.has_value());
    ASSERT_EQ(lejanas->size(), 2);
    EXPECT_EQ(TextoDevolucion((*lejanas)[0]), QStringLiteral("0000009499...LEJANO"));
    EXPECT_EQ(TextoDevolucion((*lejanas)[1]), QStringLiteral("0000009401...ANA RUIZ PONS"));
}

// A file that names its references in an order far from theirs, so that its first thousand span
// many more collected receipts than they are: each line still names what its own look-up finds,
// also a reference named again in a later thousand, or twice in the same one.
TEST_F(Devoluciones, AFileOutOfTheReceiptsOrderFindsWhatEachLookUpFinds)
{
    datos.Consecutivos(entorno, 30000, 35000);
    const auto referencia = &DevolucionesDePrueba::Referencia;
    QStringList referencias = {"DUPLICADA1"};
    // With DUPLICADA1 at index 0, these 999 references complete the first thousand. They go in
    // steps of five from 30000 to 34990, a span of 4991 receipts for 999 names. The next loop does
    // the same from 30001 and takes indexes 1000 to 1999.
    for (int k = 0; k < 999; ++k)
        referencias.append(referencia(30000 + 5 * k));
    for (int k = 0; k < 1000; ++k)
        referencias.append(referencia(30001 + 5 * k));
    // These take indexes 2000 to 2007. Reference 30005 first came at index 2 and is here twice, at
    // 2001 and 2004. Listing does not use up a receipt, so the repeated DUPLICADA1 still finds
    // 9404 and does not move on to 9405.
    referencias += QStringList{"DUPLICADA1", referencia(30005), "NOEXISTE", "0000009403", referencia(30005),
                               referencia(30002), "", "0000009401"};
    const auto leidas = LeeDevoluciones(datos.Fichero(referencias));
    ASSERT_TRUE(leidas.has_value());
    EsperaLoQueCadaBusquedaEncuentra(referencias, *leidas);
    EXPECT_EQ(TextoDevolucion(leidas->at(2000)), QStringLiteral("DUPLICADA1...DIANA FERRER GIL"));
    EXPECT_EQ(TextoDevolucion(leidas->at(2004)), QStringLiteral("0000030005...PAGADOR 30005"));
}

// A batch's returns: many consecutive receipts of one range, handed over many to a row, each line
// naming its own receipt whatever the order of the file, the last row only partly filled, and a
// receipt among them not collected left unfound.
TEST_F(Devoluciones, ABatchsReturnsFindEachItsOwnReceipt)
{
    QStringList referencias;
    for (int codigo = 20000; codigo < 20047; ++codigo) {
        const QString referencia = QStringLiteral("%1").arg(codigo, 10, 10, QLatin1Char('0'));
        // Receipt 20031 gets 0 in AEUROPRINCIPAL while its AEUROIMPORTE stays at 10, so it is the
        // collected principal that decides whether a receipt is found.
        entorno.Ejecuta(QStringLiteral("INSERT INTO ALQ_VOLUNTA (CODRECAUDACION, CODREMESAS, APEYNOM, REFRECIBO, "
                                       "EUROPRINCIPAL, AEUROPRINCIPAL, EUROIMPORTE, AEUROIMPORTE) VALUES (%1, 41, "
                                       "'PAGADOR %1', '%2', 10, %3, 10, 10)")
                            .arg(codigo)
                            .arg(referencia)
                            .arg(codigo == 20031 ? 0 : 10));
        // Prepending makes the file run from 20046 down to 20000, against the order of the codes;
        // the uncollected 20031 ends up at index 15.
        referencias.prepend(referencia);
    }
    const auto leidas = LeeDevoluciones(datos.Fichero(referencias));
    ASSERT_TRUE(leidas.has_value());
    ASSERT_EQ(leidas->size(), referencias.size());
    for (qsizetype i = 0; i < referencias.size(); ++i) {
        const int codigo = 20046 - int(i);
        EXPECT_EQ((*leidas)[i].codrecaudacion, codigo == 20031 ? 0 : codigo) << referencias[i].toStdString();
        EXPECT_EQ(TextoDevolucion((*leidas)[i]), codigo == 20031 ? TextoDevolucion({referencias[i], 0, {}})
                                                                 : referencias[i] + QStringLiteral("...PAGADOR %1").arg(codigo));
    }
}

TEST_F(Devoluciones, ApplyMarksReturnedUndoesTheCollectionAndOnlyOnce)
{
    // Seven lines give four returns: 9401, 9404 for the first DUPLICADA1, 9406, and 9405 for the
    // second. 9403 has nothing collected, NOEXISTE matches nothing, and the repeated 0000009401
    // finds its receipt already undone. A repeated reference must therefore see the effect of the
    // earlier one; resolving the whole file beforehand would give 9404 twice.
    const QString fichero = datos.Fichero({"0000009401", "0000009403", "DUPLICADA1", "0000009406", "NOEXISTE",
                                           "0000009401", "DUPLICADA1"});
    const QDate hoy(2024, 10, 2);
    // DUPLICADA1 twice: the second time its first receipt is no longer collected, so the other is.
    EXPECT_EQ(AplicaDevoluciones(fichero, hoy), 4);
    // Amounts are compared as whole cents, so 60.00 reads as 6000.
    const auto valor = [this](int recibo, const char *columna) {
        return entorno.Entero(QStringLiteral("SELECT CAST(%1 AS INTEGER) FROM ALQ_VOLUNTA WHERE CODRECAUDACION = %2")
                                  .arg(QLatin1String(columna)).arg(recibo));
    };
    for (const int recibo : {9401, 9404, 9405, 9406}) {
        EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_VOLUNTA WHERE CODRECAUDACION = %1 AND "
                                                "DEVUELTO = 'S' AND MOTIVODEVOLUCION = 'Incorriente' AND "
                                                "FECHADEVOLUCION = '2024-10-02'").arg(recibo)), 1) << recibo;
        EXPECT_EQ(valor(recibo, "AEUROIMPORTE * 100"), 0) << recibo;
        EXPECT_EQ(valor(recibo, "AEUROPRINCIPAL * 100"), 0) << recibo;
        // The collection rows must be gone too, so that they still agree with the receipt's
        // collected amount of zero.
        EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_COBRO_BASE WHERE CODRECAUDACION = %1").arg(recibo)), 0);
    }
    EXPECT_EQ(valor(9402, "AEUROIMPORTE * 100"), 6000) << "not named";
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_VOLUNTA WHERE CODRECAUDACION = 9403 AND "
                                            "FECHADEVOLUCION = '2024-09-20'")), 1) << "already returned: left as it was";

    // The second run uses a later date, so a receipt marked again would show in FECHADEVOLUCION
    // even if the returned count were 0.
    const QStringList despues = datos.Estado();
    EXPECT_EQ(AplicaDevoluciones(fichero, QDate(2024, 10, 3)), 0) << "nothing collected is named any more";
    EXPECT_EQ(datos.Estado(), despues);
}

TEST_F(Devoluciones, OneLineFileAppliesLikeAnyOther)
{
    // The `true` writes the file without line breaks, so a reader that took one reference per line
    // would miss one of the two.
    EXPECT_EQ(AplicaDevoluciones(datos.Fichero({"0000009401", "0000009402"}, true), QDate(2024, 10, 2)), 2);
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_VOLUNTA WHERE DEVUELTO = 'S' AND "
                                            "CODRECAUDACION IN (9401, 9402)")), 2);
}

TEST_F(Devoluciones, AnAcceptedDebitKeepsItsCollection)
{
    // Both receipts are collected beforehand, so the status alone makes the difference: 9401 keeps
    // its 10000 cents, and 9402 is the one return counted.
    const QString fichero = datos.Escribe(
        "<?xml version=\"1.0\"?><Document><CstmrPmtStsRpt><OrgnlPmtInfAndSts>"
        "<TxInfAndSts><OrgnlEndToEndId>0000009401</OrgnlEndToEndId><TxSts>ACCP</TxSts></TxInfAndSts>"
        "<TxInfAndSts><OrgnlEndToEndId>0000009402</OrgnlEndToEndId><TxSts>RJCT</TxSts></TxInfAndSts>"
        "</OrgnlPmtInfAndSts></CstmrPmtStsRpt></Document>");
    EXPECT_TRUE(EsFicheroDevoluciones(fichero));
    EXPECT_EQ(AplicaDevoluciones(fichero, QDate(2024, 10, 2)), 1);
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT CAST(AEUROIMPORTE * 100 AS INTEGER) FROM ALQ_VOLUNTA"
                                            " WHERE CODRECAUDACION = 9401")), 10000) << "accepted: still collected";
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_VOLUNTA WHERE CODRECAUDACION = 9401"
                                            " AND DEVUELTO = 'S'")), 0);
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_VOLUNTA WHERE CODRECAUDACION = 9402"
                                            " AND DEVUELTO = 'S'")), 1) << "rejected: returned";
}

TEST_F(Devoluciones, MalformedFileChangesNothing)
{
    const QStringList antes = datos.Estado();
    // The first two name the collected receipt 9401 in a complete element before the XML breaks,
    // so marking receipts while still parsing would change it. The third has plain text ahead of
    // its element.
    const QByteArray casos[] = {
        "<Document><OrgnlEndToEndId>0000009401</OrgnlEndToEndId><OrgnlEndToEndId>0000009402</OrgnlEndToEndId>",
        "<Document><OrgnlEndToEndId>0000009401</OrgnlEndToEndId></Document><OrgnlEndToEndId>0000009402",
        "0000009401\n<OrgnlEndToEndId>0000009402</OrgnlEndToEndId>\n"};
    for (const QByteArray &contenido : casos) {
        const QString fichero = datos.Escribe(contenido);
        EXPECT_FALSE(EsFicheroDevoluciones(fichero)) << contenido.constData();
        EXPECT_FALSE(LeeDevoluciones(fichero).has_value());
        // The result is absent here, unlike the 0 that a valid file gives when it names nothing
        // collected.
        EXPECT_FALSE(AplicaDevoluciones(fichero, QDate(2024, 10, 2)).has_value());
        EXPECT_EQ(datos.Estado(), antes) << contenido.constData();
    }
}

} // namespace
