// The invoice-control windows over real receipts: what they list and show for the current receipt,
// the commands' checks through the window, the VeriFactu panel, the filter and the search box, the
// settled window's reduced commands, and the dialog of the filter. Messages are answered by
// GuionMensajes; the receipt dialogs are scripted.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include "core/base/moduloDatos.h"
#include "core/comun/umensajes.h"
#include "db/dataset.h"
#include "masterdata/comun/recibosPagina.h"
#include "receipts/caja/uCaja.h"
#include "receipts/caja/uFiltro.h"
#include "receipts/caja/uHistoricoCaja.h"
#include "receipts/caja_prueba.h"
#include "receipts/comun/serviciosFacturacion.h"
#include "receipts/remesas/borradoRecibos.h"
#include "support/entorno_prueba.h"
#include "support/modal.h"
#include "support/servicios_prueba.h"
#include "ui/dateedit.h"

namespace {

// Passed to GuionMensajes as the scripted answer to the delete confirmation; the tests that expect
// no question pass an empty list instead.
constexpr int Si = 6;

// Google Test builds a new fixture object for each test, so the receipts are inserted and the
// dialog counters are back at zero before the body runs. The windows are locals of the test bodies
// and so die before the fixture that their scripted dialogs point to.
class VentanaCaja : public ::testing::Test
{
protected:
    EntornoPrueba entorno;
    // Its constructor runs its inserts through `entorno`, so it must stay declared after it:
    // members are built in declaration order.
    RecibosCajaDePrueba recibos{entorno};
    int cobros = 0, devoluciones = 0;

    // The lambdas capture the fixture to count their calls. It must run before any command that
    // would ask for a payment, a return or a cancellation, or the window would use its own
    // dialogs.
    void Prepara(TfrmCaja &w)
    {
        // The comma operator counts the call and then yields false, so a payment can be seen to
        // reach its dialog without being confirmed.
        w.dialogos.Cobrar = [this](const TDatosRecibo &) { return ++cobros, false; };
        // Returning true lets the return go ahead with this date and reason, which the test of the
        // partly collected receipt then finds stored in the row.
        w.dialogos.Devolucion = [this](int, TDevolucion &d) {
            ++devoluciones;
            d.fecha = QDateTime(QDate(2025, 6, 2), QTime(0, 0));
            d.motivo = QStringLiteral("SIN FONDOS");
            return true;
        };
        w.dialogos.PideMotivoBaja = [](QDateTime &, QString &) { return false; };
        w.dialogos.VerMotivoBaja = [](const QString &, const QDateTime &) {};
    }
    // Collects the listed receipt codes by walking the window's own dataset. Being a set, the
    // result says nothing of the order of the rows or of a receipt listed twice.
    static std::set<int> Codigos(TfrmCajaBase &w)
    {
        std::set<int> r;
        db::Dataset &q = *w.qryDatos;
        // The current code has to be read before the walk moves the cursor. Zero stands for no
        // current receipt, when the dataset is closed or empty.
        const int actual = q.Active() && !q.IsEmpty() ? q.FieldByName(QStringLiteral("CODRECAUDACION")).AsInteger() : 0;
        for (q.First(); !q.Eof(); q.Next())
            r.insert(q.FieldByName(QStringLiteral("CODRECAUDACION")).AsInteger());
        // Puts the cursor back on the receipt it was on, so that checking the list does not change
        // which receipt the next command acts on.
        if (actual)
            q.Locate(QStringLiteral("CODRECAUDACION"), actual);
        return r;
    }
    // Keeps the order in which the messages appeared. Comparing the whole list also catches an
    // extra message, not just a missing one.
    static QStringList Textos(const GuionMensajes &guion)
    {
        QStringList t;
        for (const auto &m : guion.Mostrados())
            t << m.texto;
        return t;
    }
    // Hidden actions are skipped, so the two windows can be compared by what they offer, in bar
    // order.
    static QStringList Barra(TfrmCajaBase &w)
    {
        QStringList t;
        for (QAction *a : w.menuBar1->actions())
            if (a->isVisible())
                t << a->text();
        return t;
    }
};

TEST_F(VentanaCaja, EmptyBuildingLeavesEveryReceiptCommandSilent)
{
    // Building 120 lists no receipts, so the commands below run without a current one: none may
    // show a message, and neither counted dialog may open.
    TfrmCaja w;
    Prepara(w);
    w.Abre(120);
    EXPECT_TRUE(w.qryDatos->IsEmpty());
    EXPECT_FALSE(w.cbEstados->isEnabled());
    EXPECT_TRUE(w.edObserva->text().isEmpty());
    GuionMensajes guion({});
    for (void (TfrmCaja::*orden)() : {&TfrmCaja::CobrarClick, &TfrmCaja::DevolucionClick, &TfrmCaja::AnularCobroClick,
                                      &TfrmCaja::BajaClick, &TfrmCaja::VerBajaClick, &TfrmCaja::AnularBajaClick,
                                      &TfrmCaja::btnBorrarClick, &TfrmCaja::btnCambiaCuentaClick,
                                      &TfrmCaja::btnCambiaFacturaClick, &TfrmCaja::FacturaElectronicaClick,
                                      &TfrmCaja::EnviarSeleccionadaClick, &TfrmCaja::EnviarTodasClick})
        (w.*orden)();
    w.ImprimeMasivoClick();
    w.btnConsultarClick();
    w.btnConceptosClick();
    w.btnInformacionClick();
    EXPECT_TRUE(guion.Mostrados().empty());
    EXPECT_EQ(cobros + devoluciones, 0);
}

// The electronic invoice is invoicing's service: its button waits for it, also when it is
// registered with the window already open.
TEST_F(VentanaCaja, TheElectronicInvoiceFollowsItsService)
{
    TfrmCaja w;
    Prepara(w);
    w.Abre(12);
    EXPECT_FALSE(w.btnFacturaElectronica->isEnabled());
    {
        // The service is there only while `facturae` lives. The end of the block removes it, and
        // the open window has to notice both changes without being opened again.
        const ServicioDePrueba<void(int, const QString &)> facturae(ServicioGeneraFacturae, [](int, const QString &) {});
        EXPECT_TRUE(w.btnFacturaElectronica->isEnabled());
    }
    EXPECT_FALSE(w.btnFacturaElectronica->isEnabled());
}

// Sending and consulting VeriFactu records come with invoicing: each button waits for its service.
TEST_F(VentanaCaja, TheVerifactuButtonsFollowInvoicingsServices)
{
    TfrmCaja w;
    Prepara(w);
    w.Abre(12);
    EXPECT_TRUE(w.btnEnvioVerifactu->isEnabled());
    EXPECT_TRUE(w.btnConsultar->isEnabled());
    {
        // An empty function stands in for the service until the block ends. The three blocks show
        // that sending needs both the registration and the certificate services, while consulting
        // depends on the state service alone.
        const ServicioDePrueba sinAlta(ServicioAltaReciboVerifactu, {});
        EXPECT_FALSE(w.btnEnvioVerifactu->isEnabled());
        EXPECT_TRUE(w.btnConsultar->isEnabled());
    }
    {
        const ServicioDePrueba sinCertificado(ServicioCertificadoPropietario, {});
        EXPECT_FALSE(w.btnEnvioVerifactu->isEnabled());
    }
    {
        const ServicioDePrueba sinEstado(ServicioVerEstadoVerifactu, {});
        EXPECT_FALSE(w.btnConsultar->isEnabled());
        EXPECT_TRUE(w.btnEnvioVerifactu->isEnabled());
    }
    // With the blocks closed the services are back, and both buttons must recover in the same open
    // window.
    EXPECT_TRUE(w.btnEnvioVerifactu->isEnabled());
    EXPECT_TRUE(w.btnConsultar->isEnabled());
}

TEST_F(VentanaCaja, TitleStateChoiceAndTheCurrentReceiptsPanels)
{
    TfrmCaja w;
    Prepara(w);
    w.Abre(12);
    EXPECT_EQ(w.windowTitle(), QStringLiteral(" RECIBOS GENERADOS EN LA FINCA: CALLE MAYOR 12"));
    // Owner 1 of the first receipt does not send: no state choice. Evaluated at every opening.
    EXPECT_FALSE(w.cbEstados->isEnabled());
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_PROPIETARIOS SET VERIFACTU_ENTORNO = 'Activado modalidad Verifactu' "
                                   "WHERE CODIGO = 1"));
    w.Abre(12);
    EXPECT_TRUE(w.cbEstados->isEnabled());
    // The dates offered span the whole current year: a run in 2025 expects 2025-01-01 to
    // 2025-12-31.
    EXPECT_EQ(w.edMostrarDesde->date(), QDate(QDate::currentDate().year(), 1, 1));
    EXPECT_EQ(w.edHasta->date(), QDate(QDate::currentDate().year(), 12, 31));

    w.Abre(212);
    ui::GridModel *modelo = w.grTabla->Model();
    // The pending debt is the amount less what is collected: 100 - 40 = 60 for 9502, 70 - 0 = 70
    // for 9506, and 100 - 100 = 0 for 9503, shown as paid. An invalid QColor marks the case that
    // must have no state colour.
    const struct { int codigo; const char *estado; QColor texto; } casos[] = {
        {9502, "DEUDA PENDIENTE: 60 Euros", Qt::red},            // partly collected
        {9503, "FACTURA PAGADA TOTALMENTE", QColor()},           // the grid's own colour
        {9506, "DEUDA PENDIENTE: 70 Euros", Qt::blue},           // returned shows blue even when pending
        {9509, "FACTURA DADA DE BAJA: 01/02/2025", Qt::darkGreen},
    };
    for (const auto &c : casos) {
        ASSERT_TRUE(w.qryDatos->Locate(QStringLiteral("CODRECAUDACION"), c.codigo));
        EXPECT_EQ(w.edObserva->text(), QString::fromUtf8(c.estado)) << c.codigo;
        // The dataset's row number is used directly as the model's row, so this relies on the grid
        // showing the rows in dataset order.
        const QModelIndex celda = modelo->index(w.qryDatos->CurrentRow(), 0);
        const QColor texto = modelo->data(celda, Qt::ForegroundRole).value<QColor>();
        if (c.texto.isValid()) {
            EXPECT_EQ(texto, c.texto) << c.codigo;
        } else {
            // The default text colour is not fixed here, so the check is only that it is none of
            // the three state colours.
            for (const QColor estado : {QColor(Qt::red), QColor(Qt::blue), QColor(Qt::darkGreen)})
                EXPECT_NE(texto, estado) << c.codigo;
        }
    }
    ASSERT_TRUE(w.qryDatos->Locate(QStringLiteral("CODRECAUDACION"), 9506));
    EXPECT_EQ(w.edBanco->text(), QStringLiteral("0049"));
    EXPECT_EQ(w.edRemesa->text(), QStringLiteral("CAJA O'PRUEBA"));
    EXPECT_EQ(w.edFactura->text(), QStringLiteral("9506"));
    EXPECT_EQ(w.edFechaEmision->text(), QStringLiteral("10/03/2025"));
}

TEST_F(VentanaCaja, ReceiptCommandsCheckTheCurrentReceipt)
{
    const QString cobrada = QStringLiteral("No se puede dar de baja la factura porque está cobrada, debe anular antes el cobro");
    const QString noDomiciliada = QStringLiteral("Esta factura no está domiciliada");
    const QString yaDevuelta = QStringLiteral("A esta factura ya se le ha aplicado la devolución");
    const QString dadaDeBaja = QStringLiteral("No se puede dar el cobro a la factura porque está dada de baja");
    const QString yaBaja = QStringLiteral("La factura ya está dada de baja");
    const QString noEliminar = QStringLiteral("La factura no se puede eliminar porque está cobrada, antes debe eliminar el cobro");
    const QString sinPresentar = QStringLiteral("El registro no ha sido presentado en hacienda");
    // Each case gives the exact messages and dialog calls expected. Receipt 9502, with 40 of 100
    // collected, can still be paid but already counts as collected when cancelling. Its payment
    // dialog returns false, so the cases after it still find the receipt as it was.
    const struct {
        int codigo;
        void (TfrmCaja::*orden)();
        QStringList mensajes;
        int cobros, devoluciones;
        const char *porque;
    } casos[] = {
        {9502, &TfrmCaja::CobrarClick, {}, 1, 0, "partly collected: may be paid again"},
        {9502, &TfrmCaja::BajaClick, {cobrada}, 0, 0, "partly collected: not cancelled"},
        {9502, &TfrmCaja::DevolucionClick, {noDomiciliada}, 0, 0, "not domiciled"},
        {9506, &TfrmCaja::DevolucionClick, {yaDevuelta}, 0, 0, "a second return"},
        {9509, &TfrmCaja::CobrarClick, {dadaDeBaja}, 0, 0, "cancelled: not paid"},
        {9509, &TfrmCaja::BajaClick, {yaBaja}, 0, 0, "cancelled: not cancelled again"},
        {9503, &TfrmCaja::btnBorrarClick, {noEliminar}, 0, 0, "collected: not deleted"},
    };
    TfrmCaja w;
    Prepara(w);
    w.Abre(212);
    for (const auto &c : casos) {
        // The counters belong to the fixture and would add up from case to case without this
        // reset.
        cobros = devoluciones = 0;
        ASSERT_TRUE(w.qryDatos->Locate(QStringLiteral("CODRECAUDACION"), c.codigo));
        GuionMensajes guion({});
        (w.*c.orden)();
        EXPECT_EQ(Textos(guion), c.mensajes) << c.porque;
        EXPECT_EQ(cobros, c.cobros) << c.porque;
        EXPECT_EQ(devoluciones, c.devoluciones) << c.porque;
    }
    // Consulting needs a state with the tax agency.
    ASSERT_TRUE(w.qryDatos->Locate(QStringLiteral("CODRECAUDACION"), 9506));
    GuionMensajes guion({});
    // Receipt 9506 has the state text "No obligado", not an empty one, and still must be answered
    // as not presented.
    w.btnConsultarClick();
    EXPECT_EQ(Textos(guion), QStringList{sinPresentar});
}

TEST_F(VentanaCaja, ReturnOfAPartlyCollectedDomiciledReceiptUndoesItsCollection)
{
    // The sample leaves 9502 without a bank, which is why the command table expects its return to
    // be refused. A bank code makes it domiciled, and it is set before the window reads the list.
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_VOLUNTA SET BANCO = '2100' WHERE CODRECAUDACION = 9502"));
    TfrmCaja w;
    Prepara(w);
    w.Abre(212);
    ASSERT_TRUE(w.qryDatos->Locate(QStringLiteral("CODRECAUDACION"), 9502));
    GuionMensajes guion({});
    w.DevolucionClick();
    EXPECT_EQ(devoluciones, 1);
    // Back on the same receipt, read again: returned, blue.
    EXPECT_EQ(w.qryDatos->FieldByName(QStringLiteral("CODRECAUDACION")).AsInteger(), 9502);
    EXPECT_EQ(w.qryDatos->FieldByName(QStringLiteral("DEVUELTO")).AsString().trimmed(), QStringLiteral("S"));
    EXPECT_EQ(w.qryDatos->FieldByName(QStringLiteral("MOTIVODEVOLUCION")).AsString().trimmed(), QStringLiteral("SIN FONDOS"));
    // The 40 already collected must go back to zero along with the return.
    EXPECT_EQ(w.qryDatos->FieldByName(QStringLiteral("AEUROIMPORTE")).AsFloat(), 0.0);
    // The whole 100 is pending again, yet the returned colour wins over the pending one.
    EXPECT_EQ(ColorFilaRecibo(*w.qryDatos, w.qryDatos->CurrentRow()), TColorRecibo::Devuelto);
}

TEST_F(VentanaCaja, StateChoiceFilterAndSearchEachReplaceTheList)
{
    entorno.Ejecuta(QStringLiteral("UPDATE VERIFACTU SET EMPRESA_OBLIGADA = 'S'"));
    TfrmCaja w;
    Prepara(w);
    w.Abre(212);
    w.show();
    const std::set<int> todos{9501, 9502, 9503, 9504, 9505, 9506, 9507, 9508, 9509};
    EXPECT_EQ(Codigos(w), todos);

    // The sample receipts are dated around 2025 while the window offers the current year, so the
    // range is fixed here to keep the result the same in any year.
    w.edMostrarDesde->setDate(QDate(2025, 1, 1));
    w.edHasta->setDate(QDate(2025, 12, 31));
    // The enum value is used as the combo index, so the entries of the combo must keep the order
    // of the enum.
    w.cbEstados->setCurrentIndex(int(TEstadoVerifactuLista::Pendientes));
    w.AplicaEstados();
    // Three of these have a null state and 9503 is "anulada". Receipt 9505 has an empty state but
    // was issued on 2024-12-15, outside the range.
    EXPECT_EQ(Codigos(w), (std::set<int>{9501, 9503, 9508, 9509}));

    // The filter replaces the state clause with its own condition.
    w.PideFiltro = [] {
        // Stands in for the filter dialog and stays assigned, so the later filter click applies
        // the same condition.
        TFiltroRecibos f;
        f.cobrados = true;
        return ConstruyeVolunta(f);
    };
    w.FiltroBusquedaClick();
    // Fully collected receipts only: 9502, with 40 of 100, stays out. Receipt 9507 was not in the
    // previous list, which shows that the filter replaces the state clause and does not narrow it.
    EXPECT_EQ(Codigos(w), (std::set<int>{9503, 9507}));
    // Turning the filter off brings back all nine receipts, not the list of the state still chosen
    // in the combo.
    w.DesactivarFiltroClick();
    EXPECT_EQ(Codigos(w), todos);

    // The search box narrows the building's base list on the chosen field, whatever was in force.
    w.FiltroBusquedaClick();
    w.cbCampos->setCurrentIndex(0);          // "Nombre del pagador"
    w.edBuscar->setText(QStringLiteral("HUGO"));
    w.localiza();
    // Receipt 9508 has nothing collected, so the filter just applied would have hidden it. Finding
    // it proves that the search starts from the building's base list.
    EXPECT_EQ(Codigos(w), (std::set<int>{9508}));
    // Choosing a state again empties the search text.
    w.AplicaEstados();
    EXPECT_TRUE(w.edBuscar->text().isEmpty());
}

TEST_F(VentanaCaja, SettledWindowListsCopiesAndOffersNoChanges)
{
    HistoricoCajaDePrueba historico{entorno};
    TfrmHistoricoCaja h;
    h.PonFinca(212);
    EXPECT_EQ(h.windowTitle(), QStringLiteral(" HISTORICO DE FACTURAS EMITIDAS: CAMINO REAL 45"));
    // Four copies are inserted and two are listed: 9522 belongs to a settlement still open and
    // 9501 is still among the live receipts. Receipt 9521 must appear even though its batch 999
    // does not exist.
    EXPECT_EQ(Codigos(h), (std::set<int>{9520, 9521}));
    EXPECT_EQ(Barra(h), (QStringList{"Anterior", "Siguiente", "Buscar", "Cambiar de Finca", "Filtrar", "Consultar",
                                     "Imprimir", "Excel", "Conceptos", "Informacion", "Cerrar"}));
    // F10 reaches no delete here.
    GuionMensajes guion({});
    QTest::keyClick(&h, Qt::Key_F10);
    EXPECT_TRUE(guion.Mostrados().empty());
    // Counts the whole table, so all four inserted copies must still be there, the two unlisted
    // ones included.
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM LIQUIDACION_ALQ_VOLUNTA")), 4);

    // Never opened on a building: the bar and the print menu are checked as the constructor leaves
    // them.
    TfrmCaja w;
    EXPECT_EQ(Barra(w), (QStringList{"Borrar", "Anterior", "Siguiente", "Buscar", "Cambiar de Finca", "Pagos", "Filtrar",
                                     "Bajas", "Factura electrónica", "Envío Verifactu", "Consultar", "Imprimir", "Excel",
                                     "Conceptos", "Informacion", "Cerrar"}));
    EXPECT_EQ(h.menuImprimir->actions().size(), 8);
    EXPECT_EQ(w.menuImprimir->actions().last()->text(), QStringLiteral("Imprimir recibos de forma masiva"));
}

TEST_F(VentanaCaja, F10DeletesAnUncollectedReceiptOnceConfirmed)
{
    TfrmCaja w;
    Prepara(w);
    w.Abre(212);
    // Receipt 9508 has nothing collected and no VeriFactu state, so neither of the refusals tested
    // elsewhere stops its deletion.
    ASSERT_TRUE(w.qryDatos->Locate(QStringLiteral("CODRECAUDACION"), 9508));
    GuionMensajes guion({Si});
    QTest::keyClick(&w, Qt::Key_F10);
    EXPECT_EQ(Textos(guion), QStringList{QStringLiteral("¿Está seguro de eliminar el recibo?")});
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_VOLUNTA WHERE CODRECAUDACION = 9508")), 0);
    EXPECT_EQ(Codigos(w).count(9508), 0u);
}

TEST_F(VentanaCaja, DeletingARegisteredReceiptOpensItsStateWindowInstead)
{
    TfrmCaja w;
    Prepara(w);
    w.Abre(212);
    // Receipt 9502 is both registered ("correcto") and partly collected. The VeriFactu message
    // must come first, not the one about the collection.
    ASSERT_TRUE(w.qryDatos->Locate(QStringLiteral("CODRECAUDACION"), 9502));
    GuionMensajes guion({});
    QString abierta;
    // Set up before the click because a modal window holds the call until it closes. The handler
    // notes which window it was and closes it, so that the delete command can return.
    AlAbrirseModal([&abierta](QWidget *modal) {
        abierta = modal->objectName();
        modal->close();
    });
    w.btnBorrarClick();
    ASSERT_FALSE(guion.Mostrados().empty());
    EXPECT_EQ(guion.Mostrados()[0].texto, QString::fromUtf8(TextoReciboVerifactu));
    EXPECT_EQ(abierta, QStringLiteral("frmverqr"));
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_VOLUNTA WHERE CODRECAUDACION = 9502")), 1);
    EXPECT_EQ(w.qryDatos->FieldByName(QStringLiteral("CODRECAUDACION")).AsInteger(), 9502);
}

TEST_F(VentanaCaja, ExportWritesTheListedRowsAsASpreadsheet)
{
    TfrmCaja w;
    w.Abre(212);
    // The directory and the exported file are removed when this object goes out of scope.
    QTemporaryDir carpeta;
    const QString fichero = carpeta.filePath(QStringLiteral("recibos.xlsx"));
    ASSERT_TRUE(w.ExportaExcel(fichero));
    QFile f(fichero);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(2), QByteArray("PK"));    // a zip container, as .xlsx is
}

// A plain test without the fixture: the dialog only builds a condition, so no receipts are set up.
TEST(DialogoFiltro, AcceptRefusesReversedDatesAndTheConditionIsBuiltHoweverItCloses)
{
    TfrmFiltro d;
    d.edDesde->PonFecha(QDate(2025, 3, 2));
    d.edHasta->PonFecha(QDate(2025, 3, 1));
    {
        GuionMensajes guion({});
        d.btnAceptarClick();
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, QStringLiteral("La fecha desde debe ser menor o igual que la fecha hasta"));
        // Accepting would have set the result to 1; zero shows that the dialog was not accepted.
        EXPECT_EQ(d.result(), 0);
    }
    // A key typed in a date box erases the date.
    QTest::keyClick(d.edHasta->Texto(), Qt::Key_5);
    EXPECT_FALSE(d.edHasta->Fecha().isValid());
    EXPECT_TRUE(d.edHasta->Texto()->text().isEmpty());
    d.chkPendientes->setChecked(true);
    d.edInquilino->setText(QStringLiteral("ANA"));
    // Called without accepting the dialog. The start date is still set and gives its parameter,
    // while the erased end date must leave no condition behind.
    const TConsultaCaja c = d.construyeVolunta();
    EXPECT_EQ(c.parametros.value(QStringLiteral("FILTRO_INQUILINO")).toString(), QStringLiteral("ANA%"));
    EXPECT_TRUE(c.sql.contains(QStringLiteral(":FILTRO_DESDE")));
    EXPECT_FALSE(c.sql.contains(QStringLiteral(":FILTRO_HASTA")));
    // The typed name travels as the parameter value, "ANA%" for a match on the beginning, and must
    // not be written into the SQL text.
    EXPECT_FALSE(c.sql.contains(QStringLiteral("ANA")));
}

} // namespace
