/*
 * Runs reports from template and database rows to a finished PDF, then reads the pages, fonts and
 * pictures back with command-line tools. A test loads a template, registers the datasets it names,
 * and calls Prepare, which lays out the pages that ExportPdf writes. Datasets have to be
 * registered before Prepare, because that is where their names are looked up. The datasets, the
 * database transaction and the output folder come from the fixture's base class. The last tests
 * cover unknown names, missing template files and destinations that cannot be written.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include "base_informe.h"
#include "herramientas_pdf.h"
#include "report/error.h"
#include "report/export.h"
#include "report/report.h"
#include "report/reportdataset.h"

using namespace report;

namespace {

// A grouped listing over rows 1000..1119: three buildings of 50, 40 and 30 rows.
const char kListadoInforme[] = R"(report name="Listado de prueba"
page size=A4 margins=10
font family="DejaVu Sans" size=8
band ReportTitle height=10
text x=0 y=0 w=190 h=8 size=14 bold text="LISTADO DE RECIBOS"
band PageHeader height=8
text x=0 y=0 w=100 h=5 bold text="Finca / Recibo"
text x=150 y=0 w=40 h=5 align=right text="Página [Page] de [TotalPages]"
band GroupHeader height=6 condition=fsListado.FINCA
text x=0 y=0 w=190 h=6 bold text="Finca: [TRIM(fsListado.FINCA)]"
band MasterData dataset=fsListado height=5
text x=5 y=0 w=40 h=5 text="Recibo [fsListado.NUMERO]"
text x=50 y=0 w=25 h=5 format=dd/mm/yyyy expr=fsListado.FECHA
text x=80 y=0 w=30 h=5 align=right format=#,##0.00 expr=fsListado.IMPORTE
text x=120 y=0 w=20 h=5 text="ALTO" visible="fsListado.IMPORTE > 1000"
text x=150 y=0 w=20 h=5 text="línea [Line]"
band GroupFooter height=6
text x=0 y=0 w=110 h=6 align=right format=#,##0.00 text="Total [TRIM(fsListado.FINCA)]: [SUM(fsListado.IMPORTE)] en [FORMAT('0', COUNT(fsListado))] recibos"
band ReportSummary height=8
text x=0 y=0 w=110 h=6 bold align=right format=#,##0.00 text="Total general: [SUM(fsListado.IMPORTE)]"
text x=120 y=0 w=60 h=6 text="Nunca" visible="false"
band PageFooter height=8
text x=0 y=0 w=190 h=5 align=center text="Pie de página [Page]"
)";

// One page per print row, with its lines and their sum.
const char kRecibosInforme[] = R"(page size=A4 margins=10
band MasterData dataset=fsRecibo height=20 new-page=yes
text x=0 y=0 w=100 h=5 bold expr=fsRecibo.NOMBRE
text x=0 y=5 w=100 h=5 text="Empresa: [fsEmpresa.NOMBRE]"
picture x=150 y=0 w=30 h=15 field=fsEmpresa.LOGO
band DetailHeader height=5
text x=0 y=0 w=60 h=5 text="Concepto"
band DetailData dataset=fsLineas height=5
text x=0 y=0 w=60 h=5 expr=fsLineas.CONCEPTO
text x=60 y=0 w=30 h=5 align=right format=#,##0.00 expr=fsLineas.BASE
band DetailFooter height=5
text x=0 y=0 w=90 h=5 align=right format=#,##0.00 text="Suma [SUM(fsLineas.BASE)]"
band MasterData dataset=fsGastos height=5
text x=0 y=0 w=60 h=5 text="Gasto [fsGastos.IMPORTE]"
)";

// GoogleTest builds a new fixture object for each test, so the BaseInforme part is constructed
// anew every time.
class InformeTest : public ::testing::Test, public pruebas::BaseInforme
{
protected:
    // Prepares and writes in one step and returns the full path for the reading tools. An Error
    // from either step is not caught here, so it ends the test as a failure.
    QString Pdf(Report &informe, const QString &nombre = QStringLiteral("salida.pdf"))
    {
        const QString fichero = carpeta.filePath(nombre);
        ExportPdf(informe.Prepare(), fichero);
        return fichero;
    }
};

} // namespace

TEST_F(InformeTest, ListadoAgrupadoConSumasPaginasYCondiciones)
{
    Report informe;
    informe.LoadFromText(QString::fromUtf8(kListadoInforme), QStringLiteral("listado.informe"));
    // Registered by address: the dataset stays with the fixture, which outlives the report.
    informe.AddDataset(&fsListado);
    const QString pdf = Pdf(informe);

    const int paginas = pruebas::NumeroPaginas(pdf);
    const QStringList texto = pruebas::PaginasTexto(pdf);
    // A4 is 297 mm high; less two margins of 10, the header's 8 and the footer's 8, that leaves
    // 261 mm a page. Two pages hold 522 mm, and the rows alone need 600.
    ASSERT_GE(paginas, 3);       // 120 rows of 5 mm cannot fit on two pages
    ASSERT_EQ(texto.size(), paginas);
    for (int p = 0; p < paginas; ++p) {
        EXPECT_TRUE(texto[p].contains(QStringLiteral("Página %1 de %2").arg(p + 1).arg(paginas))) << p;
        EXPECT_TRUE(texto[p].contains(QStringLiteral("Pie de página %1").arg(p + 1))) << p;
    }
    EXPECT_TRUE(texto[0].contains(QStringLiteral("LISTADO DE RECIBOS")));
    EXPECT_FALSE(texto[1].contains(QStringLiteral("LISTADO DE RECIBOS")));    // the title, first page only

    const QString todo = texto.join(u'\f');
    // FINCA C has 30 rows of 1.234,50, which make 37.035,00, and 500 + 100 + 37.035 gives the
    // general total. The same SUM covers one group in the group footer and all rows in the
    // summary. "línea 50" is the last row of FINCA A, the largest group.
    const struct { const char *linea; } esperadas[] = {
        {"Total FINCA A: 500,00 en 50 recibos"},       // group sums restart at every group
        {"Total FINCA B: 100,00 en 40 recibos"},
        {"Total FINCA C: 37.035,00 en 30 recibos"},
        {"Total general: 37.635,00"},
        {"Finca: FINCA B"},
        {"05/03/2024"},
        {"1.234,50"},
        {"línea 50"},
    };
    for (const auto &e : esperadas)
        EXPECT_TRUE(todo.contains(QString::fromUtf8(e.linea))) << e.linea;
    // FINCA C holds the only amounts above 1000, and it has 30 rows.
    EXPECT_EQ(todo.count(QStringLiteral("ALTO")), 30);       // only the rows above 1000
    // The numbers run from 1000 to 1119, so all begin with 1. The column heading "Finca / Recibo"
    // has no number after it and does not add to the count.
    EXPECT_EQ(todo.count(QStringLiteral("Recibo 1")), 120);
    EXPECT_FALSE(todo.contains(QStringLiteral("Nunca")));
    // No group has more than 50 rows, so a 51 could only come from a counter that ran on into
    // FINCA B.
    EXPECT_FALSE(todo.contains(QStringLiteral("línea 51")));  // Line restarts with every group

    // Every font drawn is embedded, and it is the one the template names.
    const QStringList fuentes = pruebas::FuentesPdf(pdf);
    ASSERT_FALSE(fuentes.isEmpty());
    for (const QString &f : fuentes) {
        // Columns are counted from the end because a font type such as "CID TrueType" contains a
        // blank. The last five are emb, sub, uni and the two numbers of the object ID.
        const QStringList columnas = f.split(u' ', Qt::SkipEmptyParts);
        // An embedded subset carries a tag before its name, and the bold face a suffix after it,
        // so the name is searched for inside the row.
        EXPECT_TRUE(f.contains(QStringLiteral("DejaVuSans"))) << f.toStdString();
        ASSERT_GE(columnas.size(), 5);
        EXPECT_EQ(columnas[columnas.size() - 5], QStringLiteral("yes")) << f.toStdString();   // emb
    }
}

TEST_F(InformeTest, MaestroYDetalleUnaPaginaPorFila)
{
    // A company logo as a PNG blob.
    QImage logo(40, 20, QImage::Format_RGB32);
    // RGB32 has no alpha channel, so the picture needs no transparency mask, which pdfimages would
    // list as a row of its own.
    logo.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    {
        // The update has no where clause, so each row of EMPRESA gets the logo. The braces destroy
        // the query before the report starts.
        db::Dataset q(puesto.transaccion);
        q.SetSQL(QStringLiteral("update EMPRESA set LOGO = :LOGO"));
        q.ParamByName(QStringLiteral("LOGO")) = png;
        q.ExecSQL();
    }
    Report informe;
    informe.LoadFromText(QString::fromUtf8(kRecibosInforme), QStringLiteral("recibos.informe"));
    for (ReportDataset *d : {&fsRecibo, &fsLineas, &fsEmpresa, &fsGastos})
        informe.AddDataset(d);
    // Left closed on purpose: the engine opens them, master before detail.
    const QString pdf = Pdf(informe);
    const QStringList texto = pruebas::PaginasTexto(pdf);
    // The master band asks for new-page=yes, so the two receipts fill one page each.
    ASSERT_EQ(pruebas::NumeroPaginas(pdf), 2);
    ASSERT_EQ(texto.size(), 2);
    EXPECT_TRUE(texto[0].contains(QStringLiteral("MARÍA PEÑA GÓMEZ")));
    EXPECT_TRUE(texto[0].contains(QStringLiteral("Empresa: ADMINISTRACIONES DEMO, S.L.")));
    EXPECT_TRUE(texto[0].contains(QStringLiteral("COMUNIDAD")));
    // The sum in the detail footer starts again with each receipt: 1.984,50 here and 60,00 on the
    // next page.
    EXPECT_TRUE(texto[0].contains(QStringLiteral("Suma 1.984,50")));
    EXPECT_FALSE(texto[0].contains(QStringLiteral("RENTA PLAZA GARAJE")));   // each receipt its own lines
    EXPECT_TRUE(texto[1].contains(QStringLiteral("LUIS ORTEGA SANZ")));
    EXPECT_TRUE(texto[1].contains(QStringLiteral("RENTA PLAZA GARAJE")));
    EXPECT_TRUE(texto[1].contains(QStringLiteral("Suma 60,00")));
    EXPECT_FALSE(texto[1].contains(QStringLiteral("Gasto")));                // a name with no rows prints nothing
    const QString imagenes = pruebas::Ejecuta(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    // The first two rows of the listing are headings, hence the - 2.
    EXPECT_EQ(imagenes.split(u'\n', Qt::SkipEmptyParts).size() - 2, 2) << imagenes.toStdString();   // the logo on each page
}

TEST_F(InformeTest, ConjuntoOCampoQueNadieOfreceEsUnError)
{
    // In order: a band whose dataset was never registered, a field missing from a registered
    // dataset, and an expression in a band without a dataset that names an unknown one.
    const struct { const char *plantilla; const char *contiene; } casos[] = {
        {"band MasterData dataset=fsNadie height=5\ntext x=0 w=10 h=5 text=\"x\"", "«fsNadie»"},
        {"band MasterData dataset=fsRecibo height=5\ntext x=0 w=10 h=5 expr=fsRecibo.NO_EXISTE", "«NO_EXISTE»"},
        {"band PageHeader height=5\ntext x=0 w=10 h=5 expr=fsOtro.A", "«fsOtro»"},
    };
    for (const auto &c : casos) {
        Report informe;
        // Loading stays outside the try block: these templates are well formed, and the unknown
        // names must only come out in Prepare.
        informe.LoadFromText(QString::fromUtf8(c.plantilla), QStringLiteral("mal.informe"));
        informe.AddDataset(&fsRecibo);
        try {
            informe.Prepare();
            ADD_FAILURE() << c.plantilla;
        } catch (const Error &e) {
            EXPECT_TRUE(e.Text().contains(QString::fromUtf8(c.contiene))) << e.Text().toStdString();
        }
    }
}

TEST_F(InformeTest, CargaDeFicheroInexistenteNoCambiaLaPlantilla)
{
    Report informe;
    informe.LoadFromText(QStringLiteral("report name=\"Anterior\""), QStringLiteral("a.informe"));
    // A missing file is reported by the return value, not by an exception, and the template loaded
    // before stays in place.
    EXPECT_FALSE(informe.LoadFromFile(carpeta.filePath(QStringLiteral("no_existe.informe"))));
    EXPECT_EQ(informe.Name(), QStringLiteral("Anterior"));
    QFile f(carpeta.filePath(QStringLiteral("sin_nombre.informe")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("page size=A4\n");
    // Closing flushes the line to disk before LoadFromFile reads it.
    f.close();
    // The name is taken without folder or extension, so sin_nombre.informe gives sin_nombre.
    EXPECT_TRUE(informe.LoadFromFile(f.fileName()));
    EXPECT_EQ(informe.Name(), QStringLiteral("sin_nombre"));   // no name of its own: the file's
}

TEST_F(InformeTest, PdfQueNoSePuedeEscribirSeDiceYNoSeDaPorHecho)
{
    Report informe;
    informe.LoadFromText(QStringLiteral("band MasterData height=5\ntext x=0 w=50 h=5 text=\"hola\""), QStringLiteral("p.informe"));
    // Prepared once and exported to both destinations, since ExportPdf works from the finished
    // pages. A band without a dataset prints once, hence the single page.
    const PreparedReport paginas = informe.Prepare();
    ASSERT_EQ(paginas.pages.size(), 1u);
    const QString destinos[] = {QStringLiteral("/no/existe/salida.pdf"), carpeta.path()};   // no folder; a folder
    for (const QString &destino : destinos) {
        try {
            ExportPdf(paginas, destino);
            ADD_FAILURE() << destino.toStdString();
        } catch (const Error &e) {
            // The whole message is compared, path included. ExportPdfs begins its message the same
            // way but adds a colon and the reason.
            EXPECT_EQ(e.Text(), QStringLiteral("No se ha podido escribir el fichero PDF ") + destino);
        }
    }
}
