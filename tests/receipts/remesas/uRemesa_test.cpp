// The batches window and the new-batch dialog over the sample data: what they list, the checks of
// the dialog, a batch made from the window behind its modal waiting window, and the deletes.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "core/base/moduloDatos.h"
#include "core/comun/umensajes.h"
#include "core/comun/uproceso.h"
#include "receipts/remesas/uAltaRemesa.h"
#include "receipts/domiciliados_prueba.h"
#include "receipts/remesas/uRemesa.h"
#include "support/entorno_prueba.h"
#include "support/modal.h"
#include "support/servicios_prueba.h"
#include "ui/dateedit.h"

namespace {

// Drives the batches window and its dialog through their own widgets, then checks the outcome
// twice: in the window's datasets and by SQL on the test database. GoogleTest builds a new fixture
// object for each test, so every test starts with its own environment. GuionMensajes has to be in
// place before the action that shows a message, since it supplies the answers in order and keeps
// what was shown. In the same way AlAbrirseModal is called before the click that opens a dialog,
// because that click does not return until the dialog has closed.
class VentanaRemesas : public ::testing::Test
{
protected:
    EntornoPrueba entorno;

    // Reads the codes in column 1 from top to bottom, so comparing the result with a vector checks
    // the order of the rows as well as their content.
    static std::vector<int> Codigos(const QTableWidget *tabla)
    {
        std::vector<int> r;
        for (int fila = 0; fila < tabla->rowCount(); ++fila)
            r.push_back(tabla->item(fila, 1)->text().toInt());
        return r;
    }
    static void MarcaFila(TfrmAltaRemesa &d, int fila, bool marcada)
    {
        d.grFincas->item(fila, 0)->setCheckState(marcada ? Qt::Checked : Qt::Unchecked);
    }
};

TEST_F(VentanaRemesas, ElDialogoListaLasFincasActivasSinMarcarYLasFormasDePago)
{
    // Marks every building in the table, listed or not, before the dialog opens. If the dialog
    // took its ticks from this column the empty filter below would fail, and if it wrote its own
    // ticks back the final count of 5 would change.
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_FINCAS SET MARCA = 'S'"));
    TfrmAltaRemesa d;
    ASSERT_TRUE(d.Abre());
    // By name, building 7 is not administered any more; a new batch starts with nothing marked.
    EXPECT_EQ(Codigos(d.grFincas), (std::vector<int>{120, 12, 212, 1234}));
    EXPECT_TRUE(d.DameFiltro().empty());
    EXPECT_TRUE(d.rbDesmarcar->isChecked());
    d.rbMarcar->setChecked(true);
    EXPECT_EQ(d.DameFiltro(), (std::vector<int>{120, 12, 212, 1234}));
    // Rows 0 and 2 hold 120 and 212, so unticking them leaves 12 and 1234, still in row order.
    MarcaFila(d, 0, false);
    MarcaFila(d, 2, false);
    EXPECT_EQ(d.DameFiltro(), (std::vector<int>{12, 1234}));
    // The marks are the dialog's own: another workstation's dialog is not touched.
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_FINCAS WHERE MARCA = 'S'")), 5);

    QStringList formas;
    for (int i = 0; i < d.cbFormaPago->count(); ++i)
        formas << d.cbFormaPago->itemText(i);
    EXPECT_EQ(formas, (QStringList{"Todos", "DOMICILIACIÓN BANCARIA", "EFECTIVO", "TRANSFERENCIA"}));
    // Codes by position in the combo. The names are in alphabetical order and the codes are not:
    // EFECTIVO at position 2 has code 3 and TRANSFERENCIA at position 3 has code 2, so the index
    // cannot stand in for the code.
    const int codigos[] = {0, 1, 3, 2};
    for (int i = 0; i < d.cbFormaPago->count(); ++i) {
        d.cbFormaPago->setCurrentIndex(i);
        EXPECT_EQ(d.DameFormaPago(), codigos[i]) << formas[i].toStdString();
    }
}

TEST_F(VentanaRemesas, AceptarPideTextoYFincas)
{
    // In marcada, -1 leaves every row unticked; a null mensaje means that the dialog must validate
    // without a word. The second case shows that a text of blanks counts as empty.
    const struct { const char *texto; int marcada; const char *mensaje; } casos[] = {
        {"", 3, "Debe indicar el texto de la Remesa"},
        {"   ", 3, "Debe indicar el texto de la Remesa"},
        {"MARZO", -1, "Debe seleccionar las fincas"},
        {"MARZO", 3, nullptr}};     // marked on a row below the current one
    // A new dialog for each case, so that no tick or text carries over from the one before.
    for (const auto &c : casos) {
        TfrmAltaRemesa d;
        ASSERT_TRUE(d.Abre());
        d.edTexto->setText(QString::fromUtf8(c.texto));
        if (c.marcada >= 0)
            MarcaFila(d, c.marcada, true);
        // The current row is 0 while the ticked one is 3, so the last case passes only if validar
        // goes through the ticks and not just the current row.
        d.grFincas->setCurrentCell(0, 0);
        GuionMensajes guion({kOk});
        EXPECT_EQ(d.validar(), c.mensaje == nullptr) << c.texto;
        // Stops the test here if the count is wrong, because the lines below index the first
        // message.
        ASSERT_EQ(guion.Mostrados().size(), c.mensaje ? 1u : 0u) << c.texto;
        if (c.mensaje) {
            EXPECT_EQ(guion.Mostrados()[0].texto, QString::fromUtf8(c.mensaje));
            EXPECT_EQ(guion.Mostrados()[0].tipo, kError);
        }
    }
    TfrmAltaRemesa d;
    ASSERT_TRUE(d.Abre());
    // Shown and typed into key by key, because the change to capitals is expected of what the user
    // types; the cases above use setText, which sends no key events.
    d.show();
    QTest::keyClicks(d.edTexto, QStringLiteral("recibos de marzo"));
    EXPECT_EQ(d.edTexto->text(), QStringLiteral("RECIBOS DE MARZO"));
    EXPECT_EQ(d.edTexto->maxLength(), 50);
}

TEST_F(VentanaRemesas, SinFincasActivasNoHayDialogoNiRemesa)
{
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_FINCAS SET ACTIVA = 'N'"));
    TfrmRemesa w;
    w.Abre();
    GuionMensajes guion({kOk});
    // No handler waits for a dialog here: the click has to come back after the message alone.
    w.dxBarLargeButton1->Click();
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    EXPECT_EQ(guion.Mostrados()[0].texto, QStringLiteral("No existen fincas para generar recibos"));
    EXPECT_EQ(guion.Mostrados()[0].tipo, kInformacion);
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_REMESAS")), 1);
}

TEST_F(VentanaRemesas, BarraMenuYListas)
{
    TfrmRemesa w;
    w.Abre();
    w.show();
    QStringList barra;
    // The captions are compared as one list, so a button added, removed or moved in the bar breaks
    // this check.
    for (const ui::BarItem *item : w.dxBarManager1->Items())
        barra << item->Caption();
    EXPECT_EQ(barra, (QStringList{"Nuevo", "Modificar", "Borrar", "Anterior", "Siguiente", "Buscar", "Cambiar fecha",
                                  "Imprimir", "Enviar recibos por mail", "Cerrar"}));
    EXPECT_EQ(w.dxBarLargeButton2->Hint(), QStringLiteral("Modifica el texto de la remesa"));
    // Nobody has registered the mailing service yet, so the button has nothing to call.
    EXPECT_FALSE(w.dxBarLargeButton9->isEnabled());
    {
        // The mailer registered once the window is open: the button comes on and hands it the batch.
        QList<int> enviadas;
        // Stands in for the mailer and records the batch codes it is given. The registration lasts
        // as long as this object, which is why it has a block of its own.
        const ServicioDePrueba<void(int)> mail(ServicioEnviaRecibosMail, [&](int codremesas) { enviadas << codremesas; });
        ASSERT_TRUE(w.dxBarLargeButton9->isEnabled());
        w.dxBarLargeButton9->Click();
        EXPECT_EQ(enviadas, QList<int>{w.qryDatos->FieldByName(QStringLiteral("CODREMESAS")).AsInteger()});
    }
    // The service went away with the block, and the open window has to notice that too.
    EXPECT_FALSE(w.dxBarLargeButton9->isEnabled());
    // isHidden tells whether the button itself was hidden, whatever the state of its parents. The
    // receipts list offers only the delete, as receipts are not added or edited from here.
    EXPECT_TRUE(w.btnAlta2->isHidden());
    EXPECT_TRUE(w.btnModi2->isHidden());
    EXPECT_FALSE(w.btnBorrar2->isHidden());
    EXPECT_EQ(w.btnBorrar2->toolTip(), QStringLiteral("Elimina el registro seleccionado"));

    QStringList menu;
    // Flattens the menu into one list, with two spaces before the entries of a submenu, so a
    // single comparison covers texts, order and nesting. It goes down one level only.
    for (QAction *a : w.menuImprimir->actions()) {
        menu << a->text();
        if (a->menu())
            for (QAction *s : a->menu()->actions())
                menu << QStringLiteral("  ") + s->text();
    }
    EXPECT_EQ(menu, (QStringList{"Imprimir las facturas", "Imprimir informe de toda la remesa", "  Ordenado por propiedad",
                                 "  Ordenado por inquilino", "Imprimir informe de los domiciliados", "  Ordenado por propiedad",
                                 "  Ordenado por inquilino", "Imprimir informe de los no domiciliados",
                                 "  Ordenado por propiedad", "  Ordenado por inquilino", "Exportar remesa a Excel",
                                 "  Formato Extendido", "  Formato Resumido", "  Exportar a formato contable"}));
    // The batch's receipts are printed from the mass printing dialog of the current batch.
    ASSERT_TRUE(w.ImprimirFacturas->isEnabled());
    QString abierta;
    // Notes the name and closes the dialog so that trigger can return. If no dialog opened, the
    // name would stay empty and the comparison after it would fail.
    AlAbrirseModal([&](QWidget *d) {
        abierta = d->objectName();
        d->close();
    });
    w.ImprimirFacturas->trigger();
    EXPECT_EQ(abierta, QStringLiteral("frmImprimirRecibos"));

    QStringList campos, campos2;
    for (int i = 0; i < w.cbCampos->count(); ++i)
        campos << w.cbCampos->itemText(i);
    for (int i = 0; i < w.cbCampos2->count(); ++i)
        campos2 << w.cbCampos2->itemText(i);
    EXPECT_EQ(campos, QStringList{"Texto de la remesa"});
    EXPECT_EQ(campos2, (QStringList{"Nombre de la finca", "Propietario", "Pagador"}));

    // The sample batch, its two receipts by building, owner and unit, and the first one's lines.
    EXPECT_EQ(w.qryDatos->FieldByName(QStringLiteral("CODREMESAS")).AsInteger(), 1);
    // The order puts receipt 9001 on the first row, and the lines dataset follows that current
    // receipt, hence the count by its code.
    ASSERT_EQ(w.qryDatos2->RecordCount(), 2);
    EXPECT_EQ(w.qryDatos2->FieldByName(QStringLiteral("CODRECAUDACION")).AsInteger(), 9001);
    EXPECT_EQ(w.qryAtrivar_r->RecordCount(),
              entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_ATRIVAR_R WHERE CODRECAUDACION = 9001")));
}

TEST_F(VentanaRemesas, NuevaRemesaTrasLaVentanaDeEsperaModal)
{
    TfrmRemesa w;
    w.Abre();
    w.show();
    QStringList textos;
    // Starts true and one bad sample is enough to turn it false for good. It would also stay true
    // with no samples at all, so the check on the collected texts is what proves that the waiting
    // window was seen.
    bool modal = true;
    QTimer espia;
    // With a zero interval the timer fires each time the event loop runs, so it samples the
    // waiting window only when the writing of the batch lets events through.
    espia.setInterval(0);
    QObject::connect(&espia, &QTimer::timeout, [&] {
        if (!w.frmProceso->isVisible())
            return;
        modal = modal && QApplication::activeModalWidget() == w.frmProceso;
        // Keeps a text only when it differs from the last one, as many samples can fall on the
        // same label.
        if (textos.isEmpty() || textos.back() != w.frmProceso->Label1->text())
            textos << w.frmProceso->Label1->text();
    });
    // The cast is not checked: this relies on the new-batch dialog being the first modal window to
    // open after the click on the bar.
    AlAbrirseModal([&](QWidget *v) {
        auto *d = static_cast<TfrmAltaRemesa *>(v);
        d->edTexto->setText(QStringLiteral("RECIBOS DE MARZO"));
        d->edFechaEmision->setDate(QDate(2025, 3, 1));
        MarcaFila(*d, 3, true);                 // building 1234: nine let units with a payment method
        // Started just before accepting, so that sampling is already under way when the receipts
        // begin to be written.
        espia.start();
        d->FlatButton2->click();
    });
    // Returns once the dialog has been accepted and the batch written, so the timer can be stopped
    // straight after.
    w.dxBarLargeButton1->Click();
    espia.stop();
    EXPECT_TRUE(modal) << "other windows must not take input while the batch is written";
    EXPECT_TRUE(textos.contains(QStringLiteral("Procesados: 1 de 9"))) << textos.join(u',').toStdString();
    EXPECT_FALSE(w.frmProceso->isVisible());
    // The new batch is the first row, with its count, and its receipts are listed under it.
    EXPECT_EQ(w.qryDatos->FieldByName(QStringLiteral("TEXTOREMESA")).AsString(), QStringLiteral("RECIBOS DE MARZO"));
    EXPECT_EQ(w.qryDatos->FieldByName(QStringLiteral("NUMERORECIBOS")).AsInteger(), 9);
    EXPECT_EQ(w.qryDatos2->RecordCount(), 9);
}

TEST_F(VentanaRemesas, UnaRemesaQueFallaSeAvisaYNoQueda)
{
    entorno.Ejecuta(QStringLiteral("CREATE EXCEPTION PRUEBA_FALLO 'fallo de prueba'"));
    // Raises only for unit 205, so receipts of other units can be inserted in the same run. The
    // final count therefore checks that the whole batch is undone, not just the row that failed.
    entorno.Ejecuta(QStringLiteral("CREATE TRIGGER PRUEBA_FALLO FOR ALQ_VOLUNTA BEFORE INSERT AS BEGIN"
                                   " IF (NEW.CODINMUEBLE = 205) THEN EXCEPTION PRUEBA_FALLO; END"));
    TfrmRemesa w;
    w.Abre();
    GuionMensajes guion({kOk});
    // Calls the writing step directly, without the dialog, for building 1234, the one that gives
    // nine receipts in the test above. The code of the batch is read from ALQ_CODREMESAS.
    EXPECT_FALSE(w.GrabaRecibos({entorno.Entero(QStringLiteral("SELECT CODIGO FROM ALQ_CODREMESAS")), QStringLiteral("FALLA"),
                                 QDate(2025, 3, 1), QDate(2025, 3, 5)},
                                {{1234}, 0}));
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    // Only the start of the text is fixed here; what follows it is left free.
    EXPECT_TRUE(guion.Mostrados()[0].texto.startsWith(QStringLiteral("No se ha generado ningún recibo")));
    EXPECT_EQ(guion.Mostrados()[0].tipo, kError);
    // The window is back on the sample batch, and the two receipts counted next are the ones that
    // were there before.
    EXPECT_EQ(w.qryDatos->FieldByName(QStringLiteral("CODREMESAS")).AsInteger(), 1);
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_VOLUNTA")), 2);
}

TEST_F(VentanaRemesas, BorrarUnReciboYUnaRemesa)
{
    TfrmRemesa w;
    w.Abre();
    w.show();
    // The delete button works on the current receipt, so the list has to stand on 9002 first.
    ASSERT_TRUE(w.qryDatos2->Locate(QStringLiteral("CODRECAUDACION"), 9002));
    {
        GuionMensajes guion({kSi});
        w.btnBorrar2->click();
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, QStringLiteral("¿Está seguro de eliminar el registro actual?"));
    }
    // The batch shows the database's count and total of what is left.
    EXPECT_EQ(w.qryDatos->FieldByName(QStringLiteral("NUMERORECIBOS")).AsInteger(), 1);
    EXPECT_DOUBLE_EQ(w.qryDatos->FieldByName(QStringLiteral("EUROTOTAL")).AsFloat(), 2401.25);
    EXPECT_EQ(w.qryDatos2->RecordCount(), 1);

    // The answers are given in the order of the questions; remesas is how many batches must be
    // left afterwards.
    const struct { std::vector<int> respuestas; int remesas; const char *porque; } casos[] = {
        {{kNo}, 1, "the batch question answered No"},
        {{kSi, kNo}, 1, "the list's own question answered No"},
        {{kSi, kSi}, 0, "both confirmed"}};
    // The cases share one window and one database, so their order matters: the two refusals leave
    // the batch for the next case, and the one that deletes it comes last.
    for (const auto &c : casos) {
        GuionMensajes guion(c.respuestas);
        w.dxBarLargeButton3->Click();
        // No answer left over proves that every expected question was asked; with Yes and then No,
        // the second question must really have appeared.
        EXPECT_EQ(guion.Pendientes(), 0u) << c.porque;
        EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_REMESAS")), c.remesas) << c.porque;
    }
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_VOLUNTA")), 0) << "its receipts went with it";
}

// Another workstation holds the batch: the receipt's delete is refused whole, and a later commit
// keeps nothing of it.
TEST_F(VentanaRemesas, UnReciboDeUnaRemesaQueOtroPuestoRetieneNoSeBorra)
{
    TfrmRemesa w;
    w.Abre();
    w.show();
    ASSERT_TRUE(w.qryDatos2->Locate(QStringLiteral("CODRECAUDACION"), 9002));
    const int recibos = entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_VOLUNTA"));
    pruebas::OtroPuesto otro;
    // Left uncommitted, so the other transaction keeps the batch's row locked until its Commit
    // below.
    otro.Ejecuta(QStringLiteral("UPDATE ALQ_REMESAS SET TEXTOREMESA = 'OTRO PUESTO' WHERE CODREMESAS = 1"));
    {
        // Yes to the delete question, then OK to the message that refuses it.
        GuionMensajes guion({kSi, kOk});
        w.btnBorrar2->click();
        ASSERT_EQ(guion.Mostrados().size(), 2u);
        EXPECT_TRUE(guion.Mostrados()[1].texto.startsWith(QStringLiteral("Otro usuario está modificando este registro")))
            << guion.Mostrados()[1].texto.toStdString();
    }
    // The other side commits first and the window's transaction after it. If the refused delete
    // had left any change pending, this second commit would make it permanent and the counts below
    // would show it.
    otro.transaccion.Commit();
    dm->transacion.CommitRetaining();
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_VOLUNTA WHERE CODRECAUDACION = 9002")), 1);
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_VOLUNTA")), recibos);
    // The count stored in the batch has to agree with the receipts that really exist, so neither
    // half of the delete may have stayed.
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT NUMERORECIBOS FROM ALQ_REMESAS WHERE CODREMESAS = 1")),
              entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_VOLUNTA WHERE CODREMESAS = 1")));

    // Once the other workstation has let go, the same delete goes through.
    GuionMensajes guion({kSi});
    // There is no new Locate: the list must still stand on 9002 after the refusal. A single answer
    // is enough this time, as no second message is expected.
    w.btnBorrar2->click();
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_VOLUNTA WHERE CODRECAUDACION = 9002")), 0);
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT NUMERORECIBOS FROM ALQ_REMESAS WHERE CODREMESAS = 1")), 1);
}

} // namespace
