// Address labels: the labels file's bytes (Windows-1252, CR LF, the line rewrite), the labels laid
// out on the chosen sheet, the queries over the sample administration, and the address pickers.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "core/base/defines.h"
#include "core/base/moduloDatos.h"
#include "core/comun/umensajes.h"
#include "db/dataset.h"
#include "documents/etiquetas/etiquetas.h"
#include "documents/etiquetas/uEtiquetas.h"
#include "office/docx.h"
#include "platform/office/lector_docx.h"
#include "support/entorno_prueba.h"
#include "support/ficheros_prueba.h"
#include "support/modal.h"

namespace {

// The ten arguments follow the order of the file's header: APEYNOM, CP, DIR, DIRLETRA, DIRNUM,
// DIRPISO, DIRSIGLA, PAIS, POB, PROVINCIA.
TEST(LineaEtiqueta, ReescrituraDeLaLinea)
{
    // Empty fields in the middle keep their TAB, so each value stays under its heading: ANA with
    // only a postcode and a town has eight TABs before "28001 MADRID". Empty fields at the end
    // leave none, which is why LUIS is a bare name. A province made of a single point turns into a
    // blank and counts as no province.
    const struct { QStringList campos; const char *linea; } casos[] = {
        // the postcode goes with the town in field 9; the header's CP field stays empty
        {{"GARCÍA LÓPEZ, ANA", " 28001 ", "MAYOR", "B", "12", "3º", "C/", "ESPAÑA", "MADRID", "MADRID"},
         "GARCÍA LÓPEZ, ANA\t\tMAYOR\tB\t12\t3º\tC/\tESPAÑA\t28001 MADRID\tMADRID"},
        // a dash becomes a middle dot, a point a blank, a double quote a blank (after the trim)
        {{"\"EL PINO\" S.L.", "08001", "SANT-JOAN", "", "1", "", "AV", "", "ST. BOI", "."},
         " EL PINO  S L \t\tSANT·JOAN\t\t1\t\tAV\t\t08001 ST  BOI"},
        // no province: the line ends after field 9, without a trailing TAB
        {{"ANA", "28001", "", "", "", "", "", "", "MADRID", ""}, "ANA\t\t\t\t\t\t\t\t28001 MADRID"},
        {{"LUIS", "", "", "", "", "", "", "", "", ""}, "LUIS"},
    };
    for (const auto &c : casos) {
        const QStringList &f = c.campos;
        EXPECT_EQ(LineaEtiqueta(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9]), QString::fromUtf8(c.linea))
            << c.linea;
    }
}

class Etiquetas : public ::testing::Test
{
protected:
    EntornoPrueba entorno;
    QTemporaryDir carpeta;
    // These two initialisers run while the fixture is built, before SetUp replaces the globals, so
    // they hold the values TearDown has to put back.
    QString rutaAnterior = RutaProgramaBase;
    std::function<bool(const QString &)> anterior = MuestraEtiquetas;
    QStringList mostrados;

    void SetUp() override
    {
        // FicheroEtiquetas builds its path from this global; with a temporary folder here, the
        // tests write nothing in the program's own folder.
        RutaProgramaBase = carpeta.path();
        // The labels file goes into the informes subfolder, which a new temporary folder does not
        // have.
        QDir(carpeta.path()).mkpath(QStringLiteral("informes"));
        // The finished sheet is handed to this hook. Here it notes the path and answers true, so a
        // test can open the document itself and no viewer is started.
        MuestraEtiquetas = [this](const QString &f) {
            mostrados.append(f);
            return true;
        };
    }
    // Both globals outlive the fixture, and the hook holds a pointer to it: left in place, it
    // would point to a destroyed object in the next test. TearDown also runs after a failed
    // assertion.
    void TearDown() override
    {
        RutaProgramaBase = rutaAnterior;
        MuestraEtiquetas = anterior;
    }
};

// A control character in a name (pasted from elsewhere) is dropped from its label: the sheet is made,
// and a word processor reads it, markup characters and all.
TEST(DocumentoEtiquetas, UnCaracterDeControlEnUnNombreNoRechazaLaHoja)
{
    // The first line is the header, as in the labels file, and each further line is one label. The
    // control characters sit at the end of the name and of the town, the ampersand and the angle
    // brackets in the middle of the name.
    const QStringList lineas = {CabeceraEtiquetas(),
                                LineaEtiqueta(QStringLiteral("GARCÍA\u0001 & <HIJOS>"), QStringLiteral("46001"), QStringLiteral("MAYOR"),
                                              {}, QStringLiteral("12"), {}, QStringLiteral("CL"), {}, QStringLiteral("VALENCIA\u001F"),
                                              {}),
                                LineaEtiqueta(QStringLiteral("PÉREZ"), {}, {}, {}, {}, {}, {}, {}, {}, {})};
    QTemporaryDir carpeta;
    const QString fichero = carpeta.filePath(QStringLiteral("etiquetas.docx"));
    ASSERT_NO_THROW(DocumentoEtiquetas(lineas, 0).Save(fichero));
    // The document is read back by the separate reader, which says whether the file is valid as
    // well as what it holds.
    const auto leido = pruebas::LeeDocx(fichero);
    ASSERT_TRUE(leido.valido) << leido.error.toStdString();
    ASSERT_EQ(leido.tablas.size(), 1);
    // The reader joins the lines of a cell with line breaks and the cells of a row with a bar. The
    // street type goes before the street and the number after it, and a label with nothing but a
    // name has a single line.
    EXPECT_EQ(leido.tablas[0][0].toStdString(), "GARCÍA & <HIJOS>\nCL MAYOR 12\n46001 VALENCIA|PÉREZ");
}

TEST_F(Etiquetas, FicheroEnWindows1252ConCrLfYSoloLaUltimaEjecucion)
{
    db::Dataset datos(dm->datos, dm->transacion);
    // rdb$database is Firebird's one-row system table, so this gives exactly one label with known
    // values. The casts give each column a text type and a length.
    datos.SetSQL(QStringLiteral(
        "select cast('PEÑA-RUIZ, JOSÉ' as varchar(50)) as APEYNOM, cast('28001' as varchar(5)) as CP, "
        "cast('GOYA' as varchar(30)) as DIR, cast('' as varchar(4)) as DIRLETRA, cast('5' as varchar(15)) as DIRNUM, "
        "cast('2º' as varchar(4)) as DIRPISO, cast('C/' as varchar(2)) as DIRSIGLA, cast('' as varchar(60)) as PAIS, "
        "cast('MADRID' as varchar(30)) as POB, cast('' as varchar(35)) as PROVINCIA from rdb$database"));
    datos.Open();
    const QString fichero = FicheroEtiquetas();
    EXPECT_EQ(fichero, carpeta.path() + QStringLiteral("/informes/ETIQUETAS.txt"));
    // Content left by an earlier run, which has to disappear when the file is written again.
    Escribe(fichero, "linea de una ejecucion anterior\r\n");
    bool existe = false;
    MontarTXT(datos, fichero, existe);
    EXPECT_TRUE(existe);
    // The bytes are Windows-1252: D1 is Ñ, C9 is É, BA is º, and B7 is the middle dot that
    // replaces the dash. The literal is cut after D1 because the A that follows is a hexadecimal
    // digit and would be read as part of the escape.
    EXPECT_EQ(Contenido(fichero), QByteArray("APEYNOM\tCP\tDIR\tDIRLETRA\tDIRNUM\tDIRPISO\tDIRSIGLA\tPAIS\tPOB\tPROVINCIA\r\n"
                                             "PE\xD1" "A\xB7RUIZ, JOS\xC9\t\tGOYA\t\t5\t2\xBA\tC/\t\t28001 MADRID\r\n"));
    db::Dataset vacio(dm->datos, dm->transacion);
    vacio.SetSQL(QStringLiteral("select APEYNOM from alq_inquilinos where 1 = 0"));
    vacio.Open();
    // existe arrives as true from the run above, so a false afterwards proves that the call sets
    // it even when there are no rows.
    MontarTXT(vacio, fichero, existe);
    EXPECT_FALSE(existe);
    // Without rows the file is still rewritten: the header stays and the label of the run before
    // is gone.
    EXPECT_EQ(Contenido(fichero), QByteArray("APEYNOM\tCP\tDIR\tDIRLETRA\tDIRNUM\tDIRPISO\tDIRSIGLA\tPAIS\tPOB\tPROVINCIA\r\n"));
}

TEST_F(Etiquetas, VentanaSinRangosListaCadaPrimerInquilinoUnaVezEnLaHojaElegida)
{
    // The expected number comes from a query written here, not from the window's: a tenant who is
    // the first one of several properties counts once, as the distinct columns are equal.
    const int esperados = entorno.Entero(QStringLiteral(
        "select count(*) from (select distinct c.apeynom, c.cp, c.dir, c.dirletra, c.dirnum, c.dirpiso, c.dirsigla, "
        "c.nif, c.pais, c.pob, c.provincia, c.tel, c.mail from alq_inquilinos c, alq_inmuebles i, alq_fincas f "
        "where i.codinquilino1 = c.codigo and f.codigo = i.codfinca)"));
    // With at least three labels, the first row of the three-column sheet is full.
    ASSERT_GT(esperados, 2);
    TfrmEtiquetas ventana;
    ventana.cbFormato->setCurrentIndex(1);                        // 7 x 3
    GuionMensajes guion({});
    ASSERT_TRUE(ventana.bEtiquetasClick());
    EXPECT_TRUE(guion.Mostrados().empty());
    const QList<QByteArray> lineas = Contenido(FicheroEtiquetas()).split('\n');
    EXPECT_EQ(lineas.size() - 2, esperados);                      // the header, and the empty piece after the last CR LF
    ASSERT_EQ(mostrados.size(), 1);
    const auto leido = pruebas::LeeDocx(mostrados[0]);
    ASSERT_TRUE(leido.valido) << leido.error.toStdString();
    ASSERT_EQ(leido.tablas.size(), 1);
    // Integer division rounded up, so a last row that is only partly filled counts too: 7 labels
    // give (7 + 2) / 3 = 3 rows.
    EXPECT_EQ(leido.tablas[0].size(), (esperados + 2) / 3);       // three labels a row
    EXPECT_TRUE(leido.tablas[0][0].startsWith(QString::fromUtf8(lineas[1].split('\t').first())));

    // A range nobody is in.
    ventana.edDesdeInquilino->setText(QStringLiteral("ZZZZ"));
    // A second script, with the one above still alive; the message of this search is recorded
    // here, and its answer is kOk.
    GuionMensajes nadie({kOk});
    EXPECT_FALSE(ventana.bEtiquetasClick());
    ASSERT_EQ(nadie.Mostrados().size(), 1u);
    EXPECT_EQ(nadie.Mostrados()[0].texto, QStringLiteral("No existen registros para esta consulta."));
    EXPECT_EQ(nadie.Mostrados()[0].tipo, kConfirmacion);
}

TEST_F(Etiquetas, SeleccionDeCorreosRepiteDireccionesCompartidas)
{
    // Two different tenants get the same address, to see whether the list merges them.
    entorno.Ejecuta(QStringLiteral("update alq_inquilinos set mail = 'comun@ejemplo.es' where codigo in "
                                   "(select first 2 codinquilino1 from alq_inmuebles where codinquilino1 is not null "
                                   "order by codinquilino1)"));
    // A missing address becomes one of blanks, which is not null and still must not reach the
    // list.
    entorno.Ejecuta(QStringLiteral("update alq_inquilinos set mail = '   ' where mail is null"));
    TfrmEtiquetas ventana;
    ventana.ModoSeleccionCorreo();
    EXPECT_EQ(ventana.windowTitle(), QStringLiteral("Selecciona los inquilinos con correo electrónico"));
    // The window is not shown in this test, so isVisible would be false for both buttons; isHidden
    // tells which one was explicitly hidden.
    EXPECT_TRUE(ventana.bEtiquetas->isHidden());
    EXPECT_FALSE(ventana.bCargarMail->isHidden());
    ventana.bCargarMailClick();
    // The address appears once for each tenant who has it.
    EXPECT_EQ(ventana.correos.count(QStringLiteral("comun@ejemplo.es")), 2);
    EXPECT_FALSE(ventana.correos.contains(QString()));

    // Owners: the same through their own window, whatever "Solo propietarios activos" says.
    entorno.Ejecuta(QStringLiteral("update alq_propietarios set mail = 'p@ejemplo.es'"));
    const int propietarios = entorno.Entero(QStringLiteral("select count(distinct apeynom) from alq_propietarios"));
    TfrmEtiquetasPropi propi;
    propi.ModoSeleccionCorreo();
    propi.cbActivos->setChecked(true);
    propi.bCargarMailClick();
    EXPECT_EQ(propi.correos.size(), propietarios);

    // The composer's address-book buttons: the addresses go after the ones already in its list;
    // a window closed without loading adds nothing.
    QStringList lista = {QStringLiteral("ya@estaba.es")};
    // Prepared before the call, because SeleccionaPropietariosConCorreo creates its own window;
    // the click on the load button is what hands over the addresses.
    AlAbrirse<TfrmEtiquetasPropi>([](TfrmEtiquetasPropi *v) {
        EXPECT_EQ(v->windowTitle(), QStringLiteral("Selecciona los propietarios con correo electrónico"));
        v->bCargarMail->click();
    });
    SeleccionaPropietariosConCorreo(lista);
    // One address for each distinct owner, plus the one that was there.
    EXPECT_EQ(lista.size(), propietarios + 1);
    EXPECT_EQ(lista.first(), QStringLiteral("ya@estaba.es"));
    AlAbrirse<TfrmEtiquetas>([](TfrmEtiquetas *v) { v->bCerrar->click(); });
    SeleccionaInquilinosConCorreo(lista);
    EXPECT_EQ(lista.size(), propietarios + 1);
}

} // namespace
