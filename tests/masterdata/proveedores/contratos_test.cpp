// Supplier contracts: Grabar's checks in their order, the notice reminder the agenda keeps for each
// contract (written, moved, left alone, removed) with keys no other writer of the agenda takes, the
// documents folder under the final codes, and the browser's filters, colours, chart and export.
#include <gtest/gtest.h>

#include <set>

#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QComboBox>
#include <QChartView>
#include <QLegend>
#include <QLegendMarker>
#include <QHeaderView>
#include <QPieSeries>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "core/base/defines.h"
#include "core/base/instalacion.h"
#include "core/arranque/uMain.h"
#include "core/ventanas/edicion.h"
#include "core/ventanas/uBuscar.h"
#include "core/ventanas/uEliminar.h"
#include "masterdata/proveedores/contratos.h"
#include "masterdata/comun/documentos.h"
#include "masterdata/comun/editores.h"
#include "masterdata/proveedores/uContratos.h"
#include "core/ventanas/rejilla.h"
#include "masterdata/comun/sectores.h"
#include "masterdata/proveedores/uListadoContratos.h"
#include "masterdata/prueba_maestros.h"
#include "support/modal.h"
#include "support_db/zip_prueba.h"
#include "ui/dateedit.h"
#include "ui/dbgrid.h"

namespace {


// The first four rows leave everything after the tested field blank too, so the answer shows which
// check comes first as well as that the check exists. A title of three spaces counts as missing.
TEST(CompruebaContrato, CadaFaltaEnSuOrdenConSuCampo)
{
    const QDateTime dia(QDate(2025, 3, 1), QTime(0, 0));
    // 30 December 1899 is day zero of a Delphi TDateTime, so adding 99 gives 8 April 1900. The
    // date is valid for Qt, yet the check must refuse it as it refuses a null one.
    const QDateTime dia99 = QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addDays(99);    // before day 100: empty
    const TDatosContrato completo{103, 2, 1, QStringLiteral("ASCENSOR"), dia, dia.addDays(360)};
    const struct
    {
        TDatosContrato datos;
        const char *campo;    // nullptr: accepted
        const char *texto;
    } casos[] = {
        {{}, "CODINMUEBLE", "Debe indicar el inmueble"},                      // everything missing: the unit first
        {{103, 0, 0, {}, {}, {}}, "CODPROVEEDOR", "Debe indicar el proveedor"},
        {{103, 2, 0, {}, {}, {}}, "CODTIPO_SERVICIO", "Debe indicar el tipo de servicio"},
        {{103, 2, 1, QStringLiteral("   "), {}, {}}, "TITULO", "Debe indicar la descripción del contrato"},
        {{103, 2, 1, QStringLiteral("X"), {}, dia}, "FECHA_ALTA", "Debe indicar la fecha de alta"},
        {{103, 2, 1, QStringLiteral("X"), dia99, dia}, "FECHA_ALTA", "Debe indicar la fecha de alta"},
        {{103, 2, 1, QStringLiteral("X"), dia, {}}, "FECHA_VENCIMIENTO", "Debe indicar la fecha de vencimiento"},
        {completo, nullptr, nullptr},
    };
    for (const auto &c : casos) {
        const auto rechazo = CompruebaContrato(c.datos);
        if (!c.campo) {
            EXPECT_FALSE(rechazo);
            continue;
        }
        // Has to be fatal: the two lines below dereference the result.
        ASSERT_TRUE(rechazo) << c.texto;
        EXPECT_EQ(rechazo->campo, QString::fromLatin1(c.campo));
        EXPECT_EQ(rechazo->texto, QString::fromUtf8(c.texto));
    }
}

TEST(FechasContrato, AltaHoyVencimientoA360DiasPreavisoTreintaAntes)
{
    // A leap day as start tells the two readings apart: 365 days on would be 28 February 2025, and
    // 360 days end five days sooner, on the 23rd.
    const auto [alta, vencimiento] = FechasNuevoContrato(QDate(2024, 2, 29));
    EXPECT_EQ(alta, QDate(2024, 2, 29));
    EXPECT_EQ(vencimiento, QDate(2025, 2, 23)) << "360 days, not a year";
    // Ten days back from 10 March is 28 February, and twenty more give the 8th.
    EXPECT_EQ(PreAvisoPropuesto(QDate(2025, 3, 10)), QDate(2025, 2, 8));
}

// Fixture for the tests that open real windows on the test database. The windows read the
// documents folder, the current building and the current user from globals, so the fixture sets
// all three for a test and puts the old values back afterwards.
class ContratosTest : public PruebaVentanas
{
protected:
    // The initialiser list copies the globals before the body overwrites them; moving these copies
    // into the body after the assignments would lose the old values.
    ContratosTest() : rutaAnterior_(RutaDocumentos), fincaAnterior_(FincaActual), usuarioAnterior_(UsuarioActual)
    {
        RegistraEditoresMaestros();
        // Each test gets a fresh, empty folder, which lets the documents test state the exact list
        // of folders found after a save.
        RutaDocumentos = documentos.path();
        FincaActual = QStringLiteral("1234");
        UsuarioActual = QStringLiteral("ANA");
    }
    ~ContratosTest() override
    {
        // The destructor body runs before the members are destroyed, so the global already points
        // back to the old path when QTemporaryDir removes its folder.
        RutaDocumentos = rutaAnterior_;
        FincaActual = fincaAnterior_;
        UsuarioActual = usuarioAnterior_;
    }
    // The reminders of a contract: "ID|INICIO|REMINDERDATE|CODUSUARIO|CAPTION|MENSAGE" each.
    QStringList Avisos(int contrato)
    {
        db::Dataset q(dm->datos, dm->transacion);
        // Three more values follow the message in each line: reminderminutes, state and
        // labelcolor. Callers split the line at '|', so the caption and the message must not
        // contain that character.
        q.SetSQL("select id, inicio, reminderdate, codusuario, caption, mensage, reminderminutes, state, labelcolor"
                 " from agendax where cod_contrato = :C order by id");
        q.ParamByName("C") = contrato;
        q.Open();
        QStringList filas;
        // Only the user code is trimmed; caption and message keep their trailing spaces, and the
        // expected texts depend on that. The colour is printed with format 'f' and no decimals
        // because the default format would turn 536870912 into 5.36871e+08.
        for (; !q.Eof(); q.Next())
            filas << QStringList{q.Fields(0).AsString(), q.Fields(1).AsDateTime().toString("yyyy-MM-dd hh:mm"),
                                 q.Fields(2).AsDateTime().toString("yyyy-MM-dd hh:mm"), q.Fields(3).AsString().trimmed(),
                                 q.Fields(4).AsString(), q.Fields(5).AsString(), q.Fields(6).AsString(),
                                 q.Fields(7).AsString(), QString::number(q.Fields(8).AsFloat(), 'f', 0)}
                         .join('|');
        return filas;
    }
    // Fills a new contract of building 1234 and saves it; its code.
    int GrabaNuevo(const QDate &preAviso)
    {
        // Code 0 opens the window on a new record already in insert state, so the fields can be
        // assigned without calling Edit. The start date is left as the window proposes it.
        TfrmContratos frm(1234, 0);
        auto &q = *frm.qryDatos;
        q.FieldByName("CODINMUEBLE") = 201;
        q.FieldByName("CODPROVEEDOR") = 2;
        q.FieldByName("CODTIPO_SERVICIO") = 1;
        q.FieldByName("TITULO") = "REVISION DEL ASCENSOR";
        q.FieldByName("FECHA_VENCIMIENTO") = QDateTime(QDate(2030, 6, 30), QTime(17, 45));
        // An invalid date, such as the {} or QDate() some tests pass, leaves the notice date
        // unset, and the contract is then saved without a reminder.
        if (preAviso.isValid())
            q.FieldByName("FECHA_PRE_AVISO") = preAviso.startOfDay();
        // The scripted answer must be in place before the save, so that a message raised inside
        // bPostClick is answered and does not wait for a user.
        GuionMensajes guion({kSi});
        // EXPECT and not ASSERT: gtest's fatal checks return without a value and do not compile in
        // a function that returns int.
        EXPECT_TRUE(frm.bPostClick());
        return frm.Codigo();
    }
    // Reopens a saved contract, changes its notice date and saves it through the same button code
    // as a user would. A fatal failure here leaves only this helper, and the calling test goes on.
    void CambiaPreAviso(int codigo, const QDate &preAviso)
    {
        TfrmContratos frm(1234, codigo);
        ASSERT_FALSE(frm.qryDatos->IsEmpty());
        // An existing contract opens in browse state, unlike a new one, so the record is put in
        // edit before a field is assigned.
        frm.qryDatos->Edit();
        frm.qryDatos->FieldByName("FECHA_PRE_AVISO") = preAviso.startOfDay();
        GuionMensajes guion({kSi});
        EXPECT_TRUE(frm.bPostClick());
    }
    QTemporaryDir documentos;

private:
    QString rutaAnterior_, fincaAnterior_, usuarioAnterior_;
};

TEST_F(ContratosTest, GrabarCompruebaEnOrdenYNoGrabaHastaQueTodoEsta)
{
    TfrmContratos frm(1234, 0);
    frm.show();
    auto &q = *frm.qryDatos;
    EXPECT_EQ(frm.windowTitle(), "Gestión de contratos ( Plaza de España 1 )");
    EXPECT_EQ(q.FieldByName("FECHA_ALTA").AsDateTime().date(), QDate::currentDate());
    EXPECT_EQ(q.FieldByName("FECHA_VENCIMIENTO").AsDateTime().date(), QDate::currentDate().addDays(360));
    // The window proposes both dates for a new contract. Clearing the start date lets the fifth
    // refusal below be reached; the due date stays filled, so no sixth one follows.
    q.FieldByName("FECHA_ALTA").Clear();
    const struct
    {
        const char *columna;
        QVariant valor;
        const char *mensaje;    // shown before the value is set
    } pasos[] = {
        {"CODINMUEBLE", 103, "Debe indicar el inmueble"},
        {"CODPROVEEDOR", 3, "Debe indicar el proveedor"},
        {"CODTIPO_SERVICIO", 2, "Debe indicar el tipo de servicio"},
        {"TITULO", "LIMPIEZA", "Debe indicar la descripción del contrato"},
        {"FECHA_ALTA", QDateTime(QDate(2025, 1, 2), QTime(11, 30)), "Debe indicar la fecha de alta"},
    };
    // Each turn saves first and fills the column afterwards, so a message belongs to the record
    // with only the earlier columns filled. Swapping the two would shift every expected message by
    // one.
    for (const auto &p : pasos) {
        // A new script for each turn makes the count of one cover this save alone.
        GuionMensajes guion({kOk});
        EXPECT_FALSE(frm.bPostClick());
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, QString::fromUtf8(p.mensaje));
        EXPECT_EQ(guion.Mostrados()[0].tipo, kAtencion) << "attention, not error";
        EXPECT_TRUE(Editando(q)) << "a refused contract stays in edit";
        q.FieldByName(p.columna) = p.valor;
    }
    // The code is read from the record while it is still unsaved; a count of 0 for it shows that
    // none of the five refused saves wrote the row.
    const int codigo = q.FieldByName("CODIGO").AsInteger();
    EXPECT_EQ(TextoDe("select count(*) from contratos where codigo = :CLAVE", codigo), "0");
    GuionMensajes guion({kSi});
    EXPECT_TRUE(frm.bPostClick());
    EXPECT_FALSE(frm.isVisible()) << "the window closes after Grabar";
    // Stored without the time of day.
    EXPECT_EQ(TextoDe("select extract(hour from fecha_alta) from contratos where codigo = :CLAVE", codigo), "0");
    // The due date was filled, yet no notice date came from it: the proposal is made on leaving
    // the due date box, which this test does not do, and saving adds none.
    EXPECT_EQ(Avisos(codigo), QStringList()) << "no notice date, no reminder";
}

TEST_F(ContratosTest, SalirDelVencimientoProponePreavisoSoloSiEstaVacio)
{
    TfrmContratos frm(1234, 0);
    auto &q = *frm.qryDatos;
    q.FieldByName("FECHA_VENCIMIENTO") = QDate(2026, 5, 31).startOfDay();
    // Called directly because the date was set in the dataset and no focus moves between boxes.
    // Thirty days before 31 May is 1 May.
    frm.FechaVencimientoExit();
    EXPECT_EQ(q.FieldByName("FECHA_PRE_AVISO").AsDateTime().date(), QDate(2026, 5, 1));
    q.FieldByName("FECHA_PRE_AVISO") = QDate(2026, 1, 15).startOfDay();
    // From this due date the proposal would be 1 May 2027, so finding 15 January 2026 afterwards
    // shows that the filled date was not replaced.
    q.FieldByName("FECHA_VENCIMIENTO") = QDate(2027, 5, 31).startOfDay();
    frm.FechaVencimientoExit();
    EXPECT_EQ(q.FieldByName("FECHA_PRE_AVISO").AsDateTime().date(), QDate(2026, 1, 15)) << "a typed notice date stays";
    // The record was never saved; cancelling drops the pending insert before the window is
    // destroyed.
    q.Cancel();
}

TEST_F(ContratosTest, ElAvisoSeCreaSeMueveSeRespetaYSeVaConElContrato)
{
    // One contract goes through the reminder's whole life: created with the save, moved by a new
    // date, left alone by the same date, and removed with the contract. Each stage relies on the
    // row left by the one before.
    const int codigo = GrabaNuevo(QDate(2030, 5, 31));
    ASSERT_GT(codigo, 5) << "the sample contracts keep their codes";
    const QStringList creado = Avisos(codigo);
    ASSERT_EQ(creado.size(), 1);
    const QStringList partes = creado[0].split('|');
    // The key is cut off because its value is not fixed. The rest follows the order of Avisos:
    // start at 09:36 on the notice day, reminder date at midnight, current user, caption with its
    // trailing space, and the contract title as message.
    EXPECT_EQ(partes.mid(1).join('|').toStdString(),
              "2030-05-31 09:36|2030-05-31 00:00|ANA|Contrato a punto de vencer, finca : Plaza de España 1 ( PZ DE ESPAÑA 1 3 A ) "
              "|REVISION DEL ASCENSOR|15|2|536870912");
    const QString id = partes[0];
    EXPECT_FALSE(QStringList({"1", "2", "3"}).contains(id)) << "the sample reminders keep their keys";

    // Another notice date moves the same row.
    CambiaPreAviso(codigo, QDate(2030, 4, 30));
    QStringList movido = Avisos(codigo);
    ASSERT_EQ(movido.size(), 1);
    // The line still begins with the first key, so the row was updated; deleting and inserting
    // again would give the right dates under another key.
    EXPECT_TRUE(movido[0].startsWith(id + "|2030-04-30 09:36|2030-04-30 00:00|"));

    // The same notice date leaves it as it is, with what the user changed in the agenda.
    entorno.Ejecuta(QString("update agendax set mensage = 'LLAMAR ANTES' where id = %1").arg(id));
    // The save runs again with an unchanged date. Rewriting the reminder would put the contract
    // title back over the text set by hand, which the next check would catch.
    CambiaPreAviso(codigo, QDate(2030, 4, 30));
    EXPECT_TRUE(Avisos(codigo)[0].contains("|LLAMAR ANTES|"));

    // The browser's delete takes the reminder with the contract.
    TfrmListadoContratos listado;
    // The delete button acts on the current row, so the list must stand on the new contract first.
    ASSERT_TRUE(listado.qryContratos->Locate("CODIGO", codigo));
    {
        // Answering No must leave both rows in place; the reminder is counted right after this
        // block, before the second click answers Yes.
        GuionMensajes guion({kNo});
        listado.bEliminarClick();
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, "¿Está seguro de eliminar el contrato actual? ");
    }
    EXPECT_EQ(Avisos(codigo).size(), 1);
    {
        GuionMensajes guion({kSi});
        listado.bEliminarClick();
    }
    EXPECT_EQ(TextoDe("select count(*) from contratos where codigo = :CLAVE", codigo), "0");
    EXPECT_FALSE(listado.qryContratos->Locate("CODIGO", codigo)) << "the row leaves the list";
    EXPECT_EQ(Avisos(codigo), QStringList());
}

TEST_F(ContratosTest, LasClavesDeLaAgendaNoSeRepitenEntreQuienesLaEscriben)
{
    // A row loaded with an explicit key just ahead of the series, and the agenda's own procedure.
    const int siguiente = entorno.Entero("select max(id) + 1 from agendax");
    // With a highest id of 3, for example, this takes 4 without going through the key series, so a
    // writer that just hands out the next number of the series would run into it.
    entorno.Ejecuta(QString("insert into agendax (id, caption, codusuario) values (%1, 'CITA', 'ANA')").arg(siguiente));
    // The set collects one key per writer: the explicit row, a value from codagenda, the reminders
    // of two saved contracts and a value from spcodagenda. A repeated key would be stored once,
    // and the size would fall below five.
    std::set<int> claves{siguiente, entorno.Entero("select codigo from codagenda")};
    for (const QDate &d : {QDate(2031, 1, 1), QDate(2031, 2, 1)}) {
        const QStringList avisos = Avisos(GrabaNuevo(d));
        ASSERT_EQ(avisos.size(), 1);
        claves.insert(avisos[0].section('|', 0, 0).toInt());
    }
    claves.insert(entorno.Entero("select codigo from spcodagenda"));
    EXPECT_EQ(claves.size(), 5u);
    // The set holds only the keys gathered here; this query looks for duplicates among all rows of
    // the table, the sample ones included.
    EXPECT_EQ(entorno.Entero("select count(*) from (select id from agendax group by id having count(*) > 1)"), 0);
}

TEST_F(ContratosTest, LaCarpetaDeDocumentosLlevaLosCodigosFinales)
{
    const int codigo = GrabaNuevo({});
    // The codes are passed as contract and building, but the folder name puts the building first:
    // contract 12 of building 1234 gives 1234- followed by CodigoCarpeta(12).
    const QString carpeta = CarpetaDocumentos(TTipoDocumentos::ContratosProveedor, {codigo, 1234});
    EXPECT_TRUE(carpeta.endsWith(QString("/ARCHIVOS/CONTRATOS_PENDARIL/1234-%1").arg(CodigoCarpeta(codigo))));
    EXPECT_TRUE(QDir(carpeta).exists());
    // Nothing else was made under CONTRATOS_PENDARIL (no folder for a code before the save).
    EXPECT_EQ(QDir(CarpetaTipo(TTipoDocumentos::ContratosProveedor)).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(carpeta).fileName()});
}

TEST_F(ContratosTest, BorrarElContratoPideLaPalabraDeAcceso)
{
    TfrmContratos frm(1234, 3);
    frm.show();
    {   // A wrong word: nothing goes.
        // The first attempt types no word and leaves through the cancel button. The handler is
        // registered before the click because the modal dialog holds up btnDelete's Click until it
        // is closed.
        AlAbrirseModal([](QWidget *w) {
            auto *dialogo = static_cast<TfrmEliminar *>(w);
            dialogo->bCancelar->click();
        });
        frm.btnDelete->Click();
    }
    EXPECT_EQ(TextoDe("select count(*) from contratos where codigo = :CLAVE", 3), "1");
    {
        // Once the word is accepted, one question is still asked; the script answers it Yes, and
        // the count below checks that there was just that one.
        GuionMensajes guion({kSi});
        AlAbrirseModal([](QWidget *w) {
            auto *dialogo = static_cast<TfrmEliminar *>(w);
            // The word is taken from the installation settings, so the test does not depend on a
            // fixed text, and it is typed as key events, the way a user enters it.
            QTest::keyClicks(dialogo->edPalabra, Instalacion.palabraBorrado);
            dialogo->bAceptar->click();
        });
        frm.btnDelete->Click();
        EXPECT_EQ(guion.Mostrados().size(), 1u);
    }
    EXPECT_EQ(TextoDe("select count(*) from contratos where codigo = :CLAVE", 3), "0");
    EXPECT_EQ(Avisos(3), QStringList()) << "the sample reminder of contract 3 went with it";
}

// Adds four contracts to the five of the sample data, picked for the edges of the filters: due
// yesterday, due today, a policy with special characters, and two buildings where one name begins
// the other.
class ListadoContratosTest : public ContratosTest
{
protected:
    ListadoContratosTest()
    {
        // The second building gets the same name plus "NA", 47 characters, so a comparison by
        // prefix finds both and an exact one only the first.
        const QString nombre45 = QString("EDIFICIO DE OFICINAS DEL PASEO DE LA CASTELLA");    // 45 characters
        entorno.Ejecuta("insert into alq_fincas (codigo, nombre_finca, activa) values (9001, '" + nombre45 + "', 'S')");
        entorno.Ejecuta("insert into alq_fincas (codigo, nombre_finca, activa) values (9002, '" + nombre45 + "NA', 'S')");
        entorno.Ejecuta("insert into alq_inmuebles (codigo, codfinca, dirnum) values (9101, 9001, '1')");
        entorno.Ejecuta("insert into alq_inmuebles (codigo, codfinca, dirnum) values (9102, 9002, '2')");
        // The due dates around today are computed at run time, so contracts 20 and 21 stay on
        // either side of the expiry limit whatever day the tests run.
        const QDate hoy = QDate::currentDate();
        // A null policy is written as SQL null, not as an empty text. Quotes are doubled for the
        // literal: O'B%1 is sent as 'O''B%1'.
        const auto inserta = [this](int codigo, int finca, int inmueble, int proveedor, const QString &poliza, const QDate &vence) {
            // The policy is spliced after the numbers: its own "%1" must not be taken for a placeholder.
            entorno.Ejecuta(QString("insert into contratos (codigo, codfinca, codinmueble, codproveedor, codtipo_servicio, titulo,"
                                    " numero_poliza, fecha_alta, fecha_vencimiento) values (%1, %2, %3, %4, 1, 'T', ")
                                .arg(codigo).arg(finca).arg(inmueble).arg(proveedor) +
                            (poliza.isNull() ? QString("null") : "'" + QString(poliza).replace("'", "''") + "'") +
                            ", '2020-01-01', '" + vence.toString("yyyy-MM-dd") + "')");
        };
        inserta(20, 1234, 202, 1, "O'B%1", hoy.addDays(-1));    // due yesterday, a policy with a quote and a %
        inserta(21, 1234, 203, 1, {}, hoy);                       // due today
        inserta(22, 9001, 9101, 3, {}, QDate(2098, 1, 1));
        inserta(23, 9002, 9102, 3, {}, QDate(2098, 1, 2));
        // The base constructor has just set building 1234, and a new browser starts on the current
        // building. Clearing it makes the browser list all nine contracts.
        FincaActual.clear();
    }
    // Returns the codes in the order of the list, so comparing them also checks the sorting. Rows
    // are read by position, without stepping the dataset through them.
    static QList<int> Codigos(TfrmListadoContratos &l)
    {
        QList<int> codigos;
        db::Dataset &q = *l.qryContratos;
        const int columna = q.FieldByName("CODIGO").Index();
        for (int fila = 0; fila < q.RecordCount(); ++fila)
            codigos << q.RowValue(fila, columna).toInt();
        return codigos;
    }
};

TEST_F(ListadoContratosTest, LosFiltrosSeleccionanLoQueDicenYSoloComoValores)
{
    const QString nombre45 = "EDIFICIO DE OFICINAS DEL PASEO DE LA CASTELLA";
    // Codes 1 to 5 are sample contracts and 20 to 23 come from the fixture. Equal bounds must
    // match the name exactly and give only 22, while the upper bound alone also admits the longer
    // name and gives 22 and 23.
    const struct
    {
        const char *porque;
        TFiltroContratos filtro;
        QList<int> codigos;    // by due date, earliest first
    } casos[] = {
        {"nothing chosen: all", {}, {1, 2, 20, 21, 22, 23, 4, 3, 5}},
        {"one building of 45 characters as both bounds", {.desdeFinca = nombre45, .hastaFinca = nombre45}, {22}},
        {"an upper bound takes in the names it begins", {.hastaFinca = nombre45}, {22, 23}},
        {"one supplier as both bounds", {.desdeProveedor = "LIMPIEZAS SOL", .hastaProveedor = "LIMPIEZAS SOL"}, {2, 22, 23, 5}},
        {"a service type", {.tipoServicio = "LIMPIEZA PORTAL"}, {2, 4, 5}},
        {"expired: yesterday and today", {.tipoServicio = "Todas", .estado = TEstadoContrato::Vencidos}, {1, 2, 20, 21}},
        {"in force", {.estado = TEstadoContrato::EnVigor}, {22, 23, 4, 3, 5}},
        {"a policy with a quote and a %", {.poliza = "  O'B%1 "}, {20}},
        {"a % alone is no wildcard", {.poliza = "%"}, {}},
        {"a quote in a bound is text", {.desdeFinca = "PLAZA' OR '1'='1", .hastaFinca = "PLAZA' OR '1'='1"}, {}},
        {"due on or before a day includes that day", {.vencimientoAntes = QDate(2099, 1, 5)},
         {1, 2, 20, 21, 22, 23, 4}},
    };
    TfrmListadoContratos listado;
    for (const auto &c : casos) {
        // The filter goes straight to the query, without the boxes, and each case replaces the
        // result of the one before. Contract 21, due today, counts as expired here although the
        // grid does not paint it red.
        AbreConsultaContratos(*listado.qryContratos, c.filtro, QDateTime::currentDateTime());
        EXPECT_EQ(Codigos(listado), c.codigos) << c.porque;
    }
}

TEST_F(ListadoContratosTest, LasCajasLleganAlFiltroYLimpiarLasVacia)
{
    TfrmListadoContratos listado;
    // The service list has to be filled before a service is chosen by its text; "Todas" is its
    // first entry and stands for no filter.
    listado.RellenaServicios();
    EXPECT_EQ(listado.cbTipoServicio->itemText(0), "Todas");
    listado.cbTipoServicio->setCurrentText("MANTENIMIENTO ASCENSOR");
    listado.cbEstado->setCurrentText("En Vigor");
    listado.edVencimiento->setText("05/01/2099");
    // All three boxes are needed for the result: the state drops 20 and 21, the service drops 4
    // and 5, and the due date drops 3. A box that did not reach the filter would leave an extra
    // row.
    listado.Consulta();
    EXPECT_EQ(Codigos(listado), (QList<int>{22, 23}));
    // Clearing also runs the query again, as no call to Consulta follows: the full nine contracts
    // are back.
    listado.bLimpiarClick();
    EXPECT_EQ(listado.cbTipoServicio->currentText(), "Todas");
    EXPECT_EQ(Codigos(listado).size(), 9);
}

TEST_F(ListadoContratosTest, SoloLoVencidoAntesDeHoySeVeEnRojo)
{
    TfrmListadoContratos listado;
    listado.show();
    ui::GridModel *modelo = listado.grContratos->Model();
    const QList<int> codigos = Codigos(listado);
    // Finds the row by the contract's place in the list of codes read above, so the query must not
    // be run again between that reading and these checks.
    const auto color = [&](int codigo, int rol) {
        return modelo->data(modelo->index(codigos.indexOf(codigo), 0), rol).value<QColor>();
    };
    // The current row has a background of its own. Standing on contract 3 lets the ordinary
    // background of contract 20 be read first; the last check moves onto 20 to see the other one.
    ASSERT_TRUE(listado.qryContratos->Locate("CODIGO", 3));
    EXPECT_EQ(color(20, Qt::ForegroundRole), QColor(Qt::red));
    EXPECT_EQ(color(20, Qt::BackgroundRole), QColor(0xD9, 0xEA, 0xF7));
    EXPECT_EQ(color(1, Qt::ForegroundRole), QColor(Qt::red));
    EXPECT_NE(color(21, Qt::ForegroundRole), QColor(Qt::red)) << "due today is not yet drawn as expired";
    EXPECT_NE(color(3, Qt::ForegroundRole), QColor(Qt::red));
    ASSERT_TRUE(listado.qryContratos->Locate("CODIGO", 20));
    EXPECT_EQ(color(20, Qt::BackgroundRole), QColor(0xCC, 0xD8, 0xF7)) << "the current row's own shade";
}

TEST_F(ListadoContratosTest, LaDescripcionSeLeeBajoLaFilaDeSuContrato)
{
    TfrmListadoContratos listado;
    // The title is drawn by the grid's item delegate; the cast gives null if another delegate is
    // installed.
    auto *vista = qobject_cast<TVistaPrevia *>(listado.grContratos->View()->itemDelegate());
    ASSERT_TRUE(vista);
    ASSERT_TRUE(listado.qryContratos->Locate("CODIGO", 3));
    const int fila = listado.qryContratos->CurrentRow();
    EXPECT_EQ(vista->Texto(fila), listado.qryContratos->FieldByName("TITULO").AsString().trimmed());
    EXPECT_FALSE(vista->Texto(fila).isEmpty());
    // The title must be the one hidden column: it is shown under the row, and a visible column
    // would repeat it. The loop checks both directions, that TITULO is hidden and that the other
    // columns are not.
    const auto &columnas = listado.grContratos->Model()->columns;
    for (size_t c = 0; c < columnas.size(); ++c)
        EXPECT_EQ(listado.grContratos->View()->isColumnHidden(int(c)), columnas[c].field == "TITULO") << columnas[c].field.toStdString();
    EXPECT_GE(listado.grContratos->View()->verticalHeader()->defaultSectionSize(),
              2 * listado.grContratos->View()->fontMetrics().height())
        << "room for the line under the cells";
}

TEST_F(ListadoContratosTest, ElGraficoCuentaLosContratosDeCadaProveedorConElFiltro)
{
    TfrmListadoContratos listado;
    // Reads the slices anew at each call, since running the query changes the chart. The values
    // add up to the contracts listed: 2 + 3 + 4 = 9 with no filter.
    const auto sectores = [&] {
        QStringList s;
        for (QPieSlice *p : listado.Sectores->slices())
            s << p->label() + "=" + QString::number(p->value());
        return s;
    };
    EXPECT_EQ(sectores(), (QStringList{"ASCENSORES NORTE=2", "FONTANERÍA RÁPIDA=3", "LIMPIEZAS SOL=4"}));
    listado.cbEstado->setCurrentText("Vencidos");
    listado.Consulta();
    // The four expired contracts are 1, 2, 20 and 21. The fixture gave 20 and 21 to the same
    // supplier, hence its count of two.
    EXPECT_EQ(sectores(), (QStringList{"ASCENSORES NORTE=1", "FONTANERÍA RÁPIDA=2", "LIMPIEZAS SOL=1"}));
    // Each sector's count stands beside its name in the legend.
    QStringList leyenda;
    for (QLegendMarker *m : listado.Grafico->chart()->legend()->markers(listado.Sectores))
        leyenda << m->label();
    EXPECT_EQ(leyenda, (QStringList{"ASCENSORES NORTE (1)", "FONTANERÍA RÁPIDA (2)", "LIMPIEZAS SOL (1)"}));
}

// The browser is a child window of the main window, one at a time: a new one starts on the building
// last chosen; asked for again, the open one comes forward as the user left it.
TEST_F(ListadoContratosTest, ElNavegadorEsUnaVentanaHijaQueSeReutiliza)
{
    // The main window must exist before the browser is asked for, because the browser opens inside
    // its MDI area.
    TMain principal;
    principal.show();
    const auto navegadores = [&] {
        QList<TfrmListadoContratos *> abiertos;
        for (QMdiSubWindow *marco : principal.mdiArea->subWindowList())
            if (auto *l = qobject_cast<TfrmListadoContratos *>(marco->widget()))
                abiertos << l;
        return abiertos;
    };
    FincaActual = "9001";
    AbreListadoContratos();
    ASSERT_EQ(navegadores().size(), 1);
    TfrmListadoContratos *listado = navegadores()[0];
    EXPECT_EQ(listado->objectName(), "frmListadoContratos");
    EXPECT_EQ(listado->edHastaFinca->text(), "EDIFICIO DE OFICINAS DEL PASEO DE LA CASTELLA");
    // Contract 23 is absent although its building's name begins with this one, so the starting
    // building is applied as both bounds.
    EXPECT_EQ(Codigos(*listado), QList<int>{22});
    EXPECT_TRUE(principal.mdiArea->activeSubWindow()->isMaximized());

    // Changes a box without running the query, and then the current building. A new browser would
    // list 23, and a fresh query with this policy would list nothing, so finding 22 shows that the
    // open window was only brought forward.
    listado->edPoliza->setText("NINGUNA");
    FincaActual = "9002";
    AbreListadoContratos();
    ASSERT_EQ(navegadores(), QList<TfrmListadoContratos *>{listado});
    EXPECT_EQ(principal.mdiArea->activeSubWindow()->widget(), listado);
    EXPECT_EQ(listado->edPoliza->text(), "NINGUNA") << "its boxes as they were";
    EXPECT_EQ(Codigos(*listado), QList<int>{22}) << "not read again";
    FincaActual.clear();
}

TEST_F(ListadoContratosTest, LaExportacionLlevaLasFilasDeLaRejilla)
{
    TfrmListadoContratos listado;
    // Leaves only contract 20 in the grid, so texts of the other suppliers must be missing from
    // the exported file.
    listado.edPoliza->setText("O'B%1");
    listado.Consulta();
    QTemporaryDir carpeta;
    const QString fichero = carpeta.filePath("contratos.xlsx");
    ASSERT_TRUE(listado.ExportaListado(fichero));
    // An xlsx file is a zip archive, and this part holds the texts of its cells, headings
    // included. Dates are not looked for here because a sheet usually stores them as numbers.
    const QString textos = pruebas::ParteZip(fichero, "xl/sharedStrings.xml");
    for (const char *t : {"Finca", "Fecha Vencimiento", "Plaza de España 1", "PZ DE ESPAÑA 1 3 B", "FONTANERÍA RÁPIDA"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t;
    EXPECT_FALSE(textos.contains("ASCENSORES NORTE")) << "only the rows listed";
}

} // namespace

// The buttons beside the supplier and the service open their registers; what was added there is
// offered at once.
TEST_F(ContratosTest, LosBotonesDeProveedorYServicioAbrenSuFicheroYReleenLaLista)
{
    const struct { const char *columna, *alta, *nombre; } casos[] = {
        {"CODPROVEEDOR", "INSERT INTO PROVEEDORES (CODIGO, NOMBRECOMERCIAL) VALUES (900, 'ASCENSORES NUEVOS')",
         "ASCENSORES NUEVOS"},
        {"CODTIPO_SERVICIO", "INSERT INTO PROVEEDORES_SERVICIOS (CODIGO, DESCRIPCION) VALUES (900, 'PINTURA')", "PINTURA"},
    };
    for (const auto &c : casos) {
        TfrmContratos frm(1234, 0);
        frm.show();
        auto *caja = frm.Ficha->EditorDe<QComboBox>(QLatin1String(c.columna));
        ASSERT_NE(caja, nullptr) << c.columna;
        // The name must be missing beforehand; otherwise finding it at the end would not show that
        // the list was read again.
        EXPECT_EQ(caja->findText(QLatin1String(c.nombre)), -1);
        QString abierta;
        // The row is inserted while the register is open, as if the user had added it there, and
        // the register is then closed. The click below returns only after that, so the captured
        // references are still alive.
        AlAbrirseModal([&](QWidget *w) {
            abierta = w->objectName();
            entorno.Ejecuta(QLatin1String(c.alta));
            w->close();
        });
        (std::string(c.columna) == "CODPROVEEDOR" ? frm.btnProveedor : frm.btnServicio)->click();
        EXPECT_FALSE(abierta.isEmpty()) << c.columna;
        EXPECT_NE(caja->findText(QLatin1String(c.nombre)), -1) << c.columna;
    }
}

namespace {

// Runs `accion` on the contract window once it is the modal window open (a picker may come first).
void AlAbrirseContrato(std::function<void(TfrmContratos &)> accion)
{
    // The action is copied into the handler, which runs after this function has returned. What the
    // callers capture by reference must live until the window has been opened and closed.
    AlAbrirse<TfrmContratos>([accion](TfrmContratos *w) { accion(*w); });
}

} // namespace

TEST_F(ContratosTest, NuevoContratoPideLaFincaYDevuelveElContratoGrabado)
{
    const QString nombre = TextoDe(QStringLiteral("SELECT NOMBRE_FINCA FROM ALQ_FINCAS WHERE CODIGO = 1234")).trimmed();
    for (const bool acepta : {false, true}) {
        SCOPED_TRACE(acepta ? "building chosen" : "search cancelled");
        FincaActual = QStringLiteral("1234");    // the picker opens on it
        bool abierta = false;
        int grabado = 0;
        // The search dialog comes first in both rounds: one button takes the building it opened
        // on, the other gives up.
        AlAbrirseModal([acepta](QWidget *w) {
            auto *d = qobject_cast<TTfrmBuscar *>(w);
            ASSERT_TRUE(d);
            (acepta ? d->FlatButton1 : d->FlatButton2)->click();
        });
        // With the search cancelled no contract window may open, so its handler is registered only
        // for the accepted round.
        if (acepta)
            AlAbrirseContrato([&](TfrmContratos &frm) {
                abierta = true;
                EXPECT_EQ(frm.qryDatos->State(), db::DatasetState::Insert) << "a new contract at once";
                EXPECT_EQ(frm.qryDatos->FieldByName("CODFINCA").AsInteger(), 1234);
                EXPECT_EQ(frm.windowTitle(), "Gestión de contratos ( " + nombre + " )");
                auto &q = *frm.qryDatos;
                // These four fields are enough to save: the window has already filled the building
                // and both dates.
                q.FieldByName("CODINMUEBLE") = 201;
                q.FieldByName("CODPROVEEDOR") = 2;
                q.FieldByName("CODTIPO_SERVICIO") = 1;
                q.FieldByName("TITULO") = "CONTRATO NUEVO";
                EXPECT_TRUE(frm.bPostClick());
                grabado = frm.Codigo();
                frm.close();
            });
        // A recognisable text shows whether NuevoContrato wrote to its output argument; after a
        // cancelled search it must still be there.
        QString codigo = QStringLiteral("sin tocar");
        GuionMensajes guion({kSi, kSi, kSi});
        NuevoContrato(codigo);
        EXPECT_EQ(abierta, acepta);
        if (!acepta) {
            EXPECT_EQ(codigo, "sin tocar");
            continue;
        }
        // A value above zero proves that the handler ran and saved; without it the comparisons
        // below would mean nothing.
        ASSERT_GT(grabado, 0);
        EXPECT_EQ(codigo, QString::number(grabado));
        EXPECT_EQ(FincaActual, "1234");
        EXPECT_EQ(TextoDe(QStringLiteral("SELECT TITULO FROM CONTRATOS WHERE CODIGO = :CLAVE AND CODFINCA = 1234"), grabado),
                  "CONTRATO NUEVO");
    }
}

TEST_F(ContratosTest, AbreContratoMuestraSoloEseContrato)
{
    const int primero = GrabaNuevo(QDate());
    const int segundo = GrabaNuevo(QDate());
    ASSERT_NE(primero, segundo);
    // Opening two contracts of the same building in turn shows that the code decides which one
    // appears, not the building or the last one saved.
    for (const int codigo : {primero, segundo}) {
        bool abierta = false;
        AlAbrirseContrato([&](TfrmContratos &frm) {
            abierta = true;
            EXPECT_EQ(frm.qryDatos->State(), db::DatasetState::Browse);
            EXPECT_EQ(frm.qryDatos->RecordCount(), 1);
            EXPECT_EQ(frm.Codigo(), codigo);
            EXPECT_TRUE(frm.windowTitle().startsWith("Gestión de contratos ( "));
            frm.close();
        });
        GuionMensajes guion({kSi});
        AbreContrato(codigo, 1234);
        // The checks above sit inside the handler, so if no window opened they would be skipped
        // silently; this flag turns that into a failure.
        EXPECT_TRUE(abierta) << codigo;
    }
}
