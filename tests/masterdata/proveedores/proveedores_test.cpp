// Suppliers: Grabar's checks in their order, the key of a new supplier, the services a supplier
// offers written and read back, the tax-id button, the picker of the town and what keeps a supplier
// from being deleted.
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "core/ventanas/edicion.h"
#include "core/ventanas/uBuscar.h"
#include "masterdata/comun/editores.h"
#include "masterdata/catalogos/eligeMunicipio.h"
#include "masterdata/proveedores/proveedores.h"
#include "masterdata/proveedores/uProveedor.h"
#include "masterdata/prueba_maestros.h"
#include "support/modal.h"
#include "ui/dbcontrols.h"

namespace {


// Calls the check directly, with no window. A null text marks the row that must pass; the others
// name the message and the column expected back. Several rows lack more than one value, so the
// message returned proves the order: with all three empty it is the trade name's, and with only
// the trade name given it is the fiscal name's, not the tax id's.
TEST(CompruebaProveedor, LosTresObligatoriosEnSuOrden)
{
    // The three strings of each row fill TDatosProveedor by position: trade name, fiscal name, tax
    // id. They share a type, so a reordered struct would still compile and mix up the cases.
    const struct { TDatosProveedor datos; const char *texto; const char *campo; const char *porque; } casos[] = {
        {{"FONTANERÍA", "FONTANERÍA SL", "B12345674"}, nullptr, "", "everything given"},
        {{"", "", ""}, TextoFaltaNombreComercial, "NOMBRECOMERCIAL", "the trade name is asked first"},
        {{"  ", "FONTANERÍA SL", "B12345674"}, TextoFaltaNombreComercial, "NOMBRECOMERCIAL", "blanks are empty"},
        {{"FONTANERÍA", " ", ""}, TextoFaltaNombreFiscal, "NOMBREFISCAL", "the fiscal name before the tax id"},
        {{"FONTANERÍA", "FONTANERÍA SL", "  "}, TextoFaltaCif, "CIF", "no tax id"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.porque);
        EsperaRechazo(CompruebaProveedor(c.datos), c.texto, c.campo);
    }
}

// Builds a real supplier window for each test and works it through its boxes and buttons. The
// tests lean on the sample data: suppliers 1, 2 and 3 exist, supplier 1 offers no service, and 2
// and 3 offer one each.
class ProveedoresTest : public PruebaVentanas
{
protected:
    ProveedoresTest()
    {
        RegistraEditoresMaestros();
        frm = new TfrmProveedor;
        frm->show();
        // Active, so that leaving a box is a real focus change.
        frm->activateWindow();
        // EXPECT and not ASSERT, because the fatal form returns from the function and a
        // constructor does not allow that.
        EXPECT_TRUE(QTest::qWaitForWindowActive(frm));
    }
    ~ProveedoresTest() override
    {
        // SeleccionMunicipio is a global that a test may replace. Without putting it back, that
        // test's fixed answer would serve every later test in the same process.
        SeleccionMunicipio = selector;
        // The QPointer turns null if the window has already been destroyed, so it is not deleted
        // twice. A test stopped by a failed ASSERT can leave a row half edited, hence the pending
        // changes are dropped before the window goes.
        if (frm) {
            frm->qryDatos->CancelUpdates();
            delete frm.data();
        }
    }
    ui::DBEdit *Caja(const char *columna) { return frm->Ficha->EditorDe<ui::DBEdit>(QLatin1String(columna)); }
    // Typed over what the box holds, key by key, as the user does.
    void Teclea(const char *columna, const char *texto)
    {
        // Selecting and erasing first is what makes an empty `texto` work: Teclea("CIF", "") has
        // no keys to send, and without the Backspace the old value would stay in the box.
        Caja(columna)->selectAll();
        QTest::keyClick(Caja(columna), Qt::Key_Backspace);
        Escribe(Caja(columna), QString::fromUtf8(texto));
    }
    void Ve(int codigo) { ASSERT_TRUE(frm->qryDatos->Locate(QStringLiteral("CODIGO"), codigo)); }
    // The services of `proveedor` in the database, as "code:description" by description.
    QStringList ServiciosGuardados(int proveedor)
    {
        // A query of its own, so the result comes from the tables and not from the rows the window
        // holds in qryServicios. Comparing the two helpers shows whether screen and database
        // agree.
        db::Dataset q(dm->datos, dm->transacion);
        // The link's own code breaks ties, so a service offered twice comes out in a fixed order.
        // PROVEEDORES is not joined, so links left behind by a deleted supplier would still be
        // listed.
        q.SetSQL(QStringLiteral("SELECT s.CODIGO, s.DESCRIPCION FROM PROVEEDORES_SERVASOC a JOIN PROVEEDORES_SERVICIOS s "
                                "ON s.CODIGO = a.CODSERVICIO WHERE a.CODPROVEEDOR = :P ORDER BY s.DESCRIPCION, a.CODIGO"));
        q.ParamByName(QStringLiteral("P")) = proveedor;
        q.Open();
        QStringList filas;
        for (; !q.Eof(); q.Next())
            filas << q.Fields(0).AsString() + ":" + q.Fields(1).AsString().trimmed();
        return filas;
    }
    // What the window's list shows of the current supplier's services, the same way.
    QStringList ServiciosMostrados()
    {
        QStringList filas;
        db::Dataset &s = *frm->qryServicios;
        const int codigo = s.FieldByName(QStringLiteral("CODSERVICIO")).Index();
        const int descripcion = s.FieldByName(QStringLiteral("DESCRIPCION")).Index();
        // Rows are read by number instead of stepping with Next, because the selected row matters:
        // it is the one bEliminaServicio removes.
        for (int fila = 0; fila < s.RecordCount(); ++fila)
            filas << s.RowValue(fila, codigo).toString() + ":" + s.RowValue(fila, descripcion).toString().trimmed();
        return filas;
    }
    // The service picker answered: the row whose description starts with `texto`, or cancelled.
    static void EligeServicio(const char *texto)
    {
        // Must be called before the click that opens the picker, since that click does not return
        // until the modal window is closed. The lambda keeps only the pointer `texto`, which is
        // enough for the string literals passed here.
        AlAbrirseModal([texto](QWidget *w) {
            auto *d = qobject_cast<TTfrmBuscar *>(w);
            ASSERT_TRUE(d);
            if (!texto) {
                d->FlatButton2->click();
                return;
            }
            QTest::keyClicks(d->edBuscar, texto);
            d->FlatButton1->click();
        });
    }

    QPointer<TfrmProveedor> frm;
    // Copied while the fixture is being built, before a test body can replace the global, so the
    // destructor has the original to restore.
    const std::function<TMunicipio()> selector = SeleccionMunicipio;
};

TEST_F(ProveedoresTest, GrabarPideLosObligatoriosEnSuOrdenYElNombreFiscalSaleDelComercial)
{
    frm->btnInsert->Click();
    const struct { const char *comercial, *fiscal, *cif, *mensaje, *foco; } pasos[] = {
        {"", "", "", TextoFaltaNombreComercial, "NOMBRECOMERCIAL"},
        {"GRÚAS", "", "", TextoFaltaNombreFiscal, "NOMBREFISCAL"},
        {"GRÚAS", "GRÚAS DEL SUR SL", "", TextoFaltaCif, "CIF"},
    };
    for (const auto &p : pasos) {
        SCOPED_TRACE(p.mensaje);
        // The focus must not leave the trade name box between typing it and bPostClick. Leaving it
        // fills an empty fiscal name, and the second step would then report the missing tax id
        // instead of the missing fiscal name.
        Teclea("NOMBREFISCAL", p.fiscal);
        Teclea("NOMBRECOMERCIAL", p.comercial);
        Teclea("CIF", p.cif);
        // The Yes is there in case the checks let the row through: the save would then go ahead
        // and bPostClick would return true, failing the test.
        GuionMensajes guion({kSi});
        EXPECT_FALSE(frm->bPostClick());
        ASSERT_EQ(guion.Mostrados().size(), 1u) << "the save question is not reached";
        EXPECT_EQ(guion.Mostrados()[0].texto, QString::fromUtf8(p.mensaje));
        EXPECT_EQ(guion.Mostrados()[0].tipo, kError);
        EXPECT_EQ(frm->focusWidget(), frm->Ficha->Editor(QLatin1String(p.foco)));
        EXPECT_EQ(frm->qryDatos->State(), db::DatasetState::Insert) << "a failed check keeps the row in edit";
    }
    frm->qryDatos->Cancel();

    // Leaving the trade name fills an empty fiscal name, and leaves a typed one alone.
    Ve(1);
    frm->qryDatos->Edit();
    frm->qryDatos->FieldByName(QStringLiteral("NOMBREFISCAL")) = QString();
    // The box takes the focus before the typing, so that moving to CONTACTO afterwards is a real
    // exit, which is what triggers the copy.
    Caja("NOMBRECOMERCIAL")->setFocus();
    Teclea("NOMBRECOMERCIAL", "FONTANERÍA VELOZ");
    Caja("CONTACTO")->setFocus();
    EXPECT_EQ(frm->qryDatos->FieldByName(QStringLiteral("NOMBREFISCAL")).AsString(), "FONTANERÍA VELOZ");
    Caja("NOMBRECOMERCIAL")->setFocus();
    // The fiscal name now holds FONTANERÍA VELOZ from the first exit. Being no longer empty, it
    // must not become OTRO NOMBRE.
    Teclea("NOMBRECOMERCIAL", "OTRO NOMBRE");
    Caja("CONTACTO")->setFocus();
    EXPECT_EQ(frm->qryDatos->FieldByName(QStringLiteral("NOMBREFISCAL")).AsString(), "FONTANERÍA VELOZ");
    frm->qryDatos->Cancel();
}

TEST_F(ProveedoresTest, UnProveedorNuevoTomaUnCodigoLibreAunqueOtroPuestoTomeElSuyo)
{
    frm->btnInsert->Click();
    const int propuesto = frm->qryDatos->FieldByName(QStringLiteral("CODIGO")).AsInteger();
    EXPECT_EQ(propuesto, 4) << "the first code no sample supplier has";
    // Another workstation saves a supplier under the code this one was shown.
    entorno.Ejecuta(QStringLiteral("INSERT INTO PROVEEDORES (CODIGO, NOMBRECOMERCIAL) VALUES (%1, 'OTRO PUESTO')").arg(propuesto));
    Teclea("NOMBRECOMERCIAL", "GRÚAS");
    Teclea("NOMBREFISCAL", "GRÚAS DEL SUR SL");
    Teclea("CIF", "B12345674");
    auto *iva = frm->Ficha->EditorDe<ui::DBLookupComboBox>(QStringLiteral("PORCENTAJE_IVA"));
    ASSERT_TRUE(iva);
    // Qt emits activated only for a choice made by the user, not for one set from code, so the
    // signal is raised by hand. findText matches the whole text by default, so the entry must read
    // exactly 21.
    emit iva->activated(iva->findText(QStringLiteral("21")));    // the user's choice
    {
        GuionMensajes guion({kSi});
        ASSERT_TRUE(frm->bPostClick());
    }
    // Read again after saving, because the save may replace the proposed code. The two queries
    // below check that the other workstation's row was not overwritten and that this one was
    // stored under its own code.
    const int codigo = frm->qryDatos->FieldByName(QStringLiteral("CODIGO")).AsInteger();
    EXPECT_NE(codigo, propuesto);
    EXPECT_EQ(TextoDe(QStringLiteral("SELECT NOMBRECOMERCIAL FROM PROVEEDORES WHERE CODIGO = :CLAVE"), propuesto), "OTRO PUESTO");
    EXPECT_EQ(TextoDe(QStringLiteral("SELECT NOMBREFISCAL FROM PROVEEDORES WHERE CODIGO = :CLAVE"), codigo), "GRÚAS DEL SUR SL");
    // The percentage itself, not the code (4) of the 21 % row.
    EXPECT_EQ(TextoDe(QStringLiteral("SELECT CAST(PORCENTAJE_IVA AS INTEGER) FROM PROVEEDORES WHERE CODIGO = :CLAVE"), codigo), "21");
}

TEST_F(ProveedoresTest, LosServiciosSeGrabanSeLeenPorSuDescripcionYSeQuitan)
{
    Ve(2);
    EXPECT_EQ(ServiciosMostrados(), QStringList{"1:MANTENIMIENTO ASCENSOR"});
    EligeServicio("LIMPIEZA");
    frm->bNuevoServicio->click();
    // Service 2 comes before service 1 because the order is by description: LIMPIEZA sorts before
    // MANTENIMIENTO.
    const QStringList dos = {"2:LIMPIEZA PORTAL", "1:MANTENIMIENTO ASCENSOR"};
    EXPECT_EQ(ServiciosGuardados(2), dos);
    EXPECT_EQ(ServiciosMostrados(), dos);
    // The same service may be offered twice; a cancelled picker adds nothing.
    EligeServicio("LIMPIEZA");
    frm->bNuevoServicio->click();
    EligeServicio(nullptr);
    frm->bNuevoServicio->click();
    EXPECT_EQ(ServiciosGuardados(2), (QStringList{"2:LIMPIEZA PORTAL", "2:LIMPIEZA PORTAL", "1:MANTENIMIENTO ASCENSOR"}));
    EXPECT_TRUE(ServiciosGuardados(1).isEmpty()) << "another supplier's services are not touched";

    // Removing: No keeps it, Sí takes away the selected one.
    ASSERT_TRUE(frm->qryServicios->Locate(QStringLiteral("CODSERVICIO"), 1));
    {
        GuionMensajes guion({kNo});
        frm->bEliminaServicio->click();
    }
    EXPECT_EQ(ServiciosGuardados(2).size(), 3);
    {
        GuionMensajes guion({kSi});
        frm->bEliminaServicio->click();
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].tipo, kConfirmacion);
    }
    EXPECT_EQ(ServiciosGuardados(2), (QStringList{"2:LIMPIEZA PORTAL", "2:LIMPIEZA PORTAL"}));

    // Moving away and back reads the list again from the database.
    Ve(1);
    EXPECT_TRUE(ServiciosMostrados().isEmpty());
    Ve(2);
    EXPECT_EQ(ServiciosMostrados(), ServiciosGuardados(2));
}

TEST_F(ProveedoresTest, UnServicioDeUnProveedorNuevoLoGrabaAntesONoSeAnade)
{
    const auto tecleaNuevo = [this] {
        frm->btnInsert->Click();
        Teclea("NOMBRECOMERCIAL", "GRÚAS");
        Teclea("NOMBREFISCAL", "GRÚAS DEL SUR SL");
        Teclea("CIF", "B12345674");
    };
    // Counted before anything is typed, so the later checks do not depend on how many sample
    // suppliers there are.
    const int proveedores = entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM PROVEEDORES"));
    tecleaNuevo();
    {
        // No to the save question: no picker, no service, the new supplier still being typed.
        GuionMensajes guion({kNo});
        frm->bNuevoServicio->click();
        EXPECT_EQ(guion.Mostrados().size(), 1u);
    }
    EXPECT_EQ(frm->qryDatos->State(), db::DatasetState::Insert);
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM PROVEEDORES")), proveedores);
    // The two rows are the sample ones, one of supplier 2 and one of supplier 3.
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM PROVEEDORES_SERVASOC")), 2);

    // A failed check stops before the question.
    Teclea("CIF", "");
    {
        GuionMensajes guion({kSi});
        frm->bNuevoServicio->click();
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, QString::fromUtf8(TextoFaltaCif));
    }
    Teclea("CIF", "B12345674");
    {
        // One click goes through both the save question and the picker, so both answers are
        // prepared beforehand. The supplier has to be saved first because the link row stores its
        // code.
        GuionMensajes guion({kSi});
        EligeServicio("MANTENIMIENTO");
        frm->bNuevoServicio->click();
    }
    // Taken after the click, since saving can give the supplier a code other than the one
    // proposed.
    const int codigo = frm->qryDatos->FieldByName(QStringLiteral("CODIGO")).AsInteger();
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM PROVEEDORES")), proveedores + 1);
    EXPECT_EQ(ServiciosGuardados(codigo), QStringList{"1:MANTENIMIENTO ASCENSOR"});
    EXPECT_EQ(ServiciosMostrados(), QStringList{"1:MANTENIMIENTO ASCENSOR"});
}

TEST_F(ProveedoresTest, ValidaCifCompletaElControlOLoAvisaYLoDejaComoSeTecleo)
{
    Ve(1);
    // The control digit of B1234567 works out as follows. The even places add 2+4+6=12. The odd
    // places are doubled and their digits added: 2, 6, 1 and 5, which make 14. The total is 26,
    // and 4 is missing to reach the next ten, hence B12345674. The lower-case b must also come
    // back as a capital.
    const struct { const char *tecleado, *guardado, *aviso, *porque; } casos[] = {
        {"b1234567", "B12345674", nullptr, "a CIF without its control gets it"},
        {"B12345674", "B12345674", nullptr, "a right one stays"},
        {"1234A678", "1234A678", "El nif no es correcto", "a wrong one is kept as typed, and told"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.porque);
        Caja("CIF")->setText(QString::fromUtf8(c.tecleado));    // typed, not yet written: the button reads the box
        // No answers are scripted, as a notice needs none; it is still recorded, which lets the
        // third case count one message.
        GuionMensajes guion({});
        frm->bValidaCif->click();
        // The cases share one edit, cancelled after the loop, so it is the first case that proves
        // the button opens it.
        EXPECT_TRUE(Editando(*frm->qryDatos)) << "the button starts the edit";
        EXPECT_EQ(frm->qryDatos->FieldByName(QStringLiteral("CIF")).AsString().toStdString(), c.guardado);
        ASSERT_EQ(guion.Mostrados().size(), c.aviso ? 1u : 0u);
        if (c.aviso) {
            EXPECT_TRUE(guion.Mostrados()[0].texto.startsWith(QString::fromUtf8(c.aviso))) << guion.Mostrados()[0].texto.toStdString();
        }
    }
    frm->qryDatos->Cancel();
}

TEST_F(ProveedoresTest, SalirDelCifODelCorreoCompletaElCif)
{
    Ve(1);
    const struct { const char *sale; const char *tecleado, *guardado; std::size_t avisos; const char *porque; } casos[] = {
        {"CIF", "b1234567", "B12345674", 0, "leaving the CIF box completes the control"},
        {"EMAIL", "b1234567", "B12345674", 0, "leaving the e-mail box too"},
        {"CIF", "1234A678", "1234A678", 1, "a wrong one stays as typed, and is told"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.porque);
        frm->qryDatos->Edit();
        // Written to the row, not typed in the CIF box: leaving that box is what is tried here.
        frm->qryDatos->FieldByName(QStringLiteral("CIF")) = QString::fromUtf8(c.tecleado);
        GuionMensajes guion({});
        // The e-mail case goes from EMAIL to CONTACTO without entering the CIF box, so only the
        // exit from EMAIL can have completed the number.
        Caja(c.sale)->setFocus();
        Caja("CONTACTO")->setFocus();
        EXPECT_EQ(frm->qryDatos->FieldByName(QStringLiteral("CIF")).AsString().toStdString(), c.guardado);
        EXPECT_EQ(guion.Mostrados().size(), c.avisos);
        // Each case starts from the stored row again, and after the last one the dataset is left
        // browsing, as the check below needs. Unlike the button, leaving a box must not start an
        // edit.
        frm->qryDatos->Cancel();
    }
    // Browsing, leaving the boxes changes nothing.
    Caja("CIF")->setFocus();
    Caja("EMAIL")->setFocus();
    Caja("CONTACTO")->setFocus();
    EXPECT_FALSE(Editando(*frm->qryDatos));
}

TEST_F(ProveedoresTest, ElMunicipioEligeLaPoblacionYLaProvincia)
{
    Ve(3);
    // Stands in for the picker, so no window opens. The values go by position, province before
    // town, and the checks below make sure the two are not swapped on their way to the columns.
    SeleccionMunicipio = [] { return TMunicipio{"CÁDIZ", "JEREZ DE LA FRONTERA", "ESPAÑA"}; };
    frm->btnMunicipio->click();
    EXPECT_TRUE(Editando(*frm->qryDatos));
    EXPECT_EQ(frm->qryDatos->FieldByName(QStringLiteral("POBLACION")).AsString(), "JEREZ DE LA FRONTERA");
    EXPECT_EQ(frm->qryDatos->FieldByName(QStringLiteral("PROVINCIA")).AsString(), "CÁDIZ");
    EXPECT_EQ(frm->focusWidget(), frm->Ficha->Editor(QStringLiteral("CODPOSTAL")));
    frm->qryDatos->Cancel();
}

TEST_F(ProveedoresTest, UnProveedorConGastosNoSeBorraYUnoSinEllosSeVaConSusServicios)
{
    // Supplier 1 has a live expense, supplier 3 only a settled one.
    for (const int codigo : {1, 3}) {
        SCOPED_TRACE(codigo);
        Ve(codigo);
        GuionMensajes guion({kSi});
        frm->btnDelete->Click();
        ASSERT_EQ(guion.Mostrados().size(), 1u) << "told at once, without the question";
        EXPECT_TRUE(guion.Mostrados()[0].texto.startsWith("No se puede eliminar el proveedor porque tiene gastos"));
        EXPECT_EQ(TextoDe(QStringLiteral("SELECT CODIGO FROM PROVEEDORES WHERE CODIGO = :CLAVE"), codigo), QString::number(codigo));
    }
    // The refusal must also leave the links alone, not remove them before finding the expenses.
    EXPECT_EQ(ServiciosGuardados(3), QStringList{"2:LIMPIEZA PORTAL"});

    entorno.Ejecuta(QStringLiteral("INSERT INTO PROVEEDORES (CODIGO, NOMBRECOMERCIAL) VALUES (9, 'SIN GASTOS')"));
    entorno.Ejecuta(QStringLiteral("INSERT INTO PROVEEDORES_SERVASOC (CODIGO, CODPROVEEDOR, CODSERVICIO) VALUES (9, 9, 1)"));
    // The two rows were written behind the window's back, so the dataset is read again before
    // supplier 9 can be located.
    frm->qryDatos->Reopen();
    Ve(9);
    {
        GuionMensajes guion({kSi});
        frm->btnDelete->Click();
        // The single message here is the confirmation, answered Yes; with no expenses there is no
        // refusal.
        EXPECT_EQ(guion.Mostrados().size(), 1u);
    }
    EXPECT_EQ(TextoDe(QStringLiteral("SELECT CODIGO FROM PROVEEDORES WHERE CODIGO = 9")), "<ninguna>");
    // ServiciosGuardados looks at the link table without needing the supplier's row, so an empty
    // list means the links were really deleted and not just hidden by the missing supplier.
    EXPECT_TRUE(ServiciosGuardados(9).isEmpty());
}

} // namespace
