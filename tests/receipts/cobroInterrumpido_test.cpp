// A process killed while it books payments leaves each payment whole or absent: the receipt's
// collected amount, its collections and its movements always agree afterwards.

#include <optional>

#include <gtest/gtest.h>

#include <QProcess>
#include <QThread>

#include "core/base/moduloDatos.h"
#include "db/dataset.h"
#include "support/entorno_prueba.h"

namespace {

TEST(CobroInterrumpido, AKilledProcessLeavesNoHalfPayment)
{
    EntornoPrueba entorno;
    // Two kill points: soon after the first booking, and after many.
    for (const int espera : {20, 200}) {
        // The child books alone: this process detaches while it runs and dies, and attaches again
        // afterwards, as the next session would. An embedded engine attached to the same file while
        // its peer is killed mid-commit can deadlock inside itself (two of its threads on two of its
        // mutexes), which says nothing of the payments.
        CierraBasesDatos();
        QProcess hijo;
        hijo.start(QStringLiteral(QUORVANTE_COBRO_EN_BUCLE), {entorno.Ubicacion(), QStringLiteral("9002")});
        ASSERT_TRUE(hijo.waitForStarted(10000)) << hijo.errorString().toStdString();
        ASSERT_TRUE(hijo.waitForReadyRead(30000)) << hijo.readAllStandardError().toStdString();
        QThread::msleep(espera);
        hijo.kill();
        ASSERT_TRUE(hijo.waitForFinished(10000));
        const std::optional<QString> error = AbreBasesDatos();
        ASSERT_FALSE(error.has_value()) << error->toStdString();

        db::Dataset q(dm->datos, dm->transacion);
        q.SetSQL(QStringLiteral(
            "SELECT CAST(V.AEUROIMPORTE * 100 AS INTEGER), "
            "(SELECT CAST(SUM(B.EUROIMPORTE) * 100 AS INTEGER) FROM ALQ_COBRO_BASE B WHERE B.CODRECAUDACION = 9002), "
            "(SELECT CAST(SUM(M.EUROIMPORTE) * 100 AS INTEGER) FROM ALQ_COBRO_BASE_MVTO M WHERE M.CODRECAUDACION = 9002), "
            "(SELECT COUNT(*) FROM ALQ_COBRO_BASE B WHERE B.CODRECAUDACION = 9002), "
            "(SELECT COUNT(*) FROM ALQ_COBRO_BASE_MVTO M WHERE M.CODRECAUDACION = 9002) "
            "FROM ALQ_VOLUNTA V WHERE V.CODRECAUDACION = 9002"));
        q.Open();
        const int cobrado = q.Fields(0).AsInteger();
        EXPECT_GT(cobrado, 0) << "at least the first payment was committed";
        EXPECT_EQ(q.Fields(1).AsInteger(), cobrado) << espera;
        EXPECT_EQ(q.Fields(2).AsInteger(), cobrado) << espera;
        EXPECT_EQ(q.Fields(3).AsInteger(), cobrado) << "one collection row per cent paid";
        EXPECT_EQ(q.Fields(4).AsInteger(), cobrado) << "one movement per cent paid";
    }
}

} // namespace
