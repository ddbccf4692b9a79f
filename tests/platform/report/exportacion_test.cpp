/*
 * Prepares small reports from templates held as text, writes them out in six formats and reads the
 * files back to check texts, layout and structure. LoadFromText and Prepare turn a template into a
 * PreparedReport, which is all the exporters take, so no dataset is needed here. Zipped formats
 * are read part by part, HTML, RTF and CSV as text, and PDFs mostly through command-line tools
 * that must be installed. The files go to a QTemporaryDir, which removes them when the test ends.
 * Failures are checked too: a single export throws Error, while the export of several PDFs returns
 * messages.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "herramientas_pdf.h"
#include "support_db/zip_prueba.h"
#include "report/error.h"
#include "report/export.h"
#include "report/grid.h"
#include "report/report.h"
#include "xml/xml.h"

using namespace report;

namespace {

// Two pages of two rows each, a number, an accent, a ";" to quote and a QR code.
PreparedReport Ejemplo()
{
    // The first band is 270 high, which leaves no room for the second, so that one opens page two.
    // The tests below count on exactly two pages. The QR code starts at y=10 like the text beside
    // it, so both belong to the same row, and at x=80 like the amount, so those two share a
    // column.
    Report informe;
    informe.LoadFromText(QStringLiteral(
        "report name=\"Exportación\"\n"
        "band MasterData height=270\n"
        "text x=0 y=0 w=60 h=5 bold text=\"Peñíscola; centro\"\n"
        "text x=80 y=0 w=30 h=5 align=right format=#,##0.00 expr=\"1234.5\"\n"
        "text x=0 y=10 w=60 h=5 text=\"Línea \\\"dos\\\"\"\n"
        "qrcode x=80 y=10 w=20 h=20 text=\"QR\"\n"
        "band MasterData height=10\n"
        "text x=0 y=0 w=60 h=5 text=\"Segunda página\"\n"),
        QStringLiteral("exportacion.informe"));
    return informe.Prepare();
}

QString Zip(const QString &fichero, const QString &parte) { return pruebas::ParteZip(fichero, parte); }

QString LeeTexto(const QString &fichero)
{
    // Opened without QIODevice::Text, so line ends arrive as written; the CSV check compares each
    // \r\n exactly.
    QFile f(fichero);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

} // namespace

TEST(ExportacionInforme, CadaFormatoLlevaLosTextosYSuForma)
{
    const PreparedReport r = Ejemplo();
    // The counts below follow from these two pages: two page blocks in HTML, two tables and one
    // break in the word-processor file.
    ASSERT_EQ(r.pages.size(), 2u);
    QTemporaryDir carpeta;
    auto fichero = [&](Format f) { return carpeta.filePath(QStringLiteral("salida") + Extension(f)); };
    for (Format f : {Format::Pdf, Format::Html, Format::Xlsx, Format::Docx, Format::Rtf, Format::Csv})
        Export(r, f, fichero(f));

    EXPECT_EQ(pruebas::NumeroPaginas(fichero(Format::Pdf)), 2);
    // pdfinfo pads its labels with blanks to line up the values, hence \s+ in the patterns. The
    // title is the name given in the template's report line.
    const QString pdfinfo = pruebas::Ejecuta(QStringLiteral("pdfinfo"), {fichero(Format::Pdf)});
    EXPECT_TRUE(pdfinfo.contains(QRegularExpression(QStringLiteral("Creator:\\s+Quorvante")))) << pdfinfo.toStdString();
    EXPECT_TRUE(pdfinfo.contains(QRegularExpression(QStringLiteral("Title:\\s+Exportación")))) << pdfinfo.toStdString();

    const QString html = LeeTexto(fichero(Format::Html));
    EXPECT_TRUE(html.contains(QStringLiteral("Peñíscola; centro")));
    EXPECT_TRUE(html.contains(QStringLiteral("Línea &quot;dos&quot;")));
    // The QR code travels inside the HTML as a data URI, so the page needs no picture file beside
    // it.
    EXPECT_TRUE(html.contains(QStringLiteral("src=\"data:image/png;base64,")));
    EXPECT_EQ(html.count(QStringLiteral("class=\"p\"")), 2);

    // The spreadsheet keeps the amount a number, and the page break between the pages.
    const QString hoja = Zip(fichero(Format::Xlsx), QStringLiteral("xl/worksheets/sheet1.xml"));
    // The stored value has a decimal point and no thousands mark, unlike the 1.234,50 that the
    // DOCX and CSV exports carry as text.
    EXPECT_TRUE(hoja.contains(QStringLiteral("<v>1234.5</v>"))) << hoja.toStdString();
    EXPECT_TRUE(hoja.contains(QStringLiteral("<rowBreaks")));
    // Cell texts sit in the shared string table, not in the sheet, so they are looked for in that
    // part.
    EXPECT_TRUE(Zip(fichero(Format::Xlsx), QStringLiteral("xl/sharedStrings.xml")).contains(QStringLiteral("Peñíscola; centro")));
    EXPECT_TRUE(pruebas::NombresZip(fichero(Format::Xlsx)).contains(QStringLiteral("xl/media/image1.png")));      // the QR code as a picture

    const QString documento = Zip(fichero(Format::Docx), QStringLiteral("word/document.xml"));
    EXPECT_TRUE(documento.contains(QStringLiteral("<w:t xml:space=\"preserve\">Peñíscola; centro</w:t>")));
    EXPECT_TRUE(documento.contains(QStringLiteral("<w:t xml:space=\"preserve\">1.234,50</w:t>")));
    // The break separates pages and does not close them, so two pages give one break. Each page is
    // a table of its own.
    EXPECT_EQ(documento.count(QStringLiteral("<w:br w:type=\"page\"/>")), 1);
    EXPECT_EQ(documento.count(QStringLiteral("<w:tbl>")), 2);
    EXPECT_TRUE(Zip(fichero(Format::Docx), QStringLiteral("[Content_Types].xml")).contains(QStringLiteral("wordprocessingml")));

    const QString rtf = LeeTexto(fichero(Format::Rtf));
    EXPECT_TRUE(rtf.startsWith(QStringLiteral("{\\rtf1")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("Pe\\u241?\\u237?scola; centro")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\pngblip")));
    // This is a substring search, so a longer control word that begins with \page, such as
    // \pagebb, would fail it as well.
    EXPECT_FALSE(rtf.contains(QStringLiteral("\\page")));

    // A field is quoted only when it holds the separator or a quote, and inner quotes are doubled.
    // The amount has a comma but no ";", so it stays bare. The QR code adds no field to its row,
    // and the change of page leaves no mark.
    EXPECT_EQ(LeeTexto(fichero(Format::Csv)),
              QStringLiteral("\"Peñíscola; centro\";1.234,50\r\n\"Línea \"\"dos\"\"\"\r\nSegunda página\r\n"));
}

// A control character in a data value is dropped from the word-processor export, which a word
// processor then reads: one such character made the whole file unreadable.
TEST(ExportacionInforme, UnCaracterDeControlNoEstropeaElDocumento)
{
    PreparedReport r = Ejemplo();
    // XML 1.0 has no way to write U+0001 or U+0008, not even as a character reference, so they
    // must go, while <, > and & only need escaping. Nothing takes the place of a dropped
    // character: the expected text has just the blanks typed here.
    r.pages[0].items[0].text = QStringLiteral("Peñíscola\u0001 <centro> & \u0008playa");
    QTemporaryDir carpeta;
    const QString fichero = carpeta.filePath(QStringLiteral("salida.docx"));
    Export(r, Format::Docx, fichero);
    const auto leido = xml::Document::LoadText(Zip(fichero, QStringLiteral("word/document.xml")).toUtf8());
    ASSERT_TRUE(leido);
    EXPECT_TRUE(Zip(fichero, QStringLiteral("word/document.xml")).contains(QStringLiteral("Peñíscola &lt;centro&gt; &amp; playa")));
    EXPECT_EQ(pruebas::NombresZip(fichero).contains(QStringLiteral("word/styles.xml")), true) << "the document layer's package";
}

// The metadata packet stays well-formed XML whatever the title and author hold: markup characters
// and quotes read back as typed, characters XML cannot hold are left out.
TEST(ExportacionInforme, MetadatosXmpBienFormadosConCualquierTitulo)
{
    PreparedReport r = Ejemplo();
    // U+FFFF is a noncharacter that XML also excludes, so both it and U+0001 vanish between 'Sur'
    // and fin. The title comes from the report's name, the author from PdfInfo.
    r.name = QStringLiteral("Liquidación <2025> & \"Cía\" 'Sur'\u0001\uFFFF fin");
    PdfInfo info;
    info.author = QStringLiteral("O'Brien & Hijos <S.L.>\u0008");
    QTemporaryDir carpeta;
    const QString fichero = carpeta.filePath(QStringLiteral("metadatos.pdf"));
    ExportPdf(r, fichero, info);
    QFile f(fichero);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    // The packet is searched for as raw bytes, which works only while it is stored uncompressed in
    // the PDF. The search for its end starts at desde, and the two assertions must hold before the
    // positions are used to cut it out.
    const qsizetype desde = pdf.indexOf("<?xpacket begin=");
    const QByteArray fin = "<?xpacket end='w'?>";
    const qsizetype hasta = pdf.indexOf(fin, desde);
    ASSERT_GE(desde, 0);
    ASSERT_GT(hasta, desde);
    QXmlStreamReader lector(pdf.mid(desde, hasta + fin.size() - desde));
    // atEnd() also turns true on a parse error, so the loop ends either way and hasError() tells
    // the two apart. readElementText() undoes the escaping, which lets the texts be compared as
    // typed. The title is the first rdf:li, the author the second.
    QStringList textos;
    while (!lector.atEnd())
        if (lector.readNext() == QXmlStreamReader::StartElement && lector.qualifiedName() == QLatin1String("rdf:li"))
            textos << lector.readElementText();
    ASSERT_FALSE(lector.hasError()) << lector.errorString().toStdString();
    ASSERT_GE(textos.size(), 2);
    EXPECT_EQ(textos[0], QStringLiteral("Liquidación <2025> & \"Cía\" 'Sur' fin"));
    EXPECT_EQ(textos[1], QStringLiteral("O'Brien & Hijos <S.L.>"));
}

TEST(ExportacionInforme, FicheroQueNoSePuedeEscribirSeDice)
{
    const PreparedReport r = Ejemplo();
    for (Format f : {Format::Pdf, Format::Html, Format::Xlsx, Format::Docx, Format::Rtf, Format::Csv}) {
        // The folder does not exist, so no exporter can create its file. ADD_FAILURE records a
        // missing exception without leaving the loop, and the remaining formats are still tried.
        const QString destino = QStringLiteral("/no/existe/salida") + Extension(f);
        try {
            Export(r, f, destino);
            ADD_FAILURE() << destino.toStdString();
        } catch (const Error &e) {
            EXPECT_TRUE(e.Text().contains(destino)) << e.Text().toStdString();
        }
        EXPECT_FALSE(QFile::exists(destino));
    }
}

// pdftotext's text and what it said on its error channel about the file's structure.
std::pair<QString, QString> LeePdf(const QString &pdf)
{
    // QProcess keeps the two channels apart by default, so a complaint about the file cannot mix
    // with the page text.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return {QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// Both arguments go to one arg() call, which fills %1 and %2 in a single pass, so a % sequence
// inside texto is not replaced again. Without a picture %2 becomes nothing and the qrcode line
// disappears.
PreparedReport UnaPagina(const QString &texto, bool conImagen)
{
    Report informe;
    informe.LoadFromText(QStringLiteral("report name=\"Recibo\"\nband MasterData height=20\n"
                                        "text x=0 y=0 w=90 h=5 text=\"%1\"\ntext x=0 y=6 w=90 h=5 bold text=\"Total ÁÉÍ ñ\"\n%2")
                             .arg(texto, conImagen ? QStringLiteral("qrcode x=100 y=0 w=20 h=20 text=\"%1\"\n").arg(texto) : QString()),
                         QStringLiteral("recibo.informe"));
    return informe.Prepare();
}

// Reports cut out of one document read as each one written alone: its pages, texts, fonts and
// codes, and a structure the reader takes without complaint; an empty report is no file.
TEST(ExportacionInforme, VariosPdfCadaUnoEnSuFichero)
{
    QTemporaryDir carpeta;
    // By index: 0 has two pages and a code, 1 one page and a code, 2 no pages at all, 3 one page
    // of accented text without a picture.
    const std::vector<PreparedReport> informes = {Ejemplo(), UnaPagina(QStringLiteral("Recibo 9001"), true),
                                                  PreparedReport{}, UnaPagina(QStringLiteral("Recibo 9002 ôü"), false)};
    // Each part points into informes, which is const and outlives partes, so the addresses stay
    // valid.
    std::vector<PdfPart> partes;
    for (std::size_t i = 0; i < informes.size(); ++i)
        partes.push_back({&informes[i], carpeta.filePath(QStringLiteral("parte%1.pdf").arg(i))});
    // A file already there is replaced.
    QFile viejo(partes[1].fileName);
    ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
    viejo.write("viejo");
    viejo.close();

    // The result has one message per part, in the same order, and an empty one means success. The
    // empty report at index 2 therefore fails without stopping the one after it.
    const std::vector<QString> errores = ExportPdfs(partes);
    ASSERT_EQ(errores.size(), partes.size());
    EXPECT_EQ(errores[2], QStringLiteral("No se ha podido escribir el fichero PDF %1: el informe no tiene páginas").arg(partes[2].fileName));
    EXPECT_FALSE(QFile::exists(partes[2].fileName));
    for (const std::size_t i : {0u, 1u, 3u}) {
        EXPECT_EQ(errores[i], QString()) << i;
        const QString solo = carpeta.filePath(QStringLiteral("solo%1.pdf").arg(i));
        // The same report written alone is the reference: both files must give the same text.
        ExportPdf(informes[i], solo);
        const auto [texto, quejas] = LeePdf(partes[i].fileName);
        EXPECT_EQ(quejas, QString()) << i;
        EXPECT_EQ(texto, LeePdf(solo).first) << i;
        EXPECT_EQ(pruebas::NumeroPaginas(partes[i].fileName), int(informes[i].pages.size())) << i;
        const QStringList fuentes = pruebas::FuentesPdf(partes[i].fileName);
        ASSERT_FALSE(fuentes.isEmpty()) << i;
        // The pattern runs over pdffonts' encoding, emb, sub and uni columns; sub may hold any
        // word.
        for (const QString &fuente : fuentes)
            EXPECT_TRUE(fuente.contains(QRegularExpression(QStringLiteral("Identity-H\\s+yes\\s+\\w+\\s+yes "))))
                << "embedded, with its Unicode map: " << fuente.toStdString();
    }
    EXPECT_TRUE(pruebas::CodigosPdf(partes[0].fileName, 1).contains(QStringLiteral("QR-Code:QR")));
    EXPECT_TRUE(pruebas::CodigosPdf(partes[1].fileName, 1).contains(QStringLiteral("QR-Code:Recibo 9001")));
    EXPECT_TRUE(LeePdf(partes[3].fileName).first.contains(QStringLiteral("Recibo 9002 ôü")));
}

TEST(ExportacionInforme, RejillaAgrupaPorFilasYColumnasComunes)
{
    const Grid g = MakeGrid(Ejemplo(), false);
    ASSERT_EQ(g.pages.size(), 2u);
    ASSERT_EQ(g.pages[0].rows.size(), 2u);
    // The texts start at x=0 and x=80, giving 10 and 90. The QR code, also at 80, adds no third
    // column.
    EXPECT_EQ(g.columns, (std::vector<double>{10, 90}));          // margin 10 + x
    ASSERT_EQ(g.pages[0].rows[0].cells.size(), 2u);
    EXPECT_EQ(g.pages[0].rows[0].cells[1].column, 1);
    EXPECT_EQ(g.pages[1].rows[0].cells[0].column, 0);              // the same column on every page
}
