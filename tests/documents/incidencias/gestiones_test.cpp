// Incidents: the checks of their windows in order, the browser's filters on bound parameters against
// independent counts, its two charts against GROUP BY, the year it remembers, its delete, export and
// listings, and the catalogs of types.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPieSeries>
#include <QPieSlice>
#include <QSpinBox>
#include <QTemporaryDir>

#include "core/base/defines.h"
#include "core/informes/uImprimir.h"
#include "db/dataset.h"
#include "documents/incidencias/gestiones.h"
#include "documents/incidencias/uListadoGestiones.h"
#include "documents/incidencias/uTiposGestion.h"
#include "masterdata/comun/sectores.h"
#include "masterdata/prueba_maestros.h"
#include "platform/report/herramientas_pdf.h"
#include "support_db/zip_prueba.h"

namespace {

// Each rejection carries the text for the user and the field at fault. The checks stop at the
// first one missing, so a record with nothing filled in complains about the way of entry alone.
TEST(CompruebaGestion, CadaFaltaEnSuOrdenConSuCampo)
{
    // The data are, in order, the way of entry, the type, the origin and the reason. Each case
    // fills in one more of them than the last. Text made only of blanks or line breaks counts as
    // missing, and so does type 0.
    const struct
    {
        TDatosGestion datos;
        const char *texto;    // nullptr: accepted
        const char *campo;
    } casos[] = {
        {{}, "Debe indicar el tipo de entrada", "ACCION"},
        {{"  ", 2, "X", "X"}, "Debe indicar el tipo de entrada", "ACCION"},
        {{"Ha llamado", 0, {}, {}}, "Debe indicar el tipo de gestión", "TIPO"},
        {{"Ha llamado", 2, "   ", {}}, "Debe indicar el origen de la gestión", "ORIGEN"},
        {{"Ha llamado", 2, "VECINO", " \n "}, "Debe indicar el motivo de la gestión", "GESTION"},
        {{"Whatsapp", 2, "VECINO", "Ruido"}, nullptr, nullptr},
    };
    for (const auto &c : casos)
        EsperaRechazo(CompruebaGestion(c.datos), c.texto, c.campo);

    const QDateTime hoy = QDateTime::currentDateTime();
    // A default QDateTime is null, and stands for a date nobody filled in.
    EsperaRechazo(CompruebaTarea({}, "X"), "Debe indicar la fecha de la gestión", "FECHAGESTION");
    // A hundred days after 30 December 1899 is 9 April 1900. It is a valid date for Qt, and yet
    // the check takes it as not filled in.
    EsperaRechazo(CompruebaTarea(QDateTime(QDate(1899, 12, 30).addDays(100), QTime()), "X"),
                  "Debe indicar la fecha de la gestión", "FECHAGESTION");
    EsperaRechazo(CompruebaTarea(hoy, "  "), "Debe indicar la gestión a realizar", "GESTION_ENCARGADA");
    EsperaRechazo(CompruebaTarea(hoy, "Cambiar la bombilla"), nullptr, nullptr);
}

TEST(OrigenInquilino, NombreCortadoYTelefonoOFax)
{
    // The cut is counted in characters: sixty Ñ come back as fifty, although each takes two bytes
    // in UTF-8.
    const QString largo = QString(60, u'Ñ');
    EXPECT_EQ(OrigenInquilino(largo, " 911 ", "922").first, QString(50, u'Ñ'));
    // With both numbers present the telephone wins, and its blanks are trimmed.
    EXPECT_EQ(OrigenInquilino("ANA", " 911 ", "922").second, "911");
    EXPECT_EQ(OrigenInquilino("ANA", "   ", " 922 ").second, "922") << "no telephone: the fax";
    // The number keeps its first 15 characters, blanks between the groups included.
    EXPECT_EQ(OrigenInquilino("ANA", "0034 600 111 222 333", "").second, "0034 600 111 22");
}

class Gestiones : public PruebaVentanas
{
protected:
    // The initialiser list saves both globals before the body changes them, and the destructor
    // puts those values back.
    Gestiones() : rutaAnterior_(RutaPrograma), fincaAnterior_(FincaActual)
    {
        // The program's folder becomes a temporary one, so the remembered year and the printed
        // files of one test are not found by the next.
        RutaPrograma = programa.path();
        FincaActual.clear();
        QDir().mkpath(programa.filePath("informes"));
        // The print templates are looked for under the program's folder, which is now empty, so
        // those the listings need are copied from the source tree.
        for (const char *p : {"alq_gestion", "alq_gestiones", "alq_gestionesN", "alq_gestionesS", "gestiones_cuerpo"})
            QFile::copy(qEnvironmentVariable("QUORVANTE_SOURCE_DIR") + "/reports/" + p + ".informe",
                        programa.filePath(QStringLiteral("informes/%1.informe").arg(QLatin1String(p))));
    }
    ~Gestiones() override
    {
        RutaPrograma = rutaAnterior_;
        FincaActual = fincaAnterior_;
    }

    // "FINCA/CODIGO" of each incident listed, in the list's order.
    static QStringList Listadas(const TFiltroGestiones &filtro)
    {
        // The dataset shares the fixture's connection and transaction, so it sees the rows a test
        // has inserted without a commit in between.
        db::Dataset q(dm->datos, dm->transacion);
        AbreConsultaGestiones(q, filtro);
        QStringList filas;
        for (; !q.Eof(); q.Next())
            filas << QStringLiteral("%1/%2").arg(q.FieldByName("CODFINCA").AsInteger()).arg(q.FieldByName("CODIGO").AsInteger());
        return filas;
    }
    // The same set by a query of its own, with the values written into it.
    QStringList Independiente(const QString &condicion)
    {
        db::Dataset q(dm->datos, dm->transacion);
        // The order is spelled out as the browser has it, newest code first, because the two lists
        // are compared position by position. The condition is pasted into the text as it is, so a
        // quote inside a value must come already doubled.
        q.SetSQL("select g.codfinca || '/' || g.codigo from gestiones g join alq_fincas f on f.codigo = g.codfinca"
                 " where exists (select 1 from gestiones_tipo t where t.codigo = g.tipo) and " +
                 condicion + " order by g.codigo desc, g.inicio_llamada desc");
        q.Open();
        QStringList filas;
        for (; !q.Eof(); q.Next())
            filas << q.Fields(0).AsString().trimmed();
        return filas;
    }

    QTemporaryDir programa;

private:
    QString rutaAnterior_, fincaAnterior_;
};

TEST_F(Gestiones, LosFiltrosTomanLoQueUnaConsultaPropiaCuenta)
{
    // Around the year's first instant, an incident of a name with a quote and one of Whatsapp.
    entorno.Ejecuta("INSERT INTO GESTIONES (CODFINCA, CODIGO, INICIO_LLAMADA, ORIGEN, GESTION, REALIZADO, ACCION, TIPO,"
                    " EXPEDIENTE) VALUES (120, 1, '2025-12-31 23:59', 'O''BRIEN', 'x', 'N', 'Ha venido', 1, 'E''1')");
    // REALIZADO is null here. It equals neither 'N' nor 'S', so this incident must stay out of
    // both the pending and the done lists.
    entorno.Ejecuta("INSERT INTO GESTIONES (CODFINCA, CODIGO, INICIO_LLAMADA, ORIGEN, GESTION, REALIZADO, ACCION, TIPO)"
                    " VALUES (120, 2, '2026-01-01 00:00', 'X', 'x', NULL, 'Ha venido', 4)");
    // Year 1970 is the way to ask for no limit by date: the filter takes incidents from 1 January
    // of its year onwards. The cases that try another field use it so that the date does not
    // interfere.
    const struct
    {
        TFiltroGestiones filtro;
        const char *condicion;
        const char *por_que;
    } casos[] = {
        {{.ano = 1970}, "1 = 1", "empty bounds take every building; a type that is gone is left out"},
        {{.ano = 2026}, "g.inicio_llamada >= '2026-01-01'", "1 January at 00:00 is in, 31 December is not"},
        {{.desdeFinca = "CALLE MAYOR 12", .hastaFinca = "CALLE MAYOR 12", .ano = 1970}, "g.codfinca = 12",
         "one building's name in both bounds: exactly that building"},
        {{.desdeFinca = "B", .hastaFinca = "CALLE", .ano = 1970}, "f.nombre_finca between 'B' and 'CALLEÚ'",
         "the upper bound takes every name that starts with it"},
        {{.entrada = "Ha venido", .ano = 1970}, "g.accion = 'Ha venido'", "a way of entry"},
        {{.entrada = "Todas", .tipo = "mantenimiento", .ano = 1970}, "g.tipo = 2", "a type by its description, any case"},
        {{.estado = TEstadoGestion::Pendientes, .ano = 1970}, "g.realizado = 'N'", "pending"},
        {{.estado = TEstadoGestion::Realizadas, .ano = 1970}, "g.realizado = 'S'", "done"},
        {{.ano = 1970, .expediente = " E'1 "}, "g.expediente = 'E''1'", "a file number, a quote in it as text"},
    };
    for (const auto &c : casos) {
        const QStringList esperadas = Independiente(QString::fromUtf8(c.condicion));
        // Two empty lists would be equal and prove nothing, so each condition has to find at least
        // one incident.
        EXPECT_FALSE(esperadas.isEmpty()) << c.por_que;
        EXPECT_EQ(Listadas(c.filtro), esperadas) << c.por_que;
    }
    EXPECT_FALSE(Listadas({.ano = 1970}).contains("1234/2")) << "type 9 does not exist";
    EXPECT_TRUE(Listadas({.ano = 1970}).contains("12/3")) << "Whatsapp is listed under Todas";
    EXPECT_EQ(EntradasFiltroGestion().size(), 7);
    EXPECT_FALSE(EntradasFiltroGestion().contains("Whatsapp")) << "but cannot be chosen";
}

TEST_F(Gestiones, LosGraficosCuentanLoQueUnGroupBy)
{
    // The queries give the count first and the label second; the pairs are built the other way
    // round, label and then count, to match what the counting functions return.
    const auto agrupa = [](const char *sql) {
        db::Dataset q(dm->datos, dm->transacion);
        q.SetSQL(QString::fromUtf8(sql));
        q.Open();
        std::vector<std::pair<QString, int>> filas;
        for (; !q.Eof(); q.Next())
            filas.emplace_back(q.Fields(1).AsString().trimmed(), q.Fields(0).AsInteger());
        return filas;
    };
    const TFiltroGestiones todas{.ano = 1970};
    // Whole vectors are compared, so the order by description is checked along with the numbers.
    EXPECT_EQ(CuentaGestionesPorTipo(todas),
              agrupa("select count(*), t.descripcion from gestiones g join gestiones_tipo t on t.codigo = g.tipo"
                     " group by t.descripcion order by t.descripcion"));
    // This count does not go through the table of types, so an incident whose type was deleted is
    // still in it.
    const auto entradas = CuentaGestionesPorEntrada(todas);
    EXPECT_EQ(entradas, agrupa("select count(*), accion from gestiones group by accion order by accion"));
    int total = 0;
    for (const auto &[accion, n] : entradas)
        total += n;
    EXPECT_EQ(total, entorno.Entero("select count(*) from gestiones")) << "the type that is gone counts here";

    TfrmListadoGestiones listado;
    // The window starts with a recent year; it is set to 1970 so that its charts cover the same
    // incidents as the filter above.
    listado.edAno->setValue(1970);
    // Consulta runs the search and fills both charts with its result.
    listado.Consulta();
    QStringList sectores;
    // Each slice is turned into "label=count", so one comparison checks the name and the number
    // together.
    for (QPieSlice *s : listado.GraficoEntradas->Sectores->slices())
        sectores << s->label() + "=" + QString::number(s->value());
    EXPECT_TRUE(sectores.contains("Whatsapp=1")) << sectores.join(", ").toStdString();
    EXPECT_EQ(listado.GraficoTipos->Sectores->count(), int(CuentaGestionesPorTipo(todas).size()));
}

TEST_F(Gestiones, ElAnoSeRecuerdaEntreUnaVezYOtra)
{
    // The function takes today's date as an argument, so the expected year does not depend on the
    // day the test runs.
    const QDate hoy(2026, 12, 17);
    EXPECT_EQ(AnoGestionesGuardado(hoy), 2025) << "nothing stored: the year before";
    {
        TfrmListadoGestiones listado;
        // The window has no date passed to it and goes by the clock, so the expected value is
        // worked out from the clock too.
        EXPECT_EQ(listado.edAno->value(), QDate::currentDate().year() - 1);
        listado.edAno->setValue(2019);
        // The text box follows the spin box as soon as the year changes.
        EXPECT_EQ(listado.edtEjercicio->text(), "2019");
    }
    // The window above has been destroyed at the end of its block, so by now the year must be on
    // disk, in the program's folder.
    EXPECT_TRUE(QFile::exists(programa.filePath("gestiones2.ini")));
    EXPECT_EQ(AnoGestionesGuardado(hoy), 2019);
    TfrmListadoGestiones otra;
    EXPECT_EQ(otra.edAno->value(), 2019);
    // Stores a year that is no real choice, to see it replaced on reading by 2026 - 1.
    GuardaAnoGestiones(1970);
    EXPECT_EQ(AnoGestionesGuardado(hoy), 2025) << "1970 or less: the year before";
}

TEST_F(Gestiones, BorrarUnaGestionConTareasLoRechazaLaBaseYNadaCambia)
{
    TfrmListadoGestiones listado;
    listado.edAno->setValue(1970);
    listado.Consulta();
    const int antes = listado.qryGestiones->RecordCount();
    ASSERT_TRUE(listado.qryGestiones->Locate("CODFINCA;CODIGO", {12, 2}));    // it has a task and a follow-up
    {
        // One answer for two messages: the yes is for the question, and the second message is the
        // error that comes when the database refuses the delete.
        GuionMensajes guion({kSi});
        listado.bEliminarClick();
        ASSERT_EQ(guion.Mostrados().size(), 2u);
        EXPECT_EQ(guion.Mostrados()[0].texto, "¿Está seguro de eliminar la gestión actual? ");
        EXPECT_EQ(guion.Mostrados()[1].tipo, kError) << guion.Mostrados()[1].texto.toStdString();
    }
    // Checked in the table and in the list: the incident is still stored, and the browser has not
    // dropped its row either.
    EXPECT_EQ(entorno.Entero("select count(*) from gestiones where codfinca = 12 and codigo = 2"), 1);
    EXPECT_EQ(listado.qryGestiones->RecordCount(), antes);

    // The same steps on an incident the database does let go, so the refusal above is due to the
    // rows that depend on it.
    ASSERT_TRUE(listado.qryGestiones->Locate("CODFINCA;CODIGO", {12, 1}));
    {
        GuionMensajes guion({kSi});
        listado.bEliminarClick();
    }
    EXPECT_EQ(entorno.Entero("select count(*) from gestiones where codfinca = 12 and codigo = 1"), 0);
    EXPECT_EQ(listado.qryGestiones->RecordCount(), antes - 1);
    {
        GuionMensajes guion({});
        // No incident has this file number, so the search leaves the list empty and there is no
        // current row to print.
        listado.edExpediente->setText("NINGUNO");
        listado.Consulta();
        listado.bImprimirClick();
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, "Debe seleccionar una gestión");
    }
}

TEST_F(Gestiones, LaExportacionLlevaLasFilasListadas)
{
    TfrmListadoGestiones listado;
    listado.edAno->setValue(1970);
    // The same name in both bounds leaves one building, so the export can be checked for what it
    // must leave out as well.
    listado.edDesdeFinca->setText("CALLE MAYOR 12");
    listado.edHastaFinca->setText("CALLE MAYOR 12");
    listado.Consulta();
    QTemporaryDir carpeta;
    const QString fichero = carpeta.filePath("gestiones.xlsx");
    ASSERT_TRUE(listado.ExportaListado(fichero));
    // An xlsx file is a zip, and its texts are kept together in this part, so the headings and the
    // cell values can be looked for without reading the sheet.
    const QString textos = pruebas::ParteZip(fichero, "xl/sharedStrings.xml");
    for (const char *t : {"Fecha Gestión", "Tipo Gestion", "CALLE MAYOR 12", "AVERIA", "Whatsapp", "EXP-2026-07"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t;
    EXPECT_FALSE(textos.contains("Por correspondencia")) << "another building's incident";
}

TEST_F(Gestiones, ElListadoImprimeConLaPlantillaDeSuEstado)
{
    // Each state has a template of its own: the plain name for all, N for the pending ones and S
    // for those done, the same letters REALIZADO stores.
    EXPECT_EQ(PlantillaListadoGestiones(TEstadoGestion::Todas), "alq_gestiones");
    EXPECT_EQ(PlantillaListadoGestiones(TEstadoGestion::Pendientes), "alq_gestionesN");
    EXPECT_EQ(PlantillaListadoGestiones(TEstadoGestion::Realizadas), "alq_gestionesS");
    TfrmListarGestiones frm;
    frm.edAno->setValue(1970);
    // The first number is the position in the state list. The two texts are an incident that must
    // be printed and one that must not; with all the states chosen there is none to leave out.
    const struct { int estado; const char *titulo; const char *esta; const char *noEsta; } casos[] = {
        {0, "LISTADO DE GESTIONES", "Gotera en el techo", nullptr},
        {1, "LISTADO DE GESTIONES PENDIENTES", "El ascensor se detiene", "Gotera en el techo"},
        {2, "LISTADO DE GESTIONES REALIZADAS", "Gotera en el techo", "El ascensor se detiene"},
    };
    for (const auto &c : casos) {
        frm.cbEstado->setCurrentIndex(c.estado);
        const QString pdf = programa.filePath(QStringLiteral("listado%1.pdf").arg(c.estado));
        // Given a path, the print goes to that PDF file, and its text can then be read back.
        ASSERT_TRUE(frm.bImprimirClick(pdf)) << c.titulo;
        const QString texto = pruebas::TextoPdf(pdf);
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.titulo))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.esta))) << c.titulo;
        // A null pointer would become an empty text, which any string contains, so the check would
        // fail for the case that leaves nothing out.
        if (c.noEsta) {
            EXPECT_FALSE(texto.contains(QString::fromUtf8(c.noEsta))) << c.titulo;
        }
    }
    // No incident is that late. The listing then warns, answers false and creates no file at all.
    frm.edAno->setValue(2200);
    GuionMensajes guion({});
    EXPECT_FALSE(frm.bImprimirClick(programa.filePath("vacio.pdf")));
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    EXPECT_EQ(guion.Mostrados()[0].texto, "No existen registros para esta consulta.");
    EXPECT_FALSE(QFile::exists(programa.filePath("vacio.pdf")));
}

TEST_F(Gestiones, UnTipoDeBlancosSeRechazaYUnoNuevoSeOfreceAlDesplegar)
{
    // One window class serves both catalogs; the description object passed to it supplies the
    // table and the text of the warning.
    for (const TCatalogoGestiones *catalogo : {&CatalogoTiposGestion, &CatalogoTiposNotificacion}) {
        TfrmCatalogoGestiones frm(*catalogo);
        frm.qryDatos->Open();
        frm.bInsertClick();
        frm.qryDatos->FieldByName("DESCRIPCION") = "   ";
        {
            GuionMensajes guion({kSi});
            // A description of blanks does not pass: the post is refused with the catalog's own
            // text, and the new record stays open.
            EXPECT_FALSE(frm.bPostClick());
            ASSERT_FALSE(guion.Mostrados().empty());
            EXPECT_EQ(guion.Mostrados()[0].texto, QString::fromUtf8(catalogo->faltaDescripcion));
            EXPECT_EQ(guion.Mostrados()[0].tipo, kConfirmacion);
        }
        // Written to the same record that was just refused, with no second insert, so correcting
        // the text is enough for the post to go through.
        frm.qryDatos->FieldByName("DESCRIPCION") = "FUGA DE GAS";
        GuionMensajes guion({kSi});
        ASSERT_TRUE(frm.bPostClick());
        // Counted in the table itself, so the record has really been posted once and the earlier
        // refusal left no row behind.
        EXPECT_EQ(entorno.Entero(QStringLiteral("select count(*) from %1 where descripcion = 'FUGA DE GAS'")
                                     .arg(QLatin1String(catalogo->tabla))),
                  1);
    }
    TfrmListadoGestiones listado;
    listado.cbTipo->showPopup();
    // findText gives -1 when the text is absent, and position 0 would not do either: the new type
    // has to come after the first entry.
    EXPECT_GE(listado.cbTipo->findText("FUGA DE GAS"), 1) << "read again as the list drops down";
    listado.cbTipo->hidePopup();
}

} // namespace
