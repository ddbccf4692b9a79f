// Returned receipts presented again: their lists, their ticks, their printed list and the new
// collection booked as each is written, on the receipts of devoluciones_prueba.h.

#include <gtest/gtest.h>

#include "core/comun/importes.h"
#include "core/comun/umensajes.h"
#include "platform/report/herramientas_pdf.h"
#include "receipts/devoluciones/devoluciones.h"
#include "receipts/devoluciones/devoluciones_prueba.h"
#include "receipts/devoluciones/devueltos.h"
#include "receipts/devoluciones/listadoDevueltos.h"
#include "receipts/domiciliados/aplicaDomiciliados.h"
#include "receipts/prueba_impresion.h"

namespace {

class Devueltos : public pruebas::PruebaImpresion
{
protected:
    DevolucionesDePrueba datos{entorno};

    QStringList Nombres(const QList<TReciboDevuelto> &recibos)
    {
        QStringList nombres;
        for (const TReciboDevuelto &r : recibos)
            nombres << r.apeynom;
        return nombres;
    }
    QList<int> Remesas()
    {
        db::Dataset q(dm->datos, dm->transacion);
        q.SetSQL(SqlRemesasDevueltas());
        q.Open();
        QList<int> remesas;
        for (; !q.Eof(); q.Next())
            remesas << q.FieldByName(QStringLiteral("CODREMESAS")).AsInteger();
        return remesas;
    }
    int Cobros(int recibo)
    {
        return entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_COBRO_BASE WHERE CODRECAUDACION = %1").arg(recibo));
    }
};

TEST_F(Devueltos, CobraReciboDevueltoBooksThePendingAmountInTheChargeQuarter)
{
    const struct { int recibo; QDate cargo; int centimos, ejercicio; const char *periodo; } casos[] = {
        {9403, QDate(2024, 9, 5), 8000, 2024, "3T"},     // fully unpaid
        {9407, QDate(2024, 9, 5), 6000, 2024, "3T"},     // the rest of what was paid again at the counter
        {9408, QDate(2025, 1, 31), 2550, 2025, "1T"}};   // the year and quarter of the charge, not of today
    for (const auto &c : casos) {
        const int antes = Cobros(c.recibo);
        CobraReciboDevuelto(c.recibo, c.cargo);
        ASSERT_EQ(Cobros(c.recibo), antes + 1) << c.recibo;
        db::Dataset q(dm->datos, dm->transacion);
        q.SetSQL(QStringLiteral("SELECT CAST(EUROIMPORTE * 100 AS INTEGER), EJERCICIO, PERIODO, FECHACOBRO FROM ALQ_COBRO_BASE "
                                "WHERE CODRECAUDACION = :C ORDER BY CODCOBROBASE DESC"));
        q.ParamByName(QStringLiteral("C")) = c.recibo;
        q.Open();
        EXPECT_EQ(q.Fields(0).AsInteger(), c.centimos) << c.recibo;
        EXPECT_EQ(q.Fields(1).AsInteger(), c.ejercicio);
        EXPECT_EQ(q.Fields(2).AsString().trimmed(), QLatin1String(c.periodo));
        EXPECT_EQ(q.Fields(3).AsDateTime(), QDateTime(QDate::currentDate(), QTime(0, 0)));
        EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_VOLUNTA WHERE CODRECAUDACION = %1 AND "
                                                "DEVUELTO = 'S' AND CAST(AEUROIMPORTE * 100 AS INTEGER) = "
                                                "CAST(EUROIMPORTE * 100 AS INTEGER)").arg(c.recibo)), 1)
            << "collected, and still known as returned";
    }
}

TEST_F(Devueltos, AReceiptWrittenTwiceIsCollectedOnce)
{
    for (const int recibo : {9403, 9401}) {     // 9401: never returned, nothing pending
        const int antes = Cobros(recibo);
        CobraReciboDevuelto(recibo, QDate(2024, 9, 5));
        CobraReciboDevuelto(recibo, QDate(2024, 9, 5));
        EXPECT_EQ(Cobros(recibo), antes + (recibo == 9403 ? 1 : 0)) << recibo;
    }
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT CAST(AEUROIMPORTE * 100 AS INTEGER) FROM ALQ_VOLUNTA "
                                            "WHERE CODRECAUDACION = 9403")), 8000);
    CobraReciboDevuelto(9999, QDate(2024, 9, 5));   // no such receipt: nothing, and no failure
}

TEST_F(Devueltos, ListsHoldReturnedDomiciledReceiptsStillPending)
{
    EXPECT_EQ(Remesas(), (QList<int>{41, 40}));
    const QList<TReciboDevuelto> recibos = RecibosDevueltos(40);
    // Not 9409 (no bank), nor the collected ones.
    EXPECT_EQ(Nombres(recibos), (QStringList{"CARLOS VIDAL REY", "FELIPE ROS LEON"}));
    EXPECT_EQ(recibos[1].refrecibo, QStringLiteral("0000009407"));
    EXPECT_EQ(recibos[1].nombreFinca.isEmpty(), false);
    EXPECT_EQ(Centimos(recibos[1].euroimporte - recibos[1].aeuroimporte), 6000);

    // Presented again and collected: out of the lists, so never ticked or booked again.
    CobraReciboDevuelto(9408, QDate(2024, 10, 5));
    EXPECT_EQ(Remesas(), QList<int>{40});
    EXPECT_TRUE(RecibosDevueltos(41).isEmpty());
    // Returned again by a later file: back in the list.
    EXPECT_EQ(AplicaDevoluciones(datos.Fichero({"0000009408"}), QDate(2024, 11, 2)), 1);
    EXPECT_EQ(Nombres(RecibosDevueltos(41)), QStringList{"GLORIA PAZ SANZ"});
}

TEST_F(Devueltos, TicksAreTheWindowsUntilStoredAndThePrintedListReadsThem)
{
    QList<TReciboDevuelto> recibos = RecibosDevueltos(40);
    for (const TReciboDevuelto &r : recibos)
        EXPECT_FALSE(r.marcado) << "nothing stored yet";
    MarcaDevueltos(recibos);
    EXPECT_EQ(RecibosMarcados(recibos), (QList<int>{9403, 9407}));
    recibos[0].marcado = false;
    EXPECT_EQ(RecibosMarcados(recibos), QList<int>{9407});
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_VOLUNTA WHERE MARCA IS NOT NULL")), 0);

    GrabaMarcas(recibos);
    const QList<TReciboDevuelto> leidos = RecibosDevueltos(40);
    EXPECT_FALSE(leidos[0].marcado);
    EXPECT_TRUE(leidos[1].marcado);
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_VOLUNTA WHERE CODRECAUDACION = 9403 AND MARCA = 'N'")), 1);

    GuionMensajes guion({});
    const QString pdf = Salida(QStringLiteral("devueltos.pdf"));
    ASSERT_TRUE(GuardaDevueltos(40, pdf)) << (guion.Mostrados().empty() ? "" : guion.Mostrados()[0].texto.toStdString());
    const QString texto = pruebas::TextoPdf(pdf);
    for (const char *t : {"Recibos devueltos a reenviar", "Remesa: RECIBOS SEPTIEMBRE 2024", "Cargo 05/09/2024",
                          "FELIPE ROS LEON", "0000009407", "Total: 1 recibos"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("CARLOS VIDAL REY"))) << "unticked";
}

} // namespace
