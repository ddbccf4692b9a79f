// Grouped bank remittances: which batches a new one is offered, the dialog's checks and marks, the
// receipts it takes, booking their collections batch by batch (once only, also part-way and from two
// workstations), deleting one to free its batches, and the window with its listing.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include "core/comun/umensajes.h"
#include "db/error.h"
#include "platform/report/herramientas_pdf.h"
#include "receipts/domiciliados/aplicaDomiciliados.h"
#include "receipts/domiciliados_prueba.h"
#include "receipts/domiciliados/remesasBancarias.h"
#include "receipts/domiciliados/uAltaRemesaBancaria.h"
#include "receipts/domiciliados/uRemesasBancarias.h"
#include "support/modal.h"
#include "ui/dateedit.h"

using pruebas::OtroPuesto;
using pruebas::TReciboDomi;

namespace {

// Groups several batches under one bank remittance and follows it from the offer to the booking or
// the deletion. RemesasOfrecidas lists the candidates for a charge date, GrabaRemesaBancaria ties
// their pending receipts to a new REMESAS_BANCARIAS row, and AplicaCobrosRemesaBancaria books them
// one batch at a time. That link, held in the receipt's CODREMESA_BANCARIA, decides both what is
// offered again and what belongs to the group. The tests share this charge date, and the dialog
// and the window are exercised on the same sample batches.
const QDate kCargo(2025, 6, 5);

class RemesasBancarias : public pruebas::PruebaDomiciliados
{
protected:
    // Batches 33 and 34 charged on 5 June with pending domiciled receipts, 34 also with a paid one
    // and one not domiciled; batch 35 charged the day after.
    void DosRemesas()
    {
        Remesa(33, QStringLiteral("JUNIO PISOS"), QStringLiteral("2025-06-05"));
        ReciboDomi({9801, 33, QStringLiteral("PISO UNO"), 100});
        ReciboDomi({9802, 33, QStringLiteral("PISO DOS"), 60, 20, QStringLiteral("2100"), 2});
        Remesa(34, QStringLiteral("JUNIO LOCALES"), QStringLiteral("2025-06-05"));
        ReciboDomi({9811, 34, QStringLiteral("LOCAL UNO"), 200});
        ReciboDomi({9812, 34, QStringLiteral("LOCAL PAGADO"), 50, 50});
        ReciboDomi({9813, 34, QStringLiteral("LOCAL EN EFECTIVO"), 70, 0, QStringLiteral("")});
        Remesa(35, QStringLiteral("OTRO DIA"), QStringLiteral("2025-06-06"));
        ReciboDomi({9821, 35, QStringLiteral("OTRO"), 10});
    }
    static QList<int> Codigos(const QList<TRemesaOfrecida> &remesas)
    {
        QList<int> codigos;
        for (const TRemesaOfrecida &r : remesas)
            codigos << r.codremesas;
        return codigos;
    }
    // Commits the new group so that a second workstation, which has its own transaction, can see
    // it and so that a later rollback does not take it away. The charge date doubles as the issue
    // date.
    int Agrupa(const QList<int> &remesas, const QString &texto = QStringLiteral("JUNIO"))
    {
        const TRemesaBancariaGrabada g = GrabaRemesaBancaria({texto, kCargo, kCargo, remesas});
        dm->transacion.CommitRetaining();
        return g.codigo;
    }
    // Counts rows marked S, so a remittance that does not exist or has an empty mark reads as N,
    // the same as one not yet applied.
    QString AplicadaAgrupada(int codigo)
    {
        return entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM REMESAS_BANCARIAS WHERE CODIGO = %1 AND APLICADO_DOMI = 'S'")
                                  .arg(codigo))
                   ? QStringLiteral("S")
                   : QStringLiteral("N");
    }
};

TEST_F(RemesasBancarias, SeOfrecenLasRemesasDelDiaSinAplicarNiAgrupar)
{
    DosRemesas();
    Remesa(36, QStringLiteral("APLICADA"), QStringLiteral("2025-06-05"));
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_REMESAS SET APLICADO_DOMI = 'S' WHERE CODREMESAS = 36"));
    // Charged at 10:30 on the same day: the offer goes by the day, so a time in FECHACARGO must
    // not hide the batch.
    Remesa(37, QStringLiteral("CON HORA"), QStringLiteral("2025-06-05 10:30"));
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_REMESAS SET MARCA = 'S' WHERE CODREMESAS = 37"));
    // A batch can be unapplied with an empty mark, as 33 is, or with an explicit N. Both have to
    // be offered.
    Remesa(38, QStringLiteral("NO APLICADA"), QStringLiteral("2025-06-05"));
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_REMESAS SET APLICADO_DOMI = 'N' WHERE CODREMESAS = 38"));
    // 33, 34, 37 and 38 are offered: 35 is charged another day, 36 is applied; 37 starts marked.
    const QList<TRemesaOfrecida> ofrecidas = RemesasOfrecidas(kCargo);
    EXPECT_EQ(Codigos(ofrecidas), (QList<int>{33, 34, 37, 38}));
    for (const TRemesaOfrecida &r : ofrecidas)
        EXPECT_EQ(r.marcada, r.codremesas == 37) << r.codremesas;
    EXPECT_EQ(ofrecidas[0].texto, QStringLiteral("JUNIO PISOS"));
    // Once one of its receipts is grouped a batch is offered no more.
    entorno.Ejecuta(QStringLiteral("INSERT INTO REMESAS_BANCARIAS (CODIGO, TEXTO) VALUES (50, 'A MANO')"));
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_VOLUNTA SET CODREMESA_BANCARIA = 50 WHERE CODRECAUDACION = 9812"));
    EXPECT_EQ(Codigos(RemesasOfrecidas(kCargo)), (QList<int>{33, 37, 38}));
}

TEST_F(RemesasBancarias, ElDialogoPideTextoYRemesasYAvisaDeLosRecibos)
{
    DosRemesas();
    TfrmAltaRemesaBancaria d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Alta de remesas bancarias agrupadas"));
    EXPECT_EQ(d.FlatButton2->text(), QStringLiteral("&Grabar"));
    EXPECT_EQ(d.edFechaCargo->date(), QDate::currentDate());
    EXPECT_EQ(d.edFechaEmision->date(), QDate::currentDate());
    EXPECT_TRUE(d.rbDesmarcar->isChecked());
    // Setting the date is what fills the list, here with batches 33 and 34. Column 0 holds the
    // mark, 1 the charge date and 2 the text.
    d.edFechaCargo->setDate(kCargo);
    ASSERT_EQ(d.grRemesas->rowCount(), 2);
    EXPECT_EQ(d.grRemesas->item(0, 2)->text(), QStringLiteral("JUNIO PISOS"));
    EXPECT_EQ(d.grRemesas->item(0, 1)->text(), QStringLiteral("05/06/2025"));

    // A text made of blanks counts as empty. The first two rows have marks and the third has text,
    // so each refusal has one cause.
    const struct { const char *texto; bool marca; const char *mensaje; } casos[] = {
        {"", true, "Debe indicar el texto de la remesa bancaria"},
        {"   ", true, "Debe indicar el texto de la remesa bancaria"},
        {"JUNIO", false, "Debe seleccionar alguna remesa"}};
    for (const auto &c : casos) {
        d.edTexto->setText(QLatin1String(c.texto));
        // The two radio buttons mark or unmark the whole list. Both are set because unchecking an
        // exclusive Qt radio button that is on has no effect; checking its partner is what
        // switches it.
        d.rbMarcar->setChecked(c.marca);
        d.rbDesmarcar->setChecked(!c.marca);
        GuionMensajes guion({kOk});
        d.FlatButton2->click();
        ASSERT_EQ(guion.Mostrados().size(), 1u) << c.texto;
        EXPECT_EQ(guion.Mostrados()[0].texto, QLatin1String(c.mensaje));
        EXPECT_EQ(guion.Mostrados()[0].tipo, kInformacion);
        EXPECT_FALSE(d.lAceptar) << "a refusal keeps the dialog open";
    }
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM REMESAS_BANCARIAS")), 0);

    // Another charge date reloads the list and drops the marks.
    d.rbMarcar->setChecked(true);
    d.edFechaCargo->setDate(kCargo.addDays(1));
    ASSERT_EQ(d.grRemesas->rowCount(), 1);
    EXPECT_EQ(d.grRemesas->item(0, 0)->checkState(), Qt::Unchecked);
    d.edFechaCargo->setDate(kCargo);
    EXPECT_TRUE(d.DameRemesa().remesas.isEmpty());

    d.show();
    d.edTexto->clear();
    // Blanks at both ends and small letters are typed; the row is later looked up as JUNIO
    // AGRUPADA, trimmed and in capitals.
    QTest::keyClicks(d.edTexto, QStringLiteral("  junio agrupada "));
    // Row 1 is batch 34, the second by code.
    d.grRemesas->item(1, 0)->setCheckState(Qt::Checked);
    GuionMensajes guion({kOk});
    d.FlatButton2->click();
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    // Batch 34's pending domiciled receipt only: the paid one and the one paid in cash stay out.
    EXPECT_EQ(guion.Mostrados()[0].texto, QStringLiteral("Se han incluido 1 recibos en la remesa"));
    EXPECT_EQ(guion.Mostrados()[0].tipo, kInformacion);
    EXPECT_TRUE(d.lAceptar);
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM REMESAS_BANCARIAS WHERE TEXTO = 'JUNIO AGRUPADA'"
                                            " AND APLICADO_DOMI = 'N' AND FECHACARGO = '2025-06-05'")),
              1);
    // The two counts work together: 9811 is linked, and the total of 1 shows that no other receipt
    // is.
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_VOLUNTA WHERE CODREMESA_BANCARIA IS NOT NULL"
                                            " AND CODRECAUDACION = 9811")),
              1);
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_VOLUNTA WHERE CODREMESA_BANCARIA IS NOT NULL")), 1);
    // The marks were never written to the batches.
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_REMESAS WHERE MARCA IS NOT NULL")), 0);
}

TEST_F(RemesasBancarias, UnaRemesaYaCobradaNoEntraYSigueOfreciendose)
{
    DosRemesas();
    Remesa(36, QStringLiteral("COBRADA"), QStringLiteral("2025-06-05"));
    ReciboDomi({9831, 36, QStringLiteral("PAGADO"), 40, 40});
    // The null issue date is replaced by the current day. Batch 36 brings nothing, as its only
    // receipt is paid, so the count of 2 is 9801 and 9802 of batch 33.
    const TRemesaBancariaGrabada g = GrabaRemesaBancaria({QStringLiteral("JUNIO"), kCargo, QDate(), {33, 36}});
    EXPECT_EQ(g.recibos, 2);
    EXPECT_GT(g.codigo, 0);
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM REMESAS_BANCARIAS WHERE FECHAEMISION = 'TODAY'")), 1)
        << "no issue date: today";
    // Batch 36 was asked for but none of its receipts was linked, so it remains on offer, while 33
    // is gone.
    EXPECT_EQ(Codigos(RemesasOfrecidas(kCargo)), (QList<int>{34, 36}));
    // A second grouping never takes receipts that belong to the first.
    const TRemesaBancariaGrabada otra = GrabaRemesaBancaria({QStringLiteral("OTRA"), kCargo, kCargo, {33, 34}});
    EXPECT_NE(otra.codigo, g.codigo);
    EXPECT_EQ(otra.recibos, 1);
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_VOLUNTA WHERE CODREMESA_BANCARIA = %1").arg(g.codigo)), 2);
}

TEST_F(RemesasBancarias, PagosAplicaCadaRemesaPendienteUnaVez)
{
    DosRemesas();
    const int codigo = Agrupa({33, 34});
    // Batch 33 applied on its own after grouping: only batch 34 is booked now.
    {
        GuionMensajes guion({kSi});
        // Applying a batch directly is still possible after grouping, so the grouped booking must
        // expect members that are already applied and pass over them.
        ASSERT_TRUE(AplicaCobrosRemesa(33));
    }
    // Two payments exist at this point, for 9801 and 9802. The grouped booking may add only the
    // one for 9811.
    const int antes = Cobros();
    {
        GuionMensajes guion({kSi});
        ASSERT_TRUE(AplicaCobrosRemesaBancaria(codigo));
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, QuitaSaltosLinea(QString::fromUtf8(TextoConfirmaAplicar)));
    }
    EXPECT_EQ(Cobros(), antes + 1);
    EXPECT_DOUBLE_EQ(Cobrado(9811), 200);
    EXPECT_EQ(Cobros(QStringLiteral("CODRECAUDACION = 9811 AND EJERCICIO = 2025 AND PERIODO = '2T'")), 1);
    EXPECT_EQ(Aplicado(34), QStringLiteral("S"));
    EXPECT_EQ(Aplicado(35), QString()) << "not in the grouped remittance";
    EXPECT_EQ(AplicadaAgrupada(codigo), QStringLiteral("S"));
    // The second Yes is there in case the booking asks after all; the single message shows that it
    // stops at the notice.
    GuionMensajes otra({kSi, kSi});
    EXPECT_FALSE(AplicaCobrosRemesaBancaria(codigo));
    ASSERT_EQ(otra.Mostrados().size(), 1u);
    EXPECT_EQ(otra.Mostrados()[0].texto, QStringLiteral("La remesa ya ha sido aplicada"));
    EXPECT_EQ(otra.Mostrados()[0].tipo, kConfirmacion);
    EXPECT_EQ(Cobros(), antes + 1);
}

TEST_F(RemesasBancarias, UnFalloAMitadGuardaLoHechoYLaSiguienteVezTerminaElResto)
{
    DosRemesas();
    const int codigo = Agrupa({33, 34});
    entorno.Ejecuta(QStringLiteral("CREATE EXCEPTION PRUEBA_FALLO 'fallo de prueba'"));
    // Fails on 9811, which is in batch 34, so batch 33 is complete by the time the error arises.
    entorno.Ejecuta(QStringLiteral("CREATE TRIGGER PRUEBA_FALLO FOR ALQ_COBRO_BASE BEFORE INSERT AS BEGIN"
                                   " IF (NEW.CODRECAUDACION = 9811) THEN EXCEPTION PRUEBA_FALLO; END"));
    TfrmRemesasBancarias w;
    w.Abre();
    ASSERT_EQ(w.Actual(), codigo);
    {
        GuionMensajes guion({kSi, kOk});
        // Batches are committed as they are finished, unlike the receipts inside one batch, which
        // stand or fall together.
        w.dxBarLargeButton8->Click();
        ASSERT_EQ(guion.Mostrados().size(), 2u);
        EXPECT_TRUE(guion.Mostrados()[1].texto.contains(QStringLiteral("fallo de prueba")));
        EXPECT_EQ(guion.Mostrados()[1].tipo, kError);
    }
    // Batch 33 was booked and committed; batch 34 and the grouped remittance were not.
    OtroPuesto otro;
    // Queries through the second workstation's transaction, which sees committed data only. The
    // window's own transaction could also show work not yet committed.
    const auto entero = [&otro](const QString &sql) {
        db::Dataset q(otro.base, otro.transaccion);
        q.SetSQL(sql);
        q.Open();
        return q.Fields(0).AsInteger();
    };
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_REMESAS WHERE CODREMESAS = 33 AND APLICADO_DOMI = 'S'")), 1);
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_COBRO_BASE WHERE CODRECAUDACION IN (9801, 9802)")), 2);
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_REMESAS WHERE CODREMESAS = 34 AND APLICADO_DOMI = 'S'")), 0);
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM REMESAS_BANCARIAS WHERE APLICADO_DOMI = 'S'")), 0);
    EXPECT_EQ(w.Actual(), codigo);
    // The group keeps N until its last batch is booked, and this is what allows "Pagos" to be
    // pressed again.
    EXPECT_EQ(w.qryDatos->FieldByName(QStringLiteral("APLICADO_DOMI")).AsString().trimmed(), QStringLiteral("N"));

    // With the cause removed, the same button resumes: 33 is passed over by its own mark, 34 is
    // booked and the group becomes S.
    entorno.Ejecuta(QStringLiteral("DROP TRIGGER PRUEBA_FALLO"));
    GuionMensajes guion({kSi, kOk});
    w.dxBarLargeButton8->Click();
    ASSERT_EQ(guion.Mostrados().size(), 2u);
    EXPECT_EQ(guion.Mostrados()[1].texto, QStringLiteral("Se han aplicado los cobros al fichero de domiciliados"));
    EXPECT_EQ(Cobros(QStringLiteral("CODRECAUDACION IN (9801, 9802)")), 2) << "batch 33 not booked twice";
    EXPECT_EQ(Cobros(QStringLiteral("CODRECAUDACION = 9811")), 1);
    EXPECT_EQ(w.qryDatos->FieldByName(QStringLiteral("APLICADO_DOMI")).AsString().trimmed(), QStringLiteral("S"));
}

TEST_F(RemesasBancarias, DosPuestosALaVezNoCobranDosVeces)
{
    DosRemesas();
    const int codigo = Agrupa({33, 34});
    OtroPuesto otro;
    // The other workstation is applying it and has not committed yet.
    otro.Ejecuta(QStringLiteral("UPDATE REMESAS_BANCARIAS SET APLICADO_DOMI = 'N' WHERE CODIGO = %1").arg(codigo));
    otro.Ejecuta(QStringLiteral("EXECUTE PROCEDURE ALQ_DARCOBRODOMI 33, 2025, '2T', 'N'"));
    otro.Ejecuta(QStringLiteral("EXECUTE PROCEDURE ALQ_DARCOBRODOMI 34, 2025, '2T', 'N'"));
    otro.Ejecuta(QStringLiteral("UPDATE REMESAS_BANCARIAS SET APLICADO_DOMI = 'S' WHERE CODIGO = %1").arg(codigo));
    // The answer is Yes, so nothing but the lock can stop this attempt, and it has to surface as
    // an exception and not as a false result.
    try {
        GuionMensajes guion({kSi});
        AplicaCobrosRemesaBancaria(codigo);
        ADD_FAILURE() << "both workstations applied it";
    } catch (const db::Error &e) {
        EXPECT_TRUE(e.IsLockConflict()) << e.EngineMessage().toStdString();
    }
    otro.transaccion.CommitRetaining();
    GuionMensajes guion({kSi});
    EXPECT_FALSE(AplicaCobrosRemesaBancaria(codigo));
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    EXPECT_EQ(guion.Mostrados()[0].texto, QStringLiteral("La remesa ya ha sido aplicada"));
    // One payment each for 9801, 9802 and 9811, all from the other workstation.
    EXPECT_EQ(Cobros(), 3);
}

TEST_F(RemesasBancarias, BorrarLaAgrupadaLiberaSusRemesas)
{
    DosRemesas();
    const int codigo = Agrupa({33, 34});
    // Both batches of the day are grouped, so there is nothing to offer until the group is
    // deleted.
    ASSERT_EQ(Codigos(RemesasOfrecidas(kCargo)), QList<int>{});
    TfrmRemesasBancarias w;
    w.Abre();
    w.show();
    ASSERT_EQ(w.Actual(), codigo);
    GuionMensajes guion({kSi});
    w.dxBarLargeButton3->Click();
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    EXPECT_EQ(guion.Mostrados()[0].texto, QStringLiteral("¿Está seguro de eliminar el registro actual? "));
    // Zero is the code the window gives when the list has no current row.
    EXPECT_EQ(w.Actual(), 0);
    // Deleting the group must also clear the link in its receipts; otherwise their batches would
    // never be offered again.
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_VOLUNTA WHERE CODREMESA_BANCARIA IS NOT NULL")), 0);
    EXPECT_EQ(Codigos(RemesasOfrecidas(kCargo)), (QList<int>{33, 34}));
    // With the list empty every command does nothing.
    GuionMensajes nada({});
    // Without a current row the commands must return before asking or reporting, the deletion
    // included.
    for (ui::BarItem *item : {w.dxBarLargeButton3, w.dxBarLargeButton7, w.dxBarLargeButton8, w.dxBarLargeButton9})
        item->Click();
    EXPECT_TRUE(nada.Mostrados().empty());
}

TEST_F(RemesasBancarias, VentanaNuevoListaEImprime)
{
    DosRemesas();
    TfrmRemesasBancarias w;
    w.Abre();
    w.show();
    QStringList barra;
    for (QAction *a : w.dxBarManager1Bar1->actions())
        if (a->isVisible())
            barra << a->text();
    EXPECT_EQ(barra, (QStringList{"Nuevo", "Borrar", "Anterior", "Siguiente", "Buscar", "Generar fichero", "Pagos", "Imprimir",
                                  "Cerrar"}));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Fichero de domiciliados"));
    EXPECT_EQ(w.Actual(), 0);

    // Installed before "Nuevo" is clicked, because that click returns only once the dialog has
    // closed. The date goes first, since changing it reloads the list and would drop the marks.
    AlAbrirseModal([](QWidget *v) {
        auto *d = qobject_cast<TfrmAltaRemesaBancaria *>(v);
        if (!d) {
            ADD_FAILURE() << "another window opened";
            v->close();
            return;
        }
        d->edFechaCargo->setDate(kCargo);
        d->edTexto->setText(QStringLiteral("JUNIO AGRUPADA"));
        d->rbMarcar->setChecked(true);
        d->FlatButton2->click();
    });
    GuionMensajes guion({kOk});
    w.dxBarLargeButton1->Click();
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    EXPECT_EQ(guion.Mostrados()[0].texto, QStringLiteral("Se han incluido 3 recibos en la remesa"));
    // After saving, the window moves from no current row to the new group, and its file origin
    // must point to the same code.
    ASSERT_NE(w.Actual(), 0);
    EXPECT_EQ(w.Origen().tipo, TTipoFichero::RemesaBancaria);
    EXPECT_EQ(w.Origen().codigo, w.Actual());
    QList<int> recibos;
    for (w.qryDatos2->First(); !w.qryDatos2->Eof(); w.qryDatos2->Next())
        recibos << w.qryDatos2->FieldByName(QStringLiteral("CODRECAUDACION")).AsInteger();
    // LOCAL UNO comes before PISO UNO within owner 1, and owner 2's PISO DOS is last. The paid and
    // the cash receipts of batch 34 are missing because they were never linked.
    EXPECT_EQ(recibos, (QList<int>{9811, 9801, 9802})) << "by owner, then payer";

    entorno.Ejecuta(QStringLiteral("UPDATE EMPRESA SET PRESENTADOR_NOMBRE = 'GESTORA PRESENTADORA', PRESENTADOR_NIF = 'B12345674'"));
    // The company row was loaded when the window opened, so it has to be read again before the
    // listing can show the presenter just written.
    w.tbEmpresa->Reopen();
    GuionMensajes impresion({});
    const QString pdf = Salida(QStringLiteral("agrupada.pdf"));
    ASSERT_TRUE(w.Imprime(pdf));
    EXPECT_TRUE(impresion.Mostrados().empty()) << impresion.Mostrados()[0].texto.toStdString();
    const QString texto = pruebas::TextoPdf(pdf);
    // The listing prints what is pending: 40,00 for PISO DOS, of its 60, and 340,00 for the three
    // receipts together.
    for (const char *esperado : {"JUNIO AGRUPADA", "GESTORA PRESENTADORA", "B12345674", "LOCAL UNO", "PISO DOS", "40,00",
                                 "Total del fichero: 3 recibos", "340,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
}

} // namespace
