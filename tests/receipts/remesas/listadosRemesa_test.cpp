// The batch listings rendered to PDF and read back, and the spreadsheet exports read back from the
// written file.

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include "core/base/defines.h"
#include "core/comun/umensajes.h"
#include "core/informes/hojaRejilla.h"
#include "masterdata/inmuebles/inmuebles.h"
#include "platform/report/herramientas_pdf.h"
#include "receipts/remesas/listadosRemesa.h"
#include "receipts/recibos_prueba.h"
#include "support/escritorio_prueba.h"
#include "support_db/zip_prueba.h"

namespace {

// Runs the batch listings and exports against the sample database and checks what comes out of
// them. The fixture points the global program path at a temporary folder holding copies of the
// report templates, and puts it back at the end. The listing tests save a PDF and search its
// extracted text for names, order and totals. The export tests look either at the sheet in memory,
// by rows and columns, or at the written xlsx file, which is opened as a zip. Scripted message and
// desktop objects must exist before the call they observe, since the tests read from them what was
// shown or opened.
QString Reports() { return qEnvironmentVariable("QUORVANTE_SOURCE_DIR") + QStringLiteral("/reports/"); }

QString Parte(const QString &fichero, const QString &parte) { return pruebas::ParteZip(fichero, parte); }

// Sample batch 1: receipt 9001 of MARÍA PEÑA GÓMEZ at "CL MAYOR 12 2 B" (domiciled here) with two
// lines, 9002 of LUIS ORTEGA SANZ at "PLAZA GARAJE 14", not domiciled; both of building 12.
class ListadosRemesa : public ::testing::Test
{
protected:
    // The old path is saved in the initialiser, before the body overwrites the global.
    ListadosRemesa() : rutaAnterior(RutaPrograma)
    {
        RutaPrograma = programa.path();
        // QFile::copy does not create folders, so the target one has to exist before the templates
        // are copied.
        QDir().mkpath(programa.filePath(QStringLiteral("informes")));
        for (const char *f : {"alq_Padron.informe", "alq_PadronDomi.informe", "alq_PadronNoDomi.informe",
                              "padron_estilos.informe", "padron_cuerpo.informe"})
            EXPECT_TRUE(QFile::copy(Reports() + QLatin1String(f),
                                    programa.filePath(QStringLiteral("informes/")) + QLatin1String(f))) << f;
        // Gives 9001 a bank account, which puts it among the domiciled receipts. The pieces join
        // in this order as ES7921000813610123456789, the account the export tests expect.
        entorno.Ejecuta(QStringLiteral("UPDATE ALQ_VOLUNTA SET IBAN = 'ES79', BANCO = '2100', SUCURSAL = '0813', "
                                       "DC = '61', CUENTA = '0123456789' WHERE CODRECAUDACION = 9001"));
    }
    // Restored before the members are destroyed: the temporary folder is deleted with them, and
    // the global would otherwise name a folder that is gone.
    ~ListadosRemesa() override { RutaPrograma = rutaAnterior; }

    EntornoPrueba entorno;
    // Each test has its own pair: one acts as the program's folder, so a test may delete a
    // template from it, and the other receives the PDFs.
    QTemporaryDir programa, salida;
    QString rutaAnterior;
};

TEST_F(ListadosRemesa, CadaPadronConSusRecibosEnSuOrden)
{
    const QString maria = QStringLiteral("MARÍA PEÑA GÓMEZ"), luis = QStringLiteral("LUIS ORTEGA SANZ");
    // The two orders give opposite results on the sample: by property CL MAYOR comes before PLAZA
    // GARAJE, by tenant LUIS before MARÍA. The totals split the same way as the receipts: 2.401,25
    // + 60,00 = 2.461,25.
    const struct { TPadronRemesa cuales; TOrdenPadron orden; const char *titulo; QStringList enOrden, ausentes; const char *total; } casos[] = {
        {TPadronRemesa::Todos, TOrdenPadron::PorInmueble, "Padrón de recibos de la remesa", {maria, luis}, {}, "2.461,25"},
        {TPadronRemesa::Todos, TOrdenPadron::PorInquilino, "Padrón de recibos de la remesa", {luis, maria}, {}, "2.461,25"},
        {TPadronRemesa::Domiciliados, TOrdenPadron::PorInquilino, "Padrón de recibos domiciliados", {maria}, {luis}, "2.401,25"},
        {TPadronRemesa::NoDomiciliados, TOrdenPadron::PorInmueble, "Padrón de recibos no domiciliados", {luis}, {maria}, "60,00"},
    };
    int n = 0;
    for (const auto &c : casos) {
        // A new script for each case, so that a failure prints the message of that case and not of
        // an earlier one.
        GuionMensajes guion({});
        const QString pdf = salida.filePath(QStringLiteral("padron%1.pdf").arg(++n));
        ASSERT_TRUE(GuardaPadronRemesa(1, c.cuales, c.orden, pdf))
            << (guion.Mostrados().empty() ? "" : guion.Mostrados()[0].texto.toStdString());
        const QString texto = pruebas::TextoPdf(pdf);
        for (const char *t : {c.titulo, "Remesa: RECIBOS MARZO 2024", "Emisión 01/03/2024", "Cargo 05/03/2024",
                              "ADMINISTRACIONES DEMO", "Finca 12", c.total})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << n << ": " << t << "\n" << texto.toStdString();
        // indexOf gives -1 for a name not found, and starting from -1 with a strict comparison
        // makes a missing name fail as well as a misplaced one.
        qsizetype donde = -1;
        for (const QString &nombre : c.enOrden) {
            const qsizetype aqui = texto.indexOf(nombre);
            EXPECT_GT(aqui, donde) << n << ": " << nombre.toStdString();
            donde = aqui;
        }
        for (const QString &nombre : c.ausentes)
            EXPECT_FALSE(texto.contains(nombre)) << n << ": " << nombre.toStdString();
        // Equality checks both directions: the detail lines appear with their payer's receipt and
        // are absent when the filter leaves it out.
        EXPECT_EQ(texto.contains(QStringLiteral("COMUNIDAD")), c.enOrden.contains(maria)) << "the receipt's lines";
        EXPECT_EQ(texto.contains(QStringLiteral("RENTA PLAZA GARAJE")), c.enOrden.contains(luis));
    }
}

TEST_F(ListadosRemesa, TotalesPorFincaYDeLaRemesaEnTodasLasPaginas)
{
    // Forty receipts of building 1234 after the two of building 12: the listing runs over pages.
    for (int i = 0; i < 40; ++i)
        entorno.Ejecuta(QStringLiteral("INSERT INTO ALQ_VOLUNTA (CODRECAUDACION, CODREMESAS, CODFINCA, CODSERIE, APEYNOM, "
                                       "INMUEBLE, PROPIETARIO, EUROIMPORTE) VALUES (%1, 1, 1234, 1, 'PAGADOR %2', "
                                       "'PISO %2', 'PROPIETARIA', 10.5)").arg(9100 + i).arg(i, 2, 10, QLatin1Char('0')));
    // The added receipts come to 40 x 10,50 = 420,00, and with the sample's 2.461,25 the batch
    // reaches 2.881,25 over 42 receipts.
    GuionMensajes guion({});
    const QString pdf = salida.filePath(QStringLiteral("largo.pdf"));
    ASSERT_TRUE(GuardaPadronRemesa(1, TPadronRemesa::Todos, TOrdenPadron::PorInquilino, pdf));
    const QStringList paginas = pruebas::PaginasTexto(pdf);
    // Without a second page the check on repeated headings would prove nothing.
    ASSERT_GT(paginas.size(), 1);
    for (const QString &p : paginas)
        EXPECT_TRUE(p.contains(QStringLiteral("Remesa: RECIBOS MARZO 2024")) && p.contains(QStringLiteral("Referencia")))
            << "every page says its batch and its columns";
    // Pages are joined with a form feed so that the end of one does not run into the start of the
    // next.
    const QString texto = paginas.join(u'\f');
    // In these patterns " +" means one or more spaces, as the gap between label and amount in the
    // extracted text may vary.
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("Total finca 12: 2 recibos +2.461,25"))));
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("Total finca 1234: 40 recibos +420,00")))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("Total de la remesa: 42 recibos +2.881,25"))));
    // The payer numbers are padded to two digits, so sorting by name gives the same order as by
    // number.
    EXPECT_LT(texto.indexOf(QStringLiteral("PAGADOR 00")), texto.indexOf(QStringLiteral("PAGADOR 39")));
}

TEST_F(ListadosRemesa, PlantillaQueFaltaSeDiceConSuRuta)
{
    // Only the copy in the temporary folder goes; the source template is untouched.
    ASSERT_TRUE(QFile::remove(programa.filePath(QStringLiteral("informes/alq_PadronDomi.informe"))));
    GuionMensajes guion({});
    EXPECT_FALSE(GuardaPadronRemesa(1, TPadronRemesa::Domiciliados, TOrdenPadron::PorInmueble,
                                    salida.filePath(QStringLiteral("x.pdf"))));
    // Exactly one message, asserted before the first is read, since indexing an empty list would
    // be undefined.
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    EXPECT_TRUE(guion.Mostrados()[0].texto.endsWith(QStringLiteral("/informes/alq_PadronDomi.informe")));
}

TEST(DocumentoMes, NombresDeLosMeses)
{
    const struct { int mes; const char *texto; } casos[] = {
        {1, "RECIBO ENERO"}, {3, "RECIBO MARZO"}, {9, "RECIBO SEPTIEMBRE"}, {12, "RECIBO DICIEMBRE"}};
    for (const auto &c : casos)
        EXPECT_EQ(DocumentoMes(c.mes), QString::fromLatin1(c.texto));
}

// Gives one entry per row, empty where the row is too short, so that positions in the result are
// still row numbers of the sheet.
QStringList Columna(const HojaRemesa &hoja, int columna)
{
    QStringList r;
    for (const QVariantList &f : hoja.filas)
        r << (columna < f.size() ? f[columna].toString() : QString());
    return r;
}

TEST_F(ListadosRemesa, FormatosExtendidoYResumidoAgrupanLasLineas)
{
    // Headings sit in column 0, indented two spaces per level, and the receipt's lines fill the
    // columns from 1 on. The second receipt starts again at "Inmueble" because its building is the
    // same as the first's, so those two headings are not repeated.
    const HojaRemesa extendida = HojaExportacion(1, TExportacionRemesa::Extendida);
    EXPECT_EQ(extendida.cabeceras, (QStringList{QString(), QStringLiteral("Concepto"), QStringLiteral("Base"),
                                                QStringLiteral("Iva/Igic"), QStringLiteral("Retención"), QStringLiteral("Importe")}));
    // Receipts by their group values (9001's address sorts first), each with its heading rows.
    EXPECT_EQ(Columna(extendida, 0),
              (QStringList{"Codigo Finca: 12", "  Finca: CALLE MAYOR 12", "    Inmueble: CL MAYOR 12 2 B",
                           "      Pagador: MARÍA PEÑA GÓMEZ", "        Propietario: JOSÉ ÁLVAREZ RUIZ",
                           "          Importe Recibo: 2.401,25", "            Cuenta Bancaria: ES7921000813610123456789",
                           "", "", "    Inmueble: PLAZA GARAJE 14", "      Pagador: LUIS ORTEGA SANZ",
                           "        Propietario: JOSÉ ÁLVAREZ RUIZ", "          Importe Recibo: 60,00",
                           "            Cuenta Bancaria: ", ""}))
        << Columna(extendida, 0).join(u'|').toStdString();
    // The pattern "." keeps the entries with at least one character, which drops the heading rows
    // from this column.
    EXPECT_EQ(Columna(extendida, 1).filter(QRegularExpression(QStringLiteral("."))),
              (QStringList{"RENTA", "COMUNIDAD", "RENTA PLAZA GARAJE"}))
        << "the lines in the order they were written";
    // Seven headings take rows 0 to 6 and RENTA row 7, so COMUNIDAD is row 8. Its amounts add up:
    // 1234.5 + 259.25 = 1493.75.
    const QVariantList comunidad = extendida.filas[8];
    EXPECT_DOUBLE_EQ(comunidad[2].toDouble(), 1234.5);
    EXPECT_DOUBLE_EQ(comunidad[3].toDouble(), 259.25);
    EXPECT_DOUBLE_EQ(comunidad[5].toDouble(), 1493.75);

    // The summary groups by payer within the building, so LUIS now comes first, the reverse of the
    // extended sheet.
    const HojaRemesa resumida = HojaExportacion(1, TExportacionRemesa::Resumida);
    EXPECT_EQ(Columna(resumida, 0).filter(QRegularExpression(QStringLiteral("."))),
              (QStringList{"Codigo Finca: 12", "  Pagador: LUIS ORTEGA SANZ", "    Importe Recibo: 60,00",
                           "      Cuenta Bancaria: ", "  Pagador: MARÍA PEÑA GÓMEZ", "    Importe Recibo: 2.401,25",
                           "      Cuenta Bancaria: ES7921000813610123456789"}));
}

TEST_F(ListadosRemesa, FormatoContableUnaFilaPorReciboEnCentimos)
{
    // 10.125 is exact in binary: the engine's cast rounds its half cent up.
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_VOLUNTA SET EUROIMPORTE = 10.125, EUROPRINCIPAL = 10.125, "
                                   "FECHAEMISION = '2024-11-02' WHERE CODRECAUDACION = 9002"));
    // The spaces around the prefix are there to be trimmed: the document numbers below must begin
    // with a bare "A".
    entorno.Ejecuta(QStringLiteral("UPDATE SERIE_FACTURACION SET PREFIJO = ' A ' WHERE CODIGO = 1"));
    const HojaRemesa hoja = HojaExportacion(1, TExportacionRemesa::Contable);
    ASSERT_EQ(hoja.cabeceras.size(), 15);
    EXPECT_EQ(hoja.cabeceras[6], QStringLiteral("Codigo_inmueble"));
    EXPECT_EQ(hoja.cabeceras[14], QStringLiteral("Documento"));
    // The size is asserted because the next line takes references to both rows.
    ASSERT_EQ(hoja.filas.size(), 2u) << "one row per receipt, nothing after them";
    const QVariantList &luis = hoja.filas[0], &maria = hoja.filas[1];
    EXPECT_EQ(luis[5].toString(), QStringLiteral("LUIS ORTEGA SANZ")) << "by payer";
    EXPECT_EQ(luis[6].toString(), QStringLiteral("12 101"));
    EXPECT_DOUBLE_EQ(luis[8].toDouble(), 10.13);
    EXPECT_DOUBLE_EQ(luis[11].toDouble(), 10.13);
    EXPECT_EQ(luis[12].toString(), QStringLiteral("A")) << "a plain receipt: the prefix alone";
    // The month follows the receipt's own issue date, set above to 2 November, although the batch
    // is named for March.
    EXPECT_EQ(luis[14].toString(), QStringLiteral("RECIBO NOVIEMBRE"));
    EXPECT_EQ(maria[2].toString(), QStringLiteral("RECIBOS MARZO 2024"));
    EXPECT_EQ(maria[4].toString(), QStringLiteral("12345678Z"));
    // Trimmed prefix followed by the ten-digit number, which the next column carries alone.
    EXPECT_EQ(maria[12].toString(), QStringLiteral("A0000000007"));
    EXPECT_EQ(maria[13].toString(), QStringLiteral("0000000007"));
    EXPECT_EQ(maria[14].toString(), QStringLiteral("RECIBO MARZO"));
    EXPECT_EQ(maria[0].toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
}

TEST_F(ListadosRemesa, LaHojaSeEscribeYSeAbre)
{
    // Records the addresses the export asks the desktop to open, which is how the test learns the
    // name of the file written.
    EscritorioPrueba escritorio;
    GuionMensajes guion({});
    ExportaRemesa(1, TExportacionRemesa::Contable);
    EXPECT_TRUE(guion.Mostrados().empty());
    ASSERT_EQ(escritorio.abiertos.size(), 1);
    const QString fichero = escritorio.abiertos[0].toLocalFile();
    EXPECT_TRUE(fichero.endsWith(QStringLiteral(".xlsx"))) << fichero.toStdString();
    // An xlsx is a zip of XML parts: texts are looked up in the shared strings, while numbers
    // stand in the sheet itself, with a decimal point whatever the display format.
    const QString textos = Parte(fichero, QStringLiteral("xl/sharedStrings.xml"));
    for (const char *t : {"Inquilino/Pagador", "MARÍA PEÑA GÓMEZ", "RECIBO MARZO"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t;
    EXPECT_TRUE(Parte(fichero, QStringLiteral("xl/worksheets/sheet1.xml")).contains(QStringLiteral("<v>2401.25</v>")));
    // The export chooses the path itself, so the fixture's temporary folders do not account for
    // this file and the test deletes it.
    QFile::remove(fichero);
}

TEST_F(ListadosRemesa, SinProgramaParaLaHojaSeDice)
{
    // Here opening a file address is made to fail, which leads the export to its message.
    EscritorioPrueba escritorio(QStringLiteral("file"), false);
    GuionMensajes guion({});
    ExportaRemesa(1, TExportacionRemesa::Resumida);
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    // The message names the sheet written, which stays.
    const QString texto = guion.Mostrados()[0].texto;
    // Takes the path from between the two fixed phrases. If either wording changed, the text
    // rebuilt from that path on the next line would no longer match the one shown.
    const QString fichero = texto.section(QStringLiteral(" se ha guardado en "), 1).section(QStringLiteral(", pero"), 0, 0);
    EXPECT_EQ(texto, TextoSinHojaCalculo(fichero));
    EXPECT_TRUE(fichero.endsWith(QStringLiteral(".xlsx")) && QFileInfo::exists(fichero)) << texto.toStdString();
    // The sheet was saved, so the user gets a notice rather than an error.
    EXPECT_EQ(guion.Mostrados()[0].tipo, kInformacion);
}

} // namespace
