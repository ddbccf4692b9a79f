// Units: Grabar's checks in their order, the next review, the quota CALCULACUOTA works out, a new
// unit's defaults and final key, its documents folder, the tenant and payer rules, the concepts
// grid, the list as a spreadsheet, the boxes' limits, F10 in the last invoice and the delete guard.
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include "core/base/instalacion.h"
#include "core/comun/importes.h"
#include "core/informes/hojaRejilla.h"
#include "core/ventanas/edicion.h"
#include "core/ventanas/paginaLista.h"
#include "core/ventanas/rejilla.h"
#include "core/ventanas/uEliminar.h"
#include "masterdata/inmuebles/celdasConceptos.h"
#include "masterdata/comun/documentos.h"
#include "masterdata/comun/editores.h"
#include "masterdata/comun/listados.h"
#include "masterdata/catalogos/eligeMunicipio.h"
#include "masterdata/inmuebles/inmuebles.h"
#include "masterdata/comun/uDocumentos.h"
#include "masterdata/fincas/uFincas.h"
#include "masterdata/inquilinos/uInquilinos.h"
#include "masterdata/propietarios/uPropietarios.h"
#include "masterdata/inmuebles/uInmuebles.h"
#include "masterdata/prueba_maestros.h"
#include "support/escritorio_prueba.h"
#include "support/modal.h"
#include "support/servicios_prueba.h"
#include "sys/rounding.h"
#include "support_db/zip_prueba.h"
#include "ui/dbcontrols.h"

namespace {


// Midnight of the given day. Comparing a date field with this also proves that the field carries
// no time part.
QDateTime Dia(int anyo, int mes, int dia) { return QDateTime(QDate(anyo, mes, dia), QTime(0, 0)); }

// A row that spoils two fields pins the order of the checks, because the expected field is the one
// that must be reported first. With both DIR and POB empty, for example, the answer has to be DIR.
// A null text with an empty field name stands for a record that must be accepted.
TEST(CompruebaInmueble, DireccionYDespuesElContratoSoloConInquilino)
{
    const QDateTime inicio = Dia(2024, 3, 1);
    const TDatosInmueble bien{"CL", "MAYOR", "12", "ALCALA", "MADRID", "PÉREZ, LUIS", "PÉREZ, LUIS", inicio, Dia(2025, 2, 28)};
    // Works on a copy of the good record, so a change made for one row never reaches another and a
    // row differs from the valid case just by what its lambda sets.
    const auto con = [&](auto cambio) {
        TDatosInmueble d = bien;
        cambio(d);
        return d;
    };
    // With a tenant the contract is checked as well: payer, then start, then end, then the order
    // of the two dates. Without one those fields may be empty. The last two rows fix the
    // comparison at whole days: an end one day before the start is refused, while 20:00 to 08:00
    // of the same day passes.
    const struct { TDatosInmueble datos; const char *texto; const char *campo; const char *porque; } casos[] = {
        {bien, nullptr, "", "everything given"},
        {con([](TDatosInmueble &d) { d.dirsigla = " "; d.dir = ""; }), "Debe indicar la sigla de la vía", "DIRSIGLA", "the sigla first, blanks are empty"},
        {con([](TDatosInmueble &d) { d.dir = ""; d.pob = ""; }), "Debe indicar el nombre de la vía", "DIR", "the street before the town"},
        {con([](TDatosInmueble &d) { d.dirnum = ""; }), "Debe indicar el número de la via", "DIRNUM", "the number"},
        {con([](TDatosInmueble &d) { d.pob = ""; d.provincia = ""; }), "Debe indicar el municipio", "POB", "the town before the province"},
        {con([](TDatosInmueble &d) { d.provincia = ""; }), "Debe indicar la provincia", "PROVINCIA", "the province"},
        {con([](TDatosInmueble &d) { d.inquilino = ""; d.pagador = ""; d.inicio = {}; d.vencimiento = Dia(1899, 12, 30); }),
         nullptr, "", "no tenant: no contract is checked"},
        {con([](TDatosInmueble &d) { d.provincia = ""; d.inquilino = ""; }), "Debe indicar la provincia", "PROVINCIA",
         "no tenant still needs the address"},
        {con([](TDatosInmueble &d) { d.pagador = " "; d.inicio = {}; }), "Debe indicar el nombre del Pagador", "CODPAGADOR",
         "the payer before the dates"},
        {con([](TDatosInmueble &d) { d.inicio = Dia(1900, 1, 5); d.vencimiento = {}; }),
         "Debe indicar la fecha de inicio del contrato", "FECHAINICIO", "a date before day 100 is empty"},
        {con([](TDatosInmueble &d) { d.vencimiento = {}; }), "Debe indicar la fecha de vencimiento del contrato", "FECHAVENCIMIENTO",
         "the end date"},
        {con([&](TDatosInmueble &d) { d.vencimiento = inicio.addDays(-1); }),
         "La fecha de inicio de contrato debe ser anterior a la fecha de vencimiento", "FECHAINICIO", "ends the day before it starts"},
        {con([&](TDatosInmueble &d) { d.vencimiento = QDateTime(inicio.date(), QTime(8, 0)); d.inicio = QDateTime(inicio.date(), QTime(20, 0)); }),
         nullptr, "", "the same day passes, whatever the time"},
    };
    for (const auto &c : casos) {
        // Names the row in failures raised inside the helper, whose own position in the source
        // would be the same for all rows.
        SCOPED_TRACE(c.porque);
        EsperaRechazo(CompruebaInmueble(c.datos), c.texto, c.campo);
    }
}

// The base date is the last review, or the contract's start when there is none, and the months are
// added to it as calendar months. From 31 January 2024 one month leads to 29 February, since that
// month has no 31st and the year is a leap year.
TEST(ProximaRevision, DesdeLaUltimaOElInicio)
{
    const struct { QDateTime ultima, inicio; int meses; QDateTime esperada; const char *porque; } casos[] = {
        {{}, Dia(2024, 3, 15), 12, Dia(2025, 3, 15), "no last review: from the start"},
        {Dia(1900, 1, 1), Dia(2024, 3, 15), 6, Dia(2024, 9, 15), "a last review before day 100 is none"},
        {Dia(2023, 5, 10), Dia(2020, 1, 1), 12, Dia(2024, 5, 10), "from the last review"},
        {Dia(2023, 5, 10), Dia(2020, 1, 1), 0, Dia(2023, 5, 10), "0 months: the last review itself"},
        {{}, Dia(2024, 1, 31), 1, Dia(2024, 2, 29), "the day clamped to a shorter month"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ProximaRevision(c.ultima, c.inicio, c.meses), c.esperada) << c.porque;
}

// A building of the tests' own (900) with two tenants and a unit, the rates and receipt concepts
// the cases name.
class ConUnidades : public PruebaVentanas
{
protected:
    // The building goes in before the tenants and the unit that refer to it by code 900. Its
    // owner, code 1, is not created here, so the test database must already hold it.
    ConUnidades()
    {
        // A new unit takes its address from this row, so the defaults checked in the insertion
        // test (ALAMEDA, 7, 41001, SEVILLA) must change together with it.
        Ejecuta("INSERT INTO ALQ_FINCAS (CODIGO, CODPROPIETARIO, DIRSIGLA, DIR, DIRNUM, POB, CP, PROVINCIA, NOMBRE_FINCA, ACTIVA) "
                "VALUES (900, 1, 'CL', 'ALAMEDA', '7', 'SEVILLA', '41001', 'SEVILLA', 'ALAMEDA 7', 'S')");
        Ejecuta("INSERT INTO ALQ_INQUILINOS (CODIGO, CODFINCA, APEYNOM) VALUES (9001, 900, 'BRAVO, ANA')");
        // The tenant with the higher code comes first by name, so a list ordered by name can be
        // told from one ordered by code.
        Ejecuta("INSERT INTO ALQ_INQUILINOS (CODIGO, CODFINCA, APEYNOM) VALUES (9002, 900, 'ALONSO, LUIS')");
        // Two different numbers identify a unit: CODIGO 9100 is its key in the whole table and
        // CODIGOINMUEBLE 4 its number inside the building. The tests that expect 5 as the next
        // number depend on this 4.
        Ejecuta("INSERT INTO ALQ_INMUEBLES (CODIGO, CODIGOINMUEBLE, CODFINCA, DIRSIGLA, DIR, DIRNUM, POB, PROVINCIA) "
                "VALUES (9100, 4, 900, 'CL', 'ALAMEDA', '7', 'SEVILLA', 'SEVILLA')");
        Ejecuta("INSERT INTO COMUN_IVA (CODIGO, PORCENTAJE) VALUES (91, 21)");
        Ejecuta("INSERT INTO COMUN_IRPF (CODIGO, PORCENTAJE) VALUES (91, 19)");
        Ejecuta("INSERT INTO CONCEPTOS_RECIBOS (CODIGO, DESCRIPCION, IPC) VALUES (9001, 'RENTA PRUEBA', 'Concepto ordinario')");
        Ejecuta("INSERT INTO CONCEPTOS_RECIBOS (CODIGO, DESCRIPCION, IPC) VALUES (9002, 'ATRASOS PRUEBA', 'Se genera recibo y se pone a 0')");
        // Shares its description with 9004 but not its IPC type. A lookup that went by the text
        // instead of the code could pick this row, and the grid test would notice.
        Ejecuta("INSERT INTO CONCEPTOS_RECIBOS (CODIGO, DESCRIPCION, IPC) VALUES (9003, 'AGUA PRUEBA', '')");
        Ejecuta("INSERT INTO CONCEPTOS_RECIBOS (CODIGO, DESCRIPCION, IPC) VALUES (9004, 'AGUA PRUEBA', 'Concepto ordinario')");
        // Commits the rows and leaves the transaction open for the statements the tests run next.
        dm->transacion.CommitRetaining();
    }
    static void Ejecuta(const char *sql) { db::ExecSql(dm->datos, dm->transacion, QString::fromUtf8(sql)); }
    // A concept of unit 9100: base, VAT and withholding rate codes, rounding flag.
    static void Concepto(int codigo, double base, int iva, int irpf, const char *redondear, int concepto = 9001)
    {
        db::Dataset q(dm->datos, dm->transacion);
        q.SetSQL(QStringLiteral("INSERT INTO ALQ_CONCEPTOS (CODIGO, CODINMUEBLE, CODCONCEPTO, DESCRIPCION, EUROIMPORTE, CODTIPOIVA, "
                                "CODTIPOIRPF, REDONDEAR, IPC) VALUES (:C, 9100, :CONCEPTO, 'RENTA PRUEBA', :B, :IVA, :IRPF, :R, :IPC)"));
        q.ParamByName("C") = codigo;
        q.ParamByName("CONCEPTO") = concepto;
        q.ParamByName("B") = base;
        q.ParamByName("IVA") = iva;
        q.ParamByName("IRPF") = irpf;
        q.ParamByName("R") = QString::fromUtf8(redondear);
        // Deliberately neither of the two types used in the concepts catalogue. The grid test
        // needs such a value to show that an unknown type survives being opened in the editor.
        q.ParamByName("IPC") = QStringLiteral("OTRO TIPO");
        q.ExecSQL();
    }
};

// The receipt is principal plus VAT minus withholding, with the parts rounded to cents before they
// are added. For 12.50 at 19 % withholding, 2.375 becomes 2.38 and the receipt 10.12.
TEST_F(ConUnidades, CalculaCuotaEnCentimosExactosLineaALinea)
{
    // IVA 1 and IRPF 1 are the 0 % rates; 91 are 21 % and 19 %.
    struct Linea { double base; int iva, irpf; const char *redondear; };
    // Amounts are expected in whole cents. In the row with the rounding flag, 82.64 at 21 % gives
    // 17.3544, so 17.35 of VAT and 99.99 in total; the flag lifts the receipt to 100.00 and leaves
    // principal and VAT alone, so there the parts no longer add up to the receipt.
    const struct { std::vector<Linea> lineas; qint64 recibo, principal, iva, irpf; const char *porque; } casos[] = {
        {{}, 0, 0, 0, 0, "no concepts: 0"},
        {{{650, 1, 1, "N"}}, 65000, 65000, 0, 0, "the rent alone"},
        {{{2.675, 1, 1, "N"}}, 268, 268, 0, 0, "2.675 is held as 2.67499...: still 2.68"},
        {{{2.50, 91, 1, "N"}}, 303, 250, 53, 0, "VAT 0.525 goes up to 0.53"},
        {{{12.50, 1, 91, "N"}}, 1012, 1250, 0, 238, "withholding 2.375 goes up to 2.38"},
        {{{100, 91, 91, "N"}}, 10200, 10000, 2100, 1900, "VAT and withholding"},
        {{{82.64, 91, 1, "S"}}, 10000, 8264, 1735, 0, "99.99 rounded to whole euros; the parts stay"},
        {{{82.64, 91, 1, "N"}}, 9999, 8264, 1735, 0, "the same without the flag"},
        {{{0.125, 1, 1, "N"}, {0.125, 1, 1, "N"}}, 26, 26, 0, 0, "each line rounded on its own: 0.13 twice"},
        {{{-10.005, 1, 1, "N"}}, -1001, -1001, 0, 0, "a negative half away from zero"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.porque);
        // The cases share unit 9100 and number their lines from 1, so the rows of the case before
        // have to go first.
        Ejecuta("DELETE FROM ALQ_CONCEPTOS WHERE CODINMUEBLE = 9100");
        int n = 0;
        for (const Linea &l : c.lineas) {
            ++n;
            // A concept of its own for each line, 9001 and then 9002, since the grid does not let
            // a unit have the same concept twice. A case with more lines needs as many concepts in
            // the catalogue.
            Concepto(n, l.base, l.iva, l.irpf, l.redondear, 9000 + n);
        }
        // One call both returns the quota and stores the receipt in the unit, so the returned
        // amounts and the table are checked.
        const TCuota cuota = CalculaCuotaInmueble(9100);
        EXPECT_EQ(Centimos(cuota.recibo), c.recibo);
        EXPECT_EQ(Centimos(cuota.principal), c.principal);
        EXPECT_EQ(Centimos(cuota.iva), c.iva);
        EXPECT_EQ(Centimos(cuota.irpf), c.irpf);
        // An exact comparison of doubles on purpose. Adding 0.1 and 0.2 as doubles does not give
        // the double nearest to 0.3, and such a residue would pass the checks in cents above but
        // fail here.
        EXPECT_EQ(cuota.recibo, ImporteDeCentimos(c.recibo)) << "exact cents, not a sum of doubles";
        db::Dataset q(dm->datos, dm->transacion);
        q.SetSQL("SELECT IMPORTE_RECIBO FROM ALQ_INMUEBLES WHERE CODIGO = 9100");
        q.Open();
        EXPECT_EQ(Centimos(q.Fields(0).AsFloat()), c.recibo) << "stored in the unit";
    }
}

// The database function and the program's own rounding must agree, or a quota worked out in SQL
// could differ by a cent from the same amount worked out in C++. Both sides are compared as whole
// numbers of cents.
TEST_F(ConUnidades, ElRedondeoDeLaBaseEsElDelPrograma)
{
    // Halves and near-halves at cents, as amounts typed with up to four decimals.
    db::Dataset q(dm->datos, dm->transacion);
    // The CAST makes the parameter a double instead of leaving its type to be inferred from the
    // expression. RDB$DATABASE is Firebird's one-row system table, so the query returns a single
    // value.
    q.SetSQL("SELECT REDONDEA_UNIDADES(CAST(:X AS DOUBLE PRECISION) * 100) FROM RDB$DATABASE");
    // Steps of ten thousandths starting at a 5 keep the first value on a half cent, from -20.005
    // to 20.005, on both sides of zero.
    for (int milesimas = -20005; milesimas <= 20005; milesimas += 10) {
        // For 5 thousandths the three values are 0.005, 0.006 and 0.0051: the half itself, a value
        // reached by a division and a product that may leave its own binary error, and one just
        // above the half.
        for (const double x : {milesimas / 1000.0, (milesimas + 1) / 10000.0 * 10, milesimas / 1000.0 + 0.0001}) {
            // The same query runs for all values, so the previous result is closed before the
            // parameter changes.
            q.Close();
            q.ParamByName("X") = x;
            q.Open();
            EXPECT_EQ(qint64(q.Fields(0).AsFloat()), qint64(sys::RoundedUnits(x, 2))) << x;
        }
    }
}

// The proposed number is one more than the highest in that building, or 1 when it has no units.
// Gaps are not filled: with 4 and 9 in use the answer is 10, not 5.
TEST_F(ConUnidades, ElNumeroPropuestoEsElSiguienteDeLaFinca)
{
    EXPECT_EQ(SiguienteCodigoInmueble(900), 5) << "one above the highest";
    Ejecuta("INSERT INTO ALQ_FINCAS (CODIGO, CODPROPIETARIO, DIR, NOMBRE_FINCA) VALUES (901, 1, 'VACIA', 'VACIA')");
    EXPECT_EQ(SiguienteCodigoInmueble(901), 1) << "the first unit of a building";
    Ejecuta("INSERT INTO ALQ_INMUEBLES (CODIGO, CODIGOINMUEBLE, CODFINCA) VALUES (9101, 9, 900)");
    EXPECT_EQ(SiguienteCodigoInmueble(900), 10);
    Ejecuta("DELETE FROM ALQ_INMUEBLES WHERE CODIGO = 9101");
    EXPECT_EQ(SiguienteCodigoInmueble(900), 5) << "the highest deleted: its number is reused";
    // Keys, unlike the numbers above, must differ between two calls even though no row was saved
    // in between.
    const int a = NuevoCodigoInmueble(), b = NuevoCodigoInmueble();
    EXPECT_NE(a, b) << "each call a key of its own";
    EXPECT_NE(a, 9100);
}

// The window opened by its entry point, read while it is shown and closed.
struct VistoAlAbrir
{
    QString titulo;
    // Stays at -1 if the units window never opened, and becomes 0 if it opened without a unit, so
    // the two failures can be told apart.
    int codigo = -1;
};
// Call it before the action that opens the window, because that action does not return until the
// window is closed. The handler writes through the reference, so the caller's variable must still
// exist when it runs.
void CierraAlAbrirse(VistoAlAbrir &visto)
{
    AlAbrirseModal([&visto](QWidget *w) {
        // The values are read here, while the window is alive. If some other window opens, the
        // cast gives null and visto keeps what it had.
        if (auto *frm = qobject_cast<TfrmInmuebles *>(w)) {
            visto.titulo = frm->windowTitle();
            visto.codigo = frm->qryDatos->IsEmpty() ? 0 : frm->qryDatos->FieldByName("CODIGO").AsInteger();
        }
        // Closes whatever window came up, also an unexpected one; otherwise the call that opened
        // it would go on waiting.
        w->close();
    });
}

// The second argument is a unit's key as text. A key that does not belong to the building falls
// back to its first unit, the same as "0".
TEST_F(ConUnidades, FicheroInmueblesSeColocaEnElInmueblePedido)
{
    RegistraEditoresMaestros();
    Ejecuta("INSERT INTO ALQ_INMUEBLES (CODIGO, CODIGOINMUEBLE, CODFINCA) VALUES (9102, 5, 900)");
    const struct { const char *clave; int esperado; const char *porque; } casos[] = {
        {"0", 9100, "0: the first unit"}, {"9102", 9102, "that unit"}, {"101", 9100, "a unit of another building: the first"}};
    // Rate code 1 is 0 %, so the quota must come out as the bare 99.5.
    Concepto(1, 99.5, 1, 1, "N");
    dm->transacion.CommitRetaining();
    for (const auto &c : casos) {
        VistoAlAbrir visto;
        CierraAlAbrirse(visto);
        FicheroInmuebles("900", c.clave);
        EXPECT_EQ(visto.codigo, c.esperado) << c.porque;
        EXPECT_TRUE(visto.titulo.startsWith("Inmuebles de la finca: 900-ALAMEDA 7   *PROPIETARIO: ")) << c.porque;
    }
    // Nothing in this test works out the quota itself, so the stored amount can only come from
    // opening and closing the window.
    EXPECT_EQ(TextoDe("SELECT IMPORTE_RECIBO FROM ALQ_INMUEBLES WHERE CODIGO = 9100"), "99.5") << "the quota worked out on closing";
}

TEST_F(ConUnidades, LasFincasYLosPropietariosAbrenSusInmuebles)
{
    RegistraEditoresMaestros();
    QTemporaryDir documentos;
    const QString ruta = RutaDocumentos;
    // The units' document folders hang from this global path, so it points to a temporary
    // directory while the windows are open.
    RutaDocumentos = documentos.path();
    {
        // The QPointer turns null if the window is destroyed on its own, and the delete at the end
        // of the block then does nothing.
        QPointer<TfrmFincas> fincas = new TfrmFincas;
        fincas->show();
        ASSERT_TRUE(fincas->qryDatos->Locate("CODIGO", 900));
        VistoAlAbrir visto;
        CierraAlAbrirse(visto);
        fincas->bConsultarInmuebles->click();
        EXPECT_EQ(visto.codigo, 9100);
        EXPECT_TRUE(visto.titulo.startsWith("Inmuebles de la finca: 900-"));
        // A double click on a unit opens the window on that unit.
        Ejecuta("INSERT INTO ALQ_INMUEBLES (CODIGO, CODIGOINMUEBLE, CODFINCA) VALUES (9102, 5, 900)");
        // The unit was inserted with direct SQL behind an open dataset, which has to be read again
        // before it can be located.
        fincas->qryInmuebles->Reopen();
        ASSERT_TRUE(fincas->qryInmuebles->Locate("CODIGO", 9102));
        // visto still holds 9100 from the first opening, so finding 9102 afterwards proves that
        // the window opened again, on the unit clicked.
        CierraAlAbrirse(visto);
        emit fincas->grInmuebles->doubleClicked();
        EXPECT_EQ(visto.codigo, 9102);
        delete fincas.data();
    }
    {
        QPointer<TfrmPropietarios> propietarios = new TfrmPropietarios;
        propietarios->show();
        ASSERT_TRUE(propietarios->qryDatos->Locate("CODIGO", 1));
        ASSERT_TRUE(propietarios->qryInmuebles->Locate("CODINMUEBLE", 9100));
        VistoAlAbrir visto;
        CierraAlAbrirse(visto);
        emit propietarios->grdInmuebles->doubleClicked();
        EXPECT_EQ(visto.codigo, 9100) << "on the unit chosen in the owner's list";
        // After the units window closes, the owner's list must stand on the unit it was opened
        // from, not on its first row.
        EXPECT_EQ(propietarios->qryInmuebles->FieldByName("CODINMUEBLE").AsInteger(), 9100) << "the list back on it";
        delete propietarios.data();
    }
    RutaDocumentos = ruta;
}

// Opens the units window on building 900 before each test, standing on unit 9100, with the
// documents path in a temporary directory. Tests may leave an edit half done, since the destructor
// discards it.
class InmueblesTest : public ConUnidades
{
protected:
    InmueblesTest() : rutaAnterior(RutaDocumentos)
    {
        // Editors and documents path are set before the window is created, so it finds both in
        // place from the start.
        RegistraEditoresMaestros();
        RutaDocumentos = documentos.path();
        frm = new TfrmInmuebles;
        frm->AbreFinca(900);
        frm->show();
    }
    ~InmueblesTest() override
    {
        if (frm) {
            // Pending changes are dropped before the window is destroyed, the concepts first and
            // then the unit they belong to.
            frm->qryConceptos->CancelUpdates();
            frm->qryDatos->CancelUpdates();
            delete frm.data();
        }
        // Restored after the window has gone, so the window never sees the path change under it.
        RutaDocumentos = rutaAnterior;
    }
    // Reads the dataset's current row, edits not yet saved included; Guardado asks the table
    // instead. Use this one for what the screen holds and the other for what was written.
    QString Campo(const char *columna) { return frm->qryDatos->FieldByName(QLatin1String(columna)).AsString().trimmed(); }
    QString Guardado(const char *columna, int codigo)
    {
        // A column name cannot be a query parameter, so it is put into the text; the key goes in
        // as the parameter.
        return TextoDe(QStringLiteral("SELECT %1 FROM ALQ_INMUEBLES WHERE CODIGO = :CLAVE").arg(QLatin1String(columna)), codigo);
    }
    ui::DBEdit *Caja(const char *columna) { return frm->Ficha->EditorDe<ui::DBEdit>(QLatin1String(columna)); }

    QTemporaryDir documentos;
    QString rutaAnterior;
    QPointer<TfrmInmuebles> frm;
};

// The key shown while inserting is provisional: the save takes another one. That is why the folder
// and the concepts page, which depend on the key, have to wait until the unit is saved.
TEST_F(InmueblesTest, AltaConSusValoresLaClaveFinalYSuCarpeta)
{
    EXPECT_EQ(frm->windowTitle(), "Inmuebles de la finca: 900-ALAMEDA 7   *PROPIETARIO: "
                                      + TextoDe("SELECT APEYNOM FROM ALQ_PROPIETARIOS WHERE CODIGO = 1"));
    EXPECT_EQ(frm->lblListado->text(), "Inmuebles de la finca: ALAMEDA 7");
    frm->btnInsert->Click();
    // Kept to be compared with the key after the save, and to check that no folder was made under
    // it.
    const int empezado = frm->qryDatos->FieldByName("CODIGO").AsInteger();
    // The address repeats the building's, and number 5 follows the existing unit's 4.
    const std::pair<const char *, const char *> valores[] = {
        {"CODFINCA", "900"}, {"CODIRPF", "2"}, {"CODIVA", "4"}, {"TICKET_BAI_CLAVE", "12"}, {"DIRSIGLA", "CL"},
        {"DIR", "ALAMEDA"}, {"DIRNUM", "7"}, {"CP", "41001"}, {"POB", "SEVILLA"}, {"PROVINCIA", "SEVILLA"}, {"LOCAL", "N"},
        {"VACIO", "N"}, {"FIANZA_IVA", "N"}, {"FIANZA_ATORIZAPROPIETARIO", "N"}, {"CODSERIE", "1"},
        {"COD_PREFERENCIA_PAGO", "1"}, {"CODIGOINMUEBLE", "5"}};
    for (const auto &[columna, valor] : valores)
        EXPECT_EQ(Campo(columna), valor) << columna;
    EXPECT_FALSE(frm->PageControl2->isTabVisible(1)) << "no concepts page for a unit not saved";
    EXPECT_FALSE(frm->Documentos->bBuscarFichero->isEnabled()) << "no folder for a key that will change";
    // Emptied after the default was checked, so the 5 found later was assigned by the save and not
    // left over from the start.
    frm->qryDatos->FieldByName("CODIGOINMUEBLE").Clear();
    // The time and the day are both chosen for the save: 17:30 must be dropped, and one month from
    // the 31st must be clamped to 29 February.
    frm->qryDatos->FieldByName("FECHAINICIO") = QDateTime(QDate(2024, 1, 31), QTime(17, 30));
    frm->qryDatos->FieldByName("MESESREVISION") = 1;
    {
        // The save asks one question, answered here with kSi. The script lasts until the end of
        // the block.
        GuionMensajes guion({kSi});
        ASSERT_TRUE(frm->bPostClick());
    }
    const int codigo = frm->qryDatos->FieldByName("CODIGO").AsInteger();
    EXPECT_NE(codigo, empezado) << "saved under the key taken at the save";
    EXPECT_EQ(Guardado("CODIGOINMUEBLE", codigo), "5") << "an emptied number is given the next one";
    EXPECT_EQ(Guardado("DIRPISO", codigo), "") << "saved as one blank";
    // The text comes back trimmed, so one blank and an empty column would look the same above. The
    // length tells them apart.
    EXPECT_EQ(TextoDe("SELECT CHAR_LENGTH(DIRPISO) FROM ALQ_INMUEBLES WHERE CODIGO = :CLAVE", codigo), "1");
    EXPECT_EQ(frm->qryDatos->FieldByName("FECHAINICIO").AsDateTime(), Dia(2024, 1, 31)) << "the time part dropped";
    EXPECT_EQ(frm->qryDatos->FieldByName("FECHAPROXREVISION").AsDateTime(), Dia(2024, 2, 29));
    const QString archivos = documentos.path() + "/ARCHIVOS/INMUEBLES/";
    EXPECT_TRUE(QFileInfo(archivos + CodigoCarpeta(codigo)).isDir());
    EXPECT_FALSE(QFileInfo(archivos + CodigoCarpeta(empezado)).exists()) << "nothing under the discarded key";
    // The documents panel must already point to the folder of the final key, without the unit
    // being opened again.
    EXPECT_EQ(frm->Documentos->Carpeta(), archivos + CodigoCarpeta(codigo));
    EXPECT_TRUE(frm->PageControl2->isTabVisible(1));
}

// A refused save leaves the record in insertion with its values, so correcting one field and
// saving again is enough. The first end date, 29 February 2024, is the day before the start; the
// second is the start itself, which is allowed.
TEST_F(InmueblesTest, UnNumeroTecleadoSeQuedaYLaFechaFinalAnteriorSeRechaza)
{
    frm->btnInsert->Click();
    // Well above the next free number, 5, so a save that replaced a typed number would show.
    frm->qryDatos->FieldByName("CODIGOINMUEBLE") = 40;
    frm->qryDatos->FieldByName("CODINQUILINO1") = 9001;
    frm->qryDatos->FieldByName("CODPAGADOR") = 9001;
    frm->qryDatos->FieldByName("FECHAINICIO") = Dia(2024, 3, 1);
    frm->qryDatos->FieldByName("FECHAVENCIMIENTO") = Dia(2024, 2, 29);
    {
        GuionMensajes guion({});
        EXPECT_FALSE(frm->bPostClick());
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, "La fecha de inicio de contrato debe ser anterior a la fecha de vencimiento");
        EXPECT_EQ(frm->qryDatos->State(), db::DatasetState::Insert) << "left in edit";
    }
    frm->qryDatos->FieldByName("FECHAVENCIMIENTO") = Dia(2024, 3, 1);
    GuionMensajes guion({kSi});
    ASSERT_TRUE(frm->bPostClick());
    EXPECT_EQ(Campo("CODIGOINMUEBLE"), "40");
}

// Leaving the tenant lookup sets the payer by three rules: an empty payer takes the tenant, a
// payer already there is kept, and without a tenant the payer is emptied.
TEST_F(InmueblesTest, ElPagadorSigueAlInquilino)
{
    auto *inquilino = frm->Ficha->EditorDe<QComboBox>("CODINQUILINO1");
    ASSERT_EQ(inquilino->count(), 2) << "the building's tenants";
    EXPECT_EQ(inquilino->itemText(0), "ALONSO, LUIS") << "by name";
    frm->qryDatos->Edit();
    frm->qryDatos->FieldByName("CODINQUILINO1") = 9001;
    // The handler is called directly in place of moving the focus. Assigning the tenant field is
    // not enough for the payer to follow.
    frm->cbInquilinoExit();
    EXPECT_EQ(Campo("CODPAGADOR"), "9001") << "an empty payer takes the tenant";
    frm->qryDatos->FieldByName("CODINQUILINO1") = 9002;
    frm->cbInquilinoExit();
    EXPECT_EQ(Campo("CODPAGADOR"), "9001") << "a payer chosen stays";
    // The lookup needs the focus first, as the Backspace is sent to it as a real key event.
    inquilino->setFocus();
    QTest::keyClick(inquilino, Qt::Key_Backspace);
    EXPECT_EQ(Campo("CODINQUILINO1"), "") << "Backspace empties the lookup";
    frm->cbInquilinoExit();
    EXPECT_EQ(Campo("CODPAGADOR"), "") << "no tenant, no payer";
}

// The grid's changes are held in the dataset and reach the table when the concepts page is left.
// New codes and the check for repeated concepts therefore have to take account of rows not yet
// written.
TEST_F(InmueblesTest, ConceptosDeLaRejilla)
{
    Concepto(1, 650, 1, 1, "N", 9001);
    // The concept was inserted after the window had opened, so the unit is read again before its
    // concepts page is shown.
    frm->qryDatos->Reopen();
    frm->PageControl2->setCurrentIndex(1);
    ASSERT_TRUE(frm->qryConceptos->Active());
    ASSERT_EQ(frm->qryConceptos->RecordCount(), 1);
    QTableView *vista = frm->grConceptos->View();
    const int columnaConcepto = frm->CeldasConceptos->Columna("DESCRIPCION");
    // Goes through the steps of an edit in the grid: create the editor, load the cell, choose,
    // write back. The choice is found by the concept code kept as item data, because two concepts
    // share the same text.
    const auto elige = [&](int fila, int codigo) {
        const QModelIndex celda = vista->model()->index(fila, columnaConcepto);
        QWidget *editor = frm->CeldasConceptos->createEditor(vista->viewport(), {}, celda);
        auto *lista = qobject_cast<QComboBox *>(editor);
        EXPECT_NE(lista, nullptr);
        frm->CeldasConceptos->setEditorData(editor, celda);
        lista->setCurrentIndex(lista->findData(codigo));
        frm->CeldasConceptos->setModelData(editor, vista->model(), celda);
        delete editor;
    };

    // A row added in the grid: its code, its defaults, and the concept chosen by its code.
    frm->qryConceptos->Append();
    // One above code 1, the only concept the unit has so far.
    EXPECT_EQ(frm->qryConceptos->FieldByName("CODIGO").AsInteger(), 2);
    EXPECT_EQ(frm->qryConceptos->FieldByName("CODINMUEBLE").AsInteger(), 9100);
    EXPECT_EQ(frm->qryConceptos->FieldByName("LIQUIDABLE").AsString(), "S");
    EXPECT_EQ(frm->qryConceptos->FieldByName("IVA").AsString(), "N");
    // Row 1 is the appended one. Choosing the concept must fill three fields at once: code,
    // description and type.
    elige(1, 9004);
    EXPECT_EQ(frm->qryConceptos->FieldByName("CODCONCEPTO").AsInteger(), 9004) << "the row of that code, not the first of that name";
    EXPECT_EQ(frm->qryConceptos->FieldByName("DESCRIPCION").AsString().trimmed(), "AGUA PRUEBA");
    EXPECT_EQ(frm->qryConceptos->FieldByName("IPC").AsString().trimmed(), "Concepto ordinario");
    frm->qryConceptos->Post();
    // A second row added before the first is written gets a code of its own.
    frm->qryConceptos->Append();
    EXPECT_EQ(frm->qryConceptos->FieldByName("CODIGO").AsInteger(), 3);
    elige(2, 9002);
    EXPECT_EQ(frm->qryConceptos->FieldByName("IPC").AsString().trimmed(), "Se genera recibo y se pone a 0");
    frm->qryConceptos->Post();

    // The unit has 9004 already: changing the first row to it is refused and changes nothing.
    {
        GuionMensajes guion({kOk});
        // Row 0 holds 9001 and the 9004 it collides with was added in this same session and is
        // still unwritten.
        elige(0, 9004);
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, TextoConceptoRepetido);
    }
    frm->qryConceptos->First();
    EXPECT_EQ(frm->qryConceptos->FieldByName("CODCONCEPTO").AsInteger(), 9001);

    // The first row's type is none of the two: shown as none, and kept.
    const QModelIndex tipo = vista->model()->index(0, frm->CeldasConceptos->Columna("IPC"));
    QWidget *editor = frm->CeldasConceptos->createEditor(vista->viewport(), {}, tipo);
    frm->CeldasConceptos->setEditorData(editor, tipo);
    // Index -1 means nothing selected. Writing the editor back in that state must leave the stored
    // text alone, or just opening the cell would erase the type.
    EXPECT_EQ(qobject_cast<QComboBox *>(editor)->currentIndex(), -1);
    frm->CeldasConceptos->setModelData(editor, vista->model(), tipo);
    delete editor;

    frm->PageControl2->setCurrentIndex(0);    // the grid's changes written, the quota worked out
    EXPECT_FALSE(frm->qryConceptos->Active());
    // Read from the table, so it shows that both new rows were written and that the refused change
    // to the first one was not.
    EXPECT_EQ(TextoDe("SELECT LIST(CODIGO || ':' || CODCONCEPTO) FROM (SELECT CODIGO, CODCONCEPTO FROM ALQ_CONCEPTOS "
                      "WHERE CODINMUEBLE = 9100 ORDER BY CODIGO)"),
              "1:9001,2:9004,3:9002");
    EXPECT_EQ(TextoDe("SELECT IPC FROM ALQ_CONCEPTOS WHERE CODINMUEBLE = 9100 AND CODIGO = 1"), "OTRO TIPO");
    // The two rows added in the grid contribute nothing, which leaves the 650 of the first one.
    EXPECT_EQ(Campo("IMPORTE_RECIBO"), "650") << "the quota read back";
}

// The numbers are the widths of the columns. The limit has to act while typing, so that what the
// box shows and what the field holds stay the same.
TEST_F(InmueblesTest, LasCajasNoAdmitenMasDeLoQueCabeEnSuColumna)
{
    frm->qryDatos->Edit();
    const struct { const char *columna; int cabe; } casos[] = {
        {"VEHICULO_MATRICULA", 15}, {"AVAL_NIF", 15}, {"CEDULA", 30}, {"DIRSIGLA", 2}, {"TURISTICO_HUT", 50}};
    for (const auto &c : casos) {
        Caja(c.columna)->setFocus();
        // Five characters more than fit; the surplus must be dropped from the end without an
        // error.
        Escribe(Caja(c.columna), QString(c.cabe + 5, u'A'));
        EXPECT_EQ(Campo(c.columna).size(), c.cabe) << c.columna;
    }
    auto *numero = frm->Ficha->EditorDe<QLineEdit>("CODIGOINMUEBLE");
    numero->setFocus();
    numero->selectAll();
    QTest::keyClick(numero, Qt::Key_Backspace);
    // Without the letter these are nine digits, 1 to 9. The ninth exceeds the limit, which leaves
    // 12345678.
    QTest::keyClicks(numero, "12a3456789");
    EXPECT_EQ(Campo("CODIGOINMUEBLE"), "12345678") << "digits only, eight at most";
    auto *cargas = frm->Ficha->EditorDe<QPlainTextEdit>("CARGAS");
    ASSERT_NE(cargas, nullptr);
    // Sets the whole text at once, as a paste does, so a limit that watched just the keystrokes
    // would not stop it.
    cargas->setPlainText(QString(260, u'x'));
    EXPECT_EQ(Campo("CARGAS").size(), 250) << "a paste into a memo is cut at the column's size too";
    EXPECT_EQ(cargas->toPlainText().size(), 250);
}

TEST_F(InmueblesTest, F10EnUltimaFacturaNoBorra)
{
    auto *factura = Caja("ULTFACTURA");
    // The box must be on the visible page to take the focus and receive the keys.
    frm->PageControl2->setCurrentIndex(0);
    factura->setFocus();
    EXPECT_TRUE(factura->isReadOnly());
    QTest::keyClick(factura, Qt::Key_F10);    // an unscripted question would fail the test
    EXPECT_FALSE(factura->isReadOnly()) << "open for a correction by hand";
    // The box takes digits alone even when open for correction, so the letter is dropped.
    QTest::keyClicks(factura, "12a3");
    EXPECT_EQ(Campo("ULTFACTURA"), "123");
    EXPECT_EQ(TextoDe("SELECT COUNT(*) FROM ALQ_INMUEBLES WHERE CODIGO = 9100"), "1");
    // Leaves the edit, so the next F10 starts from a unit without pending changes.
    frm->qryDatos->Cancel();
    // Elsewhere F10 is Borrar, with its question.
    Caja("DIR")->setFocus();
    // Answered with kNo: the question proves that the deletion was reached, and the unit stays.
    GuionMensajes guion({kNo});
    QTest::keyClick(Caja("DIR"), Qt::Key_F10);
    EXPECT_EQ(guion.Mostrados().size(), 1u);
}

// With CLAVE_ELIMINAR at 'S' a deletion needs two steps, the access word and then the usual
// question. Failing the first must stop before the second.
TEST_F(InmueblesTest, LaPalabraDeAccesoGuardaElBorrado)
{
    Ejecuta("UPDATE CONFIGURACION SET CLAVE_ELIMINAR = 'S'");
    {
        // No answers are scripted, so a question after the wrong word would fail the test.
        GuionMensajes guion({});
        // Set before the click, which does not return until the dialog has closed. A wrong word
        // leaves the dialog open after accepting, and that is why it has to be cancelled as well.
        AlAbrirseModal([](QWidget *w) {
            auto *dialogo = static_cast<TfrmEliminar *>(w);
            QTest::keyClicks(dialogo->edPalabra, "OTRA");
            dialogo->bAceptar->click();
            dialogo->bCancelar->click();
        });
        frm->btnDelete->Click();
    }
    EXPECT_EQ(TextoDe("SELECT COUNT(*) FROM ALQ_INMUEBLES WHERE CODIGO = 9100"), "1") << "a wrong word deletes nothing";
    {
        // The right word does not replace the question, which still has to be answered.
        GuionMensajes guion({kSi});
        AlAbrirseModal([](QWidget *w) {
            auto *dialogo = static_cast<TfrmEliminar *>(w);
            QTest::keyClicks(dialogo->edPalabra, Instalacion.palabraBorrado);
            dialogo->bAceptar->click();
        });
        frm->btnDelete->Click();
    }
    EXPECT_EQ(TextoDe("SELECT COUNT(*) FROM ALQ_INMUEBLES WHERE CODIGO = 9100"), "0");
}

TEST_F(InmueblesTest, SinPalabraDeAccesoSoloLaPregunta)
{
    Ejecuta("UPDATE CONFIGURACION SET CLAVE_ELIMINAR = 'N'");
    GuionMensajes guion({kSi});
    frm->btnDelete->Click();
    EXPECT_EQ(guion.Mostrados().size(), 1u) << "no access word asked";
    EXPECT_EQ(TextoDe("SELECT COUNT(*) FROM ALQ_INMUEBLES WHERE CODIGO = 9100"), "0");
}

// The letter of a Spanish NIF comes from the number modulo 23. 12345678 leaves 14, and position 14
// of the letter table, counting from 0, is Z.
TEST_F(InmueblesTest, LetraDeLosAvalistas)
{
    // Pairs a box with its button through a pointer to member, so a button wired to the other
    // guarantor's box would fail its row.
    const struct { const char *columna; QPushButton *TfrmInmuebles::*boton; } casos[] = {
        {"AVAL_NIF", &TfrmInmuebles::Button2}, {"AVAL2_NIF", &TfrmInmuebles::Button1}};
    for (const auto &c : casos) {
        Caja(c.columna)->setText("12345678");
        (frm->*c.boton)->click();
        EXPECT_EQ(Campo(c.columna), "12345678Z") << c.columna;
    }
    frm->qryDatos->Cancel();
}

// The rent of a saved unit comes from its concepts, so typing in the box is answered with a
// message that sends the user there. A unit being inserted has no concepts yet and takes the
// amount directly.
TEST_F(InmueblesTest, RentaSoloEnUnInmuebleNuevo)
{
    auto *renta = frm->Ficha->Editor("RENTA");
    renta->setFocus();
    {
        GuionMensajes guion({kOk});
        QTest::keyClick(renta, '5');
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_TRUE(guion.Mostrados()[0].texto.endsWith("Conceptos a Cobrar")) << guion.Mostrados()[0].texto.toStdString();
        EXPECT_EQ(guion.Mostrados()[0].tipo, kInformacion);
    }
    // The key must be refused before the dataset goes into edit, or the unit would be left with a
    // change pending.
    EXPECT_EQ(frm->qryDatos->State(), db::DatasetState::Browse) << "nothing changed";
    frm->btnInsert->Click();
    renta->setFocus();
    QTest::keyClicks(renta, "500");
    EXPECT_EQ(frm->qryDatos->FieldByName("RENTA").AsFloat(), 500.0);
}

// Stands in for the desktop: takes the files it is asked to open.
QString Hoja(const QString &fichero)
{
    // An xlsx file is a zip, and its cell texts may sit in the sheet or in the shared strings
    // table, so both parts are read as one text to search.
    return QString::fromUtf8(pruebas::PartesZip(fichero, {"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml"}));
}

TEST_F(InmueblesTest, ElListadoSaleEnUnaHojaConLosVehiculosSiLosHay)
{
    EscritorioPrueba escritorio;
    frm->FlaTcxButton1->click();
    // The double collects the files handed to the desktop, and the list keeps growing: the second
    // sheet is entry 1.
    ASSERT_EQ(escritorio.abiertos.size(), 1);
    const QString sinCoches = Hoja(escritorio.Ficheros()[0]);
    EXPECT_TRUE(sinCoches.contains("Nombre Inquilino"));
    EXPECT_TRUE(sinCoches.contains("ALAMEDA"));
    EXPECT_FALSE(sinCoches.contains("Matricula Vehiculo")) << "no unit has a plate";
    // One unit with a plate is enough for the column to appear in the whole sheet.
    Ejecuta("UPDATE ALQ_INMUEBLES SET VEHICULO_MATRICULA = '1234BCD' WHERE CODIGO = 9100");
    frm->qryDatos->Reopen();
    frm->FlaTcxButton1->click();
    ASSERT_EQ(escritorio.abiertos.size(), 2);
    const QString conCoches = Hoja(escritorio.Ficheros()[1]);
    EXPECT_TRUE(conCoches.contains("Matricula Vehiculo"));
    EXPECT_TRUE(conCoches.contains("1234BCD"));
    // The column is shown for the export alone, so the grid on screen must end as it was.
    EXPECT_TRUE(frm->Listado->Rejilla->View()->isColumnHidden(10)) << "hidden again on screen";
}

// Unlike leaving the lookup, choosing a tenant with this button sets the payer too. It does so
// just when the tenant changes: with 9001 chosen again, the payer 9002 stays.
TEST_F(InmueblesTest, ElBotonDelInquilinoLoHaceTambienPagador)
{
    // Closed at once, the tenants window hands back its first tenant (the lowest code).
    AlAbrirseModal([](QWidget *w) { w->close(); });
    frm->cxButton1->click();
    EXPECT_EQ(Campo("CODINQUILINO1"), "9001");
    EXPECT_EQ(Campo("CODPAGADOR"), "9001") << "the tenant chosen by the button pays";
    // Closed on the tenant already chosen: nothing changes.
    frm->qryDatos->FieldByName("CODPAGADOR") = 9002;
    AlAbrirseModal([](QWidget *w) { w->close(); });
    frm->cxButton1->click();
    EXPECT_EQ(Campo("CODPAGADOR"), "9002");
    frm->qryDatos->Cancel();
}

// The type codes are the test's own, so the window can tell the types apart only by their
// description. A storage room enables the module and volume, a parking space swaps the module for
// the vehicle data, and a dwelling shows the module but disabled.
TEST_F(InmueblesTest, ElTipoDeDepartamentoMuestraSusDatos)
{
    Ejecuta("INSERT INTO TIPO_DEPARTAMENTOS (CODIGO, DESCRIPCION) VALUES (91, 'Trastero')");
    Ejecuta("INSERT INTO TIPO_DEPARTAMENTOS (CODIGO, DESCRIPCION) VALUES (92, 'Parking')");
    Ejecuta("INSERT INTO TIPO_DEPARTAMENTOS (CODIGO, DESCRIPCION) VALUES (93, 'Vivienda')");
    // The types were added after the fixture's window had been created, so a new one is opened to
    // have them in its lists. Editor pointers are taken after this, since those of the old window
    // are gone.
    delete frm.data();
    frm = new TfrmInmuebles;
    frm->AbreFinca(900);
    frm->show();
    QWidget *modulo = frm->Ficha->Editor("MODULO");
    QWidget *matricula = frm->Ficha->Editor("VEHICULO_MATRICULA");
    const struct { int tipo; bool moduloActivo, moduloVisible, vehiculoVisible; } casos[] = {
        {91, true, true, false}, {92, false, false, true}, {93, false, true, false}};
    frm->qryDatos->Edit();
    for (const auto &c : casos) {
        // Assigning the field is enough: the controls must follow at once, without saving or
        // leaving the box.
        frm->qryDatos->FieldByName("CODTIPO_DEPARTAMENTO") = c.tipo;
        EXPECT_EQ(modulo->isEnabled(), c.moduloActivo) << c.tipo;
        EXPECT_EQ(frm->Ficha->Editor("VOLUMEN")->isEnabled(), c.moduloActivo) << c.tipo;
        EXPECT_EQ(modulo->isVisible(), c.moduloVisible) << c.tipo;
        EXPECT_EQ(matricula->isVisible(), c.vehiculoVisible) << c.tipo;
    }
    frm->qryDatos->Cancel();
}

TEST_F(InmueblesTest, CorreoAlAvalista)
{
    EscritorioPrueba escritorio("mailto");
    // The trailing blank has to be trimmed, or the link would carry it into the address.
    Caja("AVAL2_MAIL")->setText("aval@ejemplo.es ");
    frm->cxButton16->click();
    frm->FlaTcxButton2->click();    // guarantor 1 has none: nothing opens
    // The whole list is compared, so the second button is checked too: anything it opened would
    // make the list longer.
    EXPECT_EQ(escritorio.abiertos, QList<QUrl>{QUrl("mailto:aval@ejemplo.es")});
}

// When the desktop cannot open the sheet the file is kept and the user is told where it is.
TEST_F(InmueblesTest, SinEscritorioParaLaHojaSeDice)
{
    // The false makes the desktop refuse the file, as on a machine without a spreadsheet program.
    EscritorioPrueba escritorio("file", false);
    GuionMensajes guion({kOk});
    frm->FlaTcxButton1->click();
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    // The message names the sheet written, which stays.
    const QString texto = guion.Mostrados()[0].texto;
    // The path is not known beforehand, so it is cut out of the message, between the two fixed
    // phrases. Rebuilding the message from it then checks the whole wording.
    const QString fichero = texto.section(QStringLiteral(" se ha guardado en "), 1).section(QStringLiteral(", pero"), 0, 0);
    EXPECT_EQ(texto, TextoSinHojaCalculo(fichero));
    EXPECT_TRUE(fichero.endsWith(QStringLiteral(".xlsx")) && QFileInfo::exists(fichero)) << texto.toStdString();
    EXPECT_EQ(guion.Mostrados()[0].tipo, kInformacion);
}

// The buttons work through two global hooks, AltaConcepto and ModificaConcepto, and are enabled
// when these are set. Both lambdas capture local variables by reference, so they must be cleared
// before the test returns.
TEST_F(InmueblesTest, BotonesDeConceptosPorElDialogo)
{
    Concepto(1, 650, 1, 1, "N", 9001);
    std::vector<QString> llamadas;
    AltaConcepto = [&](int inmueble) {
        llamadas.push_back(QStringLiteral("alta %1").arg(inmueble));
        // Written straight to the table, so the grid can show two rows only if it reads the
        // concepts again when the hook returns.
        Concepto(2, 10, 1, 1, "N", 9002);    // what the dialog would add
    };
    ModificaConcepto = [&](int inmueble, int concepto, const QString &tipo) {
        llamadas.push_back(QStringLiteral("modifica %1 %2 %3").arg(inmueble).arg(concepto).arg(tipo.trimmed()));
    };
    frm->qryDatos->Reopen();    // the hooks are set at start-up, before any window opens
    frm->PageControl2->setCurrentIndex(1);
    EXPECT_TRUE(frm->cxButton17->isEnabled());
    frm->cxButton17->click();
    EXPECT_EQ(frm->qryConceptos->RecordCount(), 2) << "read again after the dialog";
    ASSERT_TRUE(frm->qryConceptos->Locate("CODIGO", 1));
    // The hook receives the concept's catalogue code, 9001, and not the row's own code, 1.
    frm->cxButton18->click();
    EXPECT_EQ(frm->qryConceptos->FieldByName("CODIGO").AsInteger(), 1) << "back on the same concept";
    EXPECT_EQ(llamadas, (std::vector<QString>{"alta 9100", "modifica 9100 9001 OTRO TIPO"}));
    {
        GuionMensajes guion({kSi});
        // Deletes the row the grid stands on, concept 1, after the question; the one added through
        // the hook is left.
        frm->cxButton19->click();
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, TextoEliminarConcepto);
        EXPECT_EQ(guion.Mostrados()[0].tipo, kConfirmacion);
    }
    EXPECT_EQ(TextoDe("SELECT COUNT(*) FROM ALQ_CONCEPTOS WHERE CODINMUEBLE = 9100"), "1");
    AltaConcepto = nullptr;
    ModificaConcepto = nullptr;
    // The buttons' state is worked out when the unit is read, so it is read again after the hooks
    // are cleared.
    frm->qryDatos->Reopen();
    EXPECT_FALSE(frm->cxButton17->isEnabled()) << "off while the dialog is not linked in";
    EXPECT_FALSE(frm->cxButton18->isEnabled());
}

TEST_F(InmueblesTest, MunicipioDelAvalista)
{
    const auto anterior = SeleccionMunicipio;
    // Replaces the dialog for choosing a town. The province comes first in the structure and the
    // town second, so a swap between the two fields would show below.
    SeleccionMunicipio = [] { return TMunicipio{"CÁDIZ", "JEREZ DE LA FRONTERA", "ESPAÑA"}; };
    frm->BitBtn2->click();
    SeleccionMunicipio = anterior;
    EXPECT_EQ(Campo("AVAL_MUNICIPIO"), "JEREZ DE LA FRONTERA");
    EXPECT_EQ(Campo("AVAL_PROVINCIA"), "CÁDIZ");
    EXPECT_EQ(Campo("POB"), "SEVILLA") << "the unit's own town stays";
    frm->qryDatos->Cancel();
}

// The menu entry follows the service: it is enabled while someone offers the listing and goes off
// again when the registration ends, without the unit being read again.
TEST_F(InmueblesTest, ConceptosPorReciboDeLaFincaDelInmueble)
{
    EXPECT_FALSE(frm->ImprimirConceptos->isEnabled()) << "off until the listings are registered";
    int finca = 0;
    {
        // The registration lasts as long as this object, to the end of the block.
        const ServicioDePrueba<void(int)> listado(ServicioImprimeConceptosFinca, [&](int codfinca) { finca = codfinca; });
        ASSERT_TRUE(frm->ImprimirConceptos->isEnabled());
        frm->ImprimirConceptos->trigger();
        // The listing is asked for by building, so it receives 900 and not the unit's key, 9100.
        EXPECT_EQ(finca, 900);
    }
    EXPECT_FALSE(frm->ImprimirConceptos->isEnabled());
}

} // namespace
