// Booking a batch's direct debits once the bank has charged them, and the window of a batch's
// domiciled receipts: what is booked, in which year and quarter, that it is booked once only (also
// from two workstations at once), that a failure books nothing, the lists, menus and the listing.

#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>

#include "core/comun/umensajes.h"
#include "db/error.h"
#include "platform/report/herramientas_pdf.h"
#include "receipts/domiciliados/aplicaDomiciliados.h"
#include "receipts/domiciliados_prueba.h"
#include "receipts/domiciliados/seleccionDomiciliacion.h"
#include "receipts/domiciliados/uDiscoDomi.h"
#include "receipts/remesas/uModificaRemesa.h"
#include "support/modal.h"
#include "ui/dateedit.h"

using pruebas::OtroPuesto;
using pruebas::TReciboDomi;

namespace {

// Builds small batches in the test database, applies their collections and compares the rows left
// behind with what was pending. The booking is reached at three depths: the window's "Pagos"
// button, AplicaCobrosRemesa, which asks first, and DaCobroDomiciliados, which goes to the
// database without asking. Batches and receipts come from the base fixture's helpers, as do the
// readings Cobros, Cobrado and Aplicado. OtroPuesto stands for a second workstation with its own
// transaction, so the order of its commits and ours decides what is refused and why.
class DiscoDomi : public pruebas::PruebaDomiciliados
{
protected:
    // Batch 33 charged on 5 June 2025 with one receipt of each kind.
    void RemesaVariada()
    {
        // The charge date, 5 June, is given before the issue date, 28 May. The booking tests
        // depend on the first one only.
        Remesa(33, QStringLiteral("JUNIO 2025"), QStringLiteral("2025-06-05"), QStringLiteral("2025-05-28"));
        ReciboDomi({9801, 33, QStringLiteral("PENDIENTE ENTERO"), 100});
        // The positions after the payer are amount, amount already paid, bank, owner, unit and
        // returned mark. Here 40 of 60 is still pending and the owner is number 2; receipts that
        // give no owner belong to owner 1.
        ReciboDomi({9802, 33, QStringLiteral("COBRADO EN PARTE"), 60, 20, QStringLiteral("2100"), 2});
        ReciboDomi({9803, 33, QStringLiteral("COBRADO ENTERO"), 80, 80});
        // An empty bank and a null one are kept as two receipts because SQL compares them
        // differently, and both must count as not domiciled.
        ReciboDomi({9804, 33, QStringLiteral("SIN BANCO"), 70, 0, QStringLiteral("")});
        ReciboDomi({9805, 33, QStringLiteral("BANCO NULO"), 70, 0, QString()});
        ReciboDomi({9806, 33, QStringLiteral("DEVUELTO"), 90, 0, QStringLiteral("2100"), 1, QStringLiteral("CL MAYOR 12 2 B"), true});
        // 50.004 less 50 leaves 0.004, which is nothing in whole cents. A comparison of the raw
        // amounts would still find it pending.
        ReciboDomi({9807, 33, QStringLiteral("MEDIO CENTIMO"), 50.004, 50});
    }
    // Lets a test compare a whole run of messages, number and order included, in a single
    // expectation.
    static QStringList Textos(const GuionMensajes &guion)
    {
        QStringList textos;
        for (const MensajeMostrado &m : guion.Mostrados())
            textos << m.texto;
        return textos;
    }
};

TEST_F(DiscoDomi, PagosCobraLoPendienteDeLosDomiciliadosEnLaFechaDeCargo)
{
    RemesaVariada();
    // What the batch's file would collect is what "Pagos" books: nothing of it is left after.
    const TOrigenFichero fichero{TTipoFichero::Remesa, 33, {}};
    // The three are 9801, 9802 and 9806. The others are paid up, have no bank or owe less than a
    // cent.
    EXPECT_EQ(TotalesFichero(fichero).recibos, 3);
    GuionMensajes guion({kSi});
    ASSERT_TRUE(AplicaCobrosRemesa(33));
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    EXPECT_EQ(guion.Mostrados()[0].texto, QuitaSaltosLinea(QString::fromUtf8(TextoConfirmaAplicar)));
    EXPECT_EQ(guion.Mostrados()[0].tipo, kConfirmacion);
    EXPECT_EQ(Aplicado(33), QStringLiteral("S"));

    // The second column is the total collected afterwards, the third the payment rows the booking
    // created. Amounts the fixture marks as paid have no such row, so 9803 shows 80 collected with
    // 0 rows.
    const struct { int recibo; double cobrado; int cobros; const char *porque; } casos[] = {
        {9801, 100, 1, "unpaid: all of it"},
        {9802, 60, 1, "partly paid: the rest, for an owner collecting into his own account too"},
        {9803, 80, 0, "paid already: nothing"},
        {9804, 0, 0, "no bank: not domiciled"},
        {9805, 0, 0, "bank never set: not domiciled"},
        {9806, 90, 1, "returned, yet in the batch's file: booked with the rest"},
        {9807, 50, 0, "pending less than a cent once both are in whole cents"}};
    for (const auto &c : casos) {
        EXPECT_DOUBLE_EQ(Cobrado(c.recibo), c.cobrado) << c.porque;
        EXPECT_EQ(Cobros(QStringLiteral("CODRECAUDACION = %1").arg(c.recibo)), c.cobros) << c.porque;
    }
    EXPECT_EQ(TotalesFichero(fichero).recibos, 0) << "booked all the file takes";
    // Booked on the charge date, in its year and quarter, as an ordinary payment with its movement.
    EXPECT_EQ(Cobros(QStringLiteral("FECHACOBRO = '2025-06-05' AND EJERCICIO = 2025 AND PERIODO = '2T'")), 3);
    // Counted in cents to compare whole numbers: 100 for 9801 plus the 40 still owed on 9802 makes
    // 140, or 14000. Booking the full 60 of 9802 would give 16000.
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT CAST(SUM(EUROIMPORTE) * 100 AS INTEGER) FROM ALQ_COBRO_BASE"
                                            " WHERE CODRECAUDACION IN (9801, 9802)")),
              14000);
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_COBRO_BASE_MVTO WHERE TIPOMVTO = 'COBRO'"
                                            " AND CODRECAUDACION IN (9801, 9802)")),
              2);
}

TEST_F(DiscoDomi, ElEjercicioYElTrimestreSonLosDeLaFechaDeCargo)
{
    // The first two rows sit on either side of a quarter's end, 31 March and 1 April. In the
    // second and the last, the issue date would give another quarter, so using it by mistake shows
    // up.
    const struct { const char *cargo; const char *emision; int ejercicio; const char *periodo; } casos[] = {
        {"2025-03-31", "2025-03-01", 2025, "1T"},
        {"2025-04-01", "2025-03-25", 2025, "2T"},
        {"2025-09-30", "2025-09-01", 2025, "3T"},
        {"2025-12-15", "2025-12-01", 2025, "4T"},
        {"2026-01-05", "2025-12-20", 2026, "1T"}};   // issued the year before: the charge date counts
    // Rows use batches 33 to 37 with receipts 9833 to 9837, so a payment can be traced to its own
    // row although earlier ones remain in the table.
    int remesa = 33;
    for (const auto &c : casos) {
        Remesa(remesa, QStringLiteral("CARGO"), QLatin1String(c.cargo), QLatin1String(c.emision));
        ReciboDomi({9800 + remesa, remesa, QStringLiteral("PAGADOR"), 10});
        GuionMensajes guion({kSi});
        ASSERT_TRUE(AplicaCobrosRemesa(remesa)) << c.cargo;
        EXPECT_EQ(Cobros(QStringLiteral("CODRECAUDACION = %1 AND EJERCICIO = %2 AND PERIODO = '%3'")
                             .arg(9800 + remesa)
                             .arg(c.ejercicio)
                             .arg(QLatin1String(c.periodo))),
                  1)
            << c.cargo;
        ++remesa;
    }
}

TEST_F(DiscoDomi, UnaRemesaSeAplicaUnaSolaVez)
{
    RemesaVariada();
    {
        GuionMensajes no({kNo});
        // Answering No must leave the batch as it was, mark included: Aplicado still reads as
        // empty, and not as N.
        EXPECT_FALSE(AplicaCobrosRemesa(33));
        EXPECT_EQ(Cobros(), 0) << "answered No";
        EXPECT_EQ(Aplicado(33), QString());
    }
    {
        GuionMensajes si({kSi});
        ASSERT_TRUE(AplicaCobrosRemesa(33));
    }
    const int cobros = Cobros();
    ASSERT_EQ(cobros, 3);    // the unpaid, the partly paid and the returned one
    {
        // Two answers are ready although one message is expected: if the question were asked again
        // it would be answered Yes, and the count of messages would give it away.
        GuionMensajes otra({kSi, kSi});
        EXPECT_FALSE(AplicaCobrosRemesa(33));
        ASSERT_EQ(otra.Mostrados().size(), 1u) << "refused before asking";
        EXPECT_EQ(otra.Mostrados()[0].texto, QStringLiteral("La remesa ya ha sido aplicada"));
        EXPECT_EQ(otra.Mostrados()[0].tipo, kConfirmacion);
        EXPECT_EQ(otra.Mostrados()[0].botones, kBotonOk);
    }
    // The database itself refuses an applied batch, whoever calls it.
    try {
        // Skips the question and the check made before it, so the refusal can only come from the
        // stored procedure.
        DaCobroDomiciliados(33, QDate(2025, 6, 5));
        ADD_FAILURE() << "an applied batch was booked again";
    } catch (const db::Error &e) {
        EXPECT_TRUE(EsRemesaYaAplicada(e)) << e.EngineMessage().toStdString();
    }
    // A receipt paid back to pending after applying is not collected by a second call either.
    entorno.Ejecuta(QStringLiteral("EXECUTE PROCEDURE ALQ_ELIMINACOBRO 9801"));
    EXPECT_THROW(DaCobroDomiciliados(33, QDate(2025, 6, 5)), db::Error);
    EXPECT_EQ(Cobros(), cobros - 1);
    EXPECT_DOUBLE_EQ(Cobrado(9801), 0);
}

TEST_F(DiscoDomi, DosPuestosALaVezNoCobranDosVeces)
{
    RemesaVariada();
    OtroPuesto otro;
    // The other workstation is booking the batch and has not committed yet: this one is refused
    // with a lock conflict and books nothing.
    otro.Ejecuta(QStringLiteral("EXECUTE PROCEDURE ALQ_DARCOBRODOMI 33, 2025, '2T', 'N'"));
    try {
        GuionMensajes guion({kSi});
        AplicaCobrosRemesa(33);
        ADD_FAILURE() << "both workstations booked the batch";
    } catch (const db::Error &e) {
        EXPECT_TRUE(e.IsLockConflict()) << e.EngineMessage().toStdString();
    }
    // Commits and keeps the transaction usable, as it is needed again for batch 34 below.
    otro.transaccion.CommitRetaining();
    // Once it has committed, this one (whose list still shows the batch as not applied) is told.
    GuionMensajes guion({kSi});
    EXPECT_FALSE(AplicaCobrosRemesa(33));
    EXPECT_EQ(Textos(guion), QStringList{QStringLiteral("La remesa ya ha sido aplicada")});
    EXPECT_EQ(Cobros(), 3);
    EXPECT_DOUBLE_EQ(Cobrado(9801), 100);

    // The same the other way round, through the procedure alone.
    Remesa(34, QStringLiteral("OTRA"), QStringLiteral("2025-06-05"));
    ReciboDomi({9820, 34, QStringLiteral("PAGADOR"), 30});
    // Now this side books first and holds its commit back, so the other one has to meet the lock.
    DaCobroDomiciliados(34, QDate(2025, 6, 5));
    try {
        otro.Ejecuta(QStringLiteral("EXECUTE PROCEDURE ALQ_DARCOBRODOMI 34, 2025, '2T', 'N'"));
        ADD_FAILURE() << "both workstations booked batch 34";
    } catch (const db::Error &e) {
        EXPECT_TRUE(e.IsLockConflict()) << e.EngineMessage().toStdString();
    }
    // With the lock gone the other call must still fail, this time because batch 34 is already
    // applied.
    dm->transacion.CommitRetaining();
    EXPECT_THROW(otro.Ejecuta(QStringLiteral("EXECUTE PROCEDURE ALQ_DARCOBRODOMI 34, 2025, '2T', 'N'")), db::Error);
    otro.transaccion.CommitRetaining();
    EXPECT_EQ(Cobros(QStringLiteral("CODRECAUDACION = 9820")), 1);
}

TEST_F(DiscoDomi, UnFalloNoCobraNadaYLaRemesaSigueSinAplicar)
{
    RemesaVariada();
    entorno.Ejecuta(QStringLiteral("CREATE EXCEPTION PRUEBA_FALLO 'fallo de prueba'"));
    // Breaks the booking from inside the database, at the payment row of 9802, so that other
    // receipts of the batch may already have their rows when the error arrives.
    entorno.Ejecuta(QStringLiteral("CREATE TRIGGER PRUEBA_FALLO FOR ALQ_COBRO_BASE BEFORE INSERT AS BEGIN"
                                   " IF (NEW.CODRECAUDACION = 9802) THEN EXCEPTION PRUEBA_FALLO; END"));
    TfrmDiscoDomi w;
    w.Abre();
    ASSERT_EQ(w.Actual(), 33);
    GuionMensajes guion({kSi});
    w.dxBarLargeButton9->Click();
    // The question comes first and the error second. The window reports the exception itself
    // instead of letting it out of the click.
    ASSERT_EQ(guion.Mostrados().size(), 2u);
    EXPECT_TRUE(guion.Mostrados()[1].texto.contains(QStringLiteral("fallo de prueba"))) << guion.Mostrados()[1].texto.toStdString();
    EXPECT_EQ(guion.Mostrados()[1].tipo, kError);
    // Committing here would make any half-done work permanent, so the checks that follow prove it
    // had already been undone.
    dm->transacion.CommitRetaining();
    EXPECT_EQ(Aplicado(33), QString());
    EXPECT_EQ(Cobros(), 0) << "the receipt booked before the failure went with it";
    EXPECT_DOUBLE_EQ(Cobrado(9801), 0);
}

TEST_F(DiscoDomi, UnaRemesaCobradaAManoSeMarcaAplicada)
{
    Remesa(33, QStringLiteral("COBRADA"), QStringLiteral("2025-06-05"));
    // The receipt is paid in full, 100 of 100. Having nothing to collect is no failure: the batch
    // is marked applied without a payment row.
    ReciboDomi({9801, 33, QStringLiteral("PAGADO EN VENTANILLA"), 100, 100});
    GuionMensajes guion({kSi});
    EXPECT_TRUE(AplicaCobrosRemesa(33));
    EXPECT_EQ(Aplicado(33), QStringLiteral("S"));
    EXPECT_EQ(Cobros(), 0);
}

TEST_F(DiscoDomi, VentanaListasBarraYMenus)
{
    RemesaVariada();
    TfrmDiscoDomi w;
    w.Abre();
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Fichero de domiciliados"));
    // Only visible actions are gathered, so the comparison covers what the user sees and its
    // order.
    QStringList barra;
    for (QAction *a : w.dxBarManager1Bar1->actions())
        if (a->isVisible())
            barra << a->text();
    EXPECT_EQ(barra, (QStringList{"Anterior", "Siguiente", "Buscar", "Cambiar fecha", "Generar fichero", "Pagos", "Imprimir",
                                  "Cerrar"}));
    for (ui::BarItem *oculto : {w.dxBarLargeButton1, w.dxBarLargeButton2, w.dxBarLargeButton3})
        EXPECT_FALSE(oculto->isEnabled()) << oculto->Caption().toStdString();
    QStringList generar, imprimir;
    for (QAction *a : w.menuGenerar->actions())
        generar << a->text();
    for (QAction *a : w.menuImprimir->actions())
        imprimir << a->text();
    EXPECT_EQ(generar, (QStringList{"Generar fichero según norma csb 58", "Generar fichero según norma Sepa XML"}));
    EXPECT_EQ(imprimir, (QStringList{"Imprimir ordenado por inquilino", "Imprimir ordenado por Inmueble"}));
    EXPECT_EQ(w.lbRecibos->text(), QStringLiteral("    Recibos domiciliados que pertenecen al fichero"));
    EXPECT_EQ(w.Campos[0].Texto, QStringLiteral("Texto de la remesa"));

    // The newest batch first; its domiciled receipts by owner, then payer.
    EXPECT_EQ(w.Actual(), 33);
    EXPECT_EQ(w.Origen().tipo, TTipoFichero::Remesa);
    EXPECT_EQ(w.Origen().codigo, 33);
    QList<int> recibos;
    // The list is wider than the bank file: 9803 is shown although it is paid, while 9804 and 9805
    // stay out for lack of a bank. Owner 1's payers run from COBRADO ENTERO to PENDIENTE ENTERO,
    // then comes owner 2 with 9802.
    for (w.qryDatos2->First(); !w.qryDatos2->Eof(); w.qryDatos2->Next())
        recibos << w.qryDatos2->FieldByName(QStringLiteral("CODRECAUDACION")).AsInteger();
    EXPECT_EQ(recibos, (QList<int>{9803, 9806, 9807, 9801, 9802}));
    EXPECT_FALSE(w.qryDatos2->FieldByName(QStringLiteral("NOMBRE_FINCA")).AsString().trimmed().isEmpty());

    // "Pagos" from the window: asked, booked, the list on the same batch showing it applied.
    ASSERT_TRUE(w.qryDatos->Locate(QStringLiteral("CODREMESAS"), 33));
    GuionMensajes guion({kSi, kOk});
    w.dxBarLargeButton9->Click();
    EXPECT_EQ(Textos(guion), (QStringList{QuitaSaltosLinea(QString::fromUtf8(TextoConfirmaAplicar)),
                                          QStringLiteral("Se han aplicado los cobros al fichero de domiciliados")}));
    EXPECT_EQ(guion.Mostrados()[1].tipo, kInformacion);
    EXPECT_EQ(w.Actual(), 33);
    EXPECT_EQ(w.qryDatos->FieldByName(QStringLiteral("APLICADO_DOMI")).AsString().trimmed(), QStringLiteral("S"));
    // The detail list must have been read again too: 9802 showed 20 collected before the booking
    // and shows 60 after it.
    ASSERT_TRUE(w.qryDatos2->Locate(QStringLiteral("CODRECAUDACION"), 9802));
    EXPECT_DOUBLE_EQ(w.qryDatos2->FieldByName(QStringLiteral("AEUROIMPORTE")).AsFloat(), 60);
}

TEST_F(DiscoDomi, CambiarFechaDejaLaEmisionYVuelveALaRemesa)
{
    RemesaVariada();
    TfrmDiscoDomi w;
    w.Abre();
    w.show();
    ASSERT_TRUE(w.qryDatos->Locate(QStringLiteral("CODREMESAS"), 33));
    // Starts as true so that the test fails if the dialog never opens and the handler does not
    // run.
    bool emisionEditable = true;
    AlAbrirseModal([&](QWidget *v) {
        auto *d = qobject_cast<TfrmModificaFechas *>(v);
        if (!d) {
            ADD_FAILURE() << "another window opened";
            v->close();
            return;
        }
        emisionEditable = d->edFechaEmision->isEnabled() && !d->edFechaEmision->isReadOnly();
        // Moves the charge from June to July, while the issue date must remain 28 May.
        d->edFechaCargo->setDate(QDate(2025, 7, 1));
        d->FlatButton2->click();
    });
    GuionMensajes guion({kSi, kOk});
    w.dxBarLargeButton7->Click();
    // No answer left over means that both messages, the question and the notice, were really
    // shown.
    EXPECT_EQ(guion.Pendientes(), 0u);
    EXPECT_FALSE(emisionEditable);
    EXPECT_EQ(w.Actual(), 33);
    EXPECT_EQ(w.qryDatos->FieldByName(QStringLiteral("FECHACARGO")).AsDateTime().date(), QDate(2025, 7, 1));
    EXPECT_EQ(w.qryDatos->FieldByName(QStringLiteral("FECHAEMISION")).AsDateTime().date(), QDate(2025, 5, 28));
}

TEST_F(DiscoDomi, ElListadoLlevaLoPendientePorPropietarioYQuedaEnSuOrden)
{
    RemesaVariada();
    // The payer sorts first and the unit last within owner 1, so the receipt changes ends when the
    // order changes.
    ReciboDomi({9808, 33, QStringLiteral("AAA PRIMERO"), 25, 0, QStringLiteral("2100"), 1, QStringLiteral("ZZ ULTIMO")});
    TfrmDiscoDomi w;
    w.Abre();
    GuionMensajes guion({});
    const QString pdf = Salida(QStringLiteral("domiciliados.pdf"));
    ASSERT_TRUE(w.ImprimeListado(QStringLiteral("alq_discobancario"), TOrdenDomiciliados::PorInmueble, pdf));
    // The message after the stream operator is evaluated only on failure, so taking element 0 of
    // an empty list does no harm when the check passes.
    EXPECT_TRUE(guion.Mostrados().empty()) << guion.Mostrados()[0].texto.toStdString();
    const QString texto = pruebas::TextoPdf(pdf);
    // Six receipts are printed: the five domiciled ones of the mixed batch, paid ones included,
    // and 9808. The two without a bank are left out.
    for (const char *esperado : {"Fichero de domiciliados", "JUNIO 2025", "Cargo 05/06/2025", "GARCÍA LÓPEZ, ANA",
                                 "O'BRIEN MARTÍN, JUAN", "COBRADO EN PARTE", "0000009802", "ES79 2100 0813 6101 2345 6789",
                                 "Total del fichero: 6 recibos"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("SIN BANCO")));
    // The pending amounts: 40,00 of the partly paid one; the batch's pending total.
    EXPECT_TRUE(texto.contains(QStringLiteral("40,00")));
    // Owner 1 adds up to 215.004, printed as 215,00. The 40 pending for owner 2 brings the file to
    // 255,00.
    EXPECT_TRUE(texto.contains(QStringLiteral("215,00"))) << "owner 1: 100 + 0 + 90 + 0.004 + 25";
    EXPECT_TRUE(texto.contains(QStringLiteral("255,00"))) << "the file";
    // By unit within the owner, and the list stays in that order after the print.
    const auto lista = [&w] {
        QList<int> recibos;
        for (w.qryDatos2->First(); !w.qryDatos2->Eof(); w.qryDatos2->Next())
            recibos << w.qryDatos2->FieldByName(QStringLiteral("CODRECAUDACION")).AsInteger();
        return recibos;
    };
    // Owner 1 has five receipts, at positions 0 to 4, and owner 2's 9802 follows at 5.
    EXPECT_EQ(lista().indexOf(9808), 4) << "the last unit of owner 1";
    ASSERT_TRUE(w.ImprimeListado(QStringLiteral("alq_discobancario"), TOrdenDomiciliados::PorInquilino, pdf));
    EXPECT_EQ(lista().indexOf(9808), 0) << "the first payer of owner 1";
}

} // namespace
