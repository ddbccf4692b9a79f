// A receipt's lines with their settlement flag, and its payment movements: each its own receipt's
// rows in their order, the flag turned over from the list.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "core/base/moduloDatos.h"
#include "core/ventanas/rejilla.h"
#include "db/dataset.h"
#include "receipts/caja/uDetalleRecibo.h"
#include "support/entorno_prueba.h"
#include "support/modal.h"
#include "ui/dbgrid.h"

namespace {

class DetalleReciboTest : public ::testing::Test
{
protected:
    // Column `columna` of every row of `q`, as text.
    static QStringList Columna(db::Dataset &q, const char *columna)
    {
        QStringList valores;
        const int indice = q.FieldByName(QLatin1String(columna)).Index();
        for (int fila = 0; fila < q.RecordCount(); ++fila)
            valores << db::VariantToString(q.RowValue(fila, indice)).trimmed();
        return valores;
    }
    QString Liquidable(int linea)
    {
        db::Dataset q(dm->datos, dm->transacion);
        q.SetSQL(QStringLiteral("SELECT LIQUIDABLE FROM ALQ_ATRIVAR_R WHERE CODTRIVAR_R = %1").arg(linea));
        q.Open();
        return q.Fields(0).AsString().trimmed();
    }
    EntornoPrueba entorno;
};

} // namespace

TEST_F(DetalleReciboTest, LasLineasDelReciboPorConceptoYSuMarcaDeLiquidable)
{
    // Receipt 9001 has RENTA (line 1) and COMUNIDAD (line 2); receipt 9002 one line of its own.
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_ATRIVAR_R SET LIQUIDABLE = 'S' WHERE CODRECAUDACION = 9001"));
    bool abierta = false;
    AlAbrirseModal([&](QWidget *w) {
        auto *frm = qobject_cast<TfrmDetalleRecibo *>(w);
        ASSERT_TRUE(frm);
        abierta = true;
        EXPECT_EQ(frm->windowTitle(), QStringLiteral("Detalle de los Recibos / Facturas"));
        EXPECT_EQ(Columna(*frm->qryLineas, "DESCONCEPTO"), QStringList({"COMUNIDAD", "RENTA"})) << "by concept, this receipt's only";
        // The first line is current: a double click, then the space bar, turn its flag over and back.
        emit frm->grLineas->doubleClicked();
        EXPECT_EQ(Liquidable(2), "N");
        EXPECT_EQ(Liquidable(1), "S") << "only the current line";
        EXPECT_EQ(Columna(*frm->qryLineas, "LIQUIDABLE"), QStringList({"N", "S"})) << "the list reread";
        frm->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frm));
        frm->grLineas->View()->setFocus();
        QTest::keyClick(frm->grLineas->View(), Qt::Key_Space);
        EXPECT_EQ(Liquidable(2), "S");
        frm->btnCerrar->click();
    });
    DetalleRecibo(9001);
    EXPECT_TRUE(abierta);
}

TEST_F(DetalleReciboTest, LaMarcaDeLiquidableEsUnaCasillaQueElClicNoCambia)
{
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_ATRIVAR_R SET LIQUIDABLE = 'S' WHERE CODRECAUDACION = 9001"));
    bool abierta = false;
    AlAbrirseModal([&](QWidget *w) {
        auto *frm = qobject_cast<TfrmDetalleRecibo *>(w);
        ASSERT_TRUE(frm);
        abierta = true;
        auto *celdas = qobject_cast<TEditoresRejilla *>(frm->grLineas->View()->itemDelegate());
        ASSERT_TRUE(celdas);
        const int columna = celdas->Columna(QStringLiteral("LIQUIDABLE"));
        ASSERT_GE(columna, 0);
        // The check box stands in place of the letter; a click on it neither edits the row nor
        // writes the flag: only the double click and the space bar turn it over.
        QTableView *vista = frm->grLineas->View();
        const QModelIndex celda = vista->model()->index(0, columna);
        QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, vista->visualRect(celda).center());
        EXPECT_EQ(frm->qryLineas->State(), db::DatasetState::Browse);
        EXPECT_EQ(Columna(*frm->qryLineas, "LIQUIDABLE"), QStringList({"S", "S"}));
        EXPECT_EQ(Liquidable(2), "S");
        frm->btnCerrar->click();
    });
    DetalleRecibo(9001);
    EXPECT_TRUE(abierta);
}

TEST_F(DetalleReciboTest, LosMovimientosDelReciboElMasRecienteArriba)
{
    entorno.Ejecuta(QStringLiteral("INSERT INTO ALQ_COBRO_BASE_MVTO (CODCOBROBASE_MVTO, CODRECAUDACION, TIPOMVTO, FECHAMVTO, "
                                   "EUROIMPORTE) VALUES (901, 9001, 'COBRO', '2024-03-05', 100)"));
    entorno.Ejecuta(QStringLiteral("INSERT INTO ALQ_COBRO_BASE_MVTO (CODCOBROBASE_MVTO, CODRECAUDACION, TIPOMVTO, FECHAMVTO, "
                                   "EUROIMPORTE) VALUES (902, 9001, 'ANULACION', '2024-03-06', -100)"));
    entorno.Ejecuta(QStringLiteral("INSERT INTO ALQ_COBRO_BASE_MVTO (CODCOBROBASE_MVTO, CODRECAUDACION, TIPOMVTO, FECHAMVTO, "
                                   "EUROIMPORTE) VALUES (903, 9002, 'COBRO', '2024-03-07', 60)"));
    bool abierta = false;
    AlAbrirseModal([&](QWidget *w) {
        auto *frm = qobject_cast<TfrmMovimientosRecibo *>(w);
        ASSERT_TRUE(frm);
        abierta = true;
        EXPECT_EQ(frm->windowTitle(), QStringLiteral("Histórico de movimientos del Recibo"));
        EXPECT_EQ(Columna(*frm->qryMovimientos, "CODCOBROBASE_MVTO"), QStringList({"902", "901"}));
        EXPECT_EQ(Columna(*frm->qryMovimientos, "TIPOMVTO"), QStringList({"ANULACION", "COBRO"}));
        frm->btnSalir->click();
    });
    VerMovimientosRecibo(9001);
    EXPECT_TRUE(abierta);
}
