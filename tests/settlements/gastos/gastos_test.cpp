// Expenses without their windows: the amounts in whole cents, the checks in their order, when an
// entry counts as paid, and against a copy of the sample administration the payment procedures
// (with two workstations paying at once), the lock of a paid entry, the codes, the year and quarter
// completed, the copy of an entry and the settled list.

#include <gtest/gtest.h>

#include <QDate>

#include "basedatos_temporal.h"
#include "core/base/moduloDatos.h"
#include "core/comun/fechas.h"
#include "db/dataset.h"
#include "db/error.h"
#include "db/field.h"
#include "db/statements.h"
#include "receipts/caja/cobros.h"
#include "settlements/gastos/gastos.h"
#include "support/entorno_prueba.h"

namespace {

TEST(calculaImporte, WholeCentsHalvesAwayFromZeroWithoutBinaryFractions)
{
    const struct { double base, iva, irpf; qint64 cuota, retencion, total; const char *por; } casos[] = {
        {10.50, 21, 15, 221, 158, 1113, "2.205 and 1.575 round up"},
        {-10.50, 21, 15, -221, -158, -1113, "a credit note: the same away from zero"},
        {1.15, 50, 0, 58, 0, 173, "0.575 is 0.57499... as a double"},
        {0.05, 10, 0, 1, 0, 6, "half a cent"},
        {-0.05, 10, 0, -1, 0, -6, "half a cent, negative"},
        {33.33, 21, 19, 700, 633, 3400, "699.93 and 633.27"},
        {100, 0, 0, 0, 0, 10000, "no VAT"},
        {0, 21, 15, 0, 0, 0, "nothing typed"},
    };
    for (const auto &c : casos) {
        const TImportesGasto r = calculaImporte(c.base, c.iva, c.irpf);
        EXPECT_EQ(r.iva, c.cuota) << c.por;
        EXPECT_EQ(r.irpf, c.retencion) << c.por;
        EXPECT_EQ(r.total, c.total) << c.por;
    }
}

TEST(CompruebaGasto, ChecksInOrderStoppingAtTheFirst)
{
    const TDatosGasto bueno{QStringLiteral("GASTO"), QStringLiteral("PINTURA"), QStringLiteral("6220000"), 100, 0, 0};
    const auto con = [&](auto cambia) {
        TDatosGasto d = bueno;
        cambia(d);
        return d;
    };
    const struct { TDatosGasto datos; const char *campo; } casos[] = {
        {con([](TDatosGasto &d) { d.tipo = QString(); d.descripcion = QStringLiteral("  "); }), "TIPO"},
        {con([](TDatosGasto &d) { d.descripcion = QStringLiteral("  "); d.cuenta = QString(); }), "DESCRIPCION"},
        {con([](TDatosGasto &d) { d.porcentajeIrpf = 15; d.cuenta = QString(); }), "CODPROVEEDOR"},
        {con([](TDatosGasto &d) { d.porcentajeIrpf = 15; d.codproveedor = 1; }), nullptr},
        // A credit note's withholding is negative: no supplier needed.
        {con([](TDatosGasto &d) { d.porcentajeIrpf = 15; d.base = -100; }), nullptr},
        {con([](TDatosGasto &d) { d.cuenta = QStringLiteral(" "); d.base = 0; }), "CUENTACONTABLE"},
        {con([](TDatosGasto &d) { d.base = 0.004; }), "EUROPRINCIPAL"},
        {con([](TDatosGasto &d) { d.base = -0.01; }), nullptr},
    };
    for (const auto &c : casos) {
        const auto rechazo = CompruebaGasto(c.datos);
        EXPECT_EQ(rechazo ? rechazo->campo : QString(), QString::fromLatin1(c.campo ? c.campo : ""));
    }
    EXPECT_EQ(CompruebaGasto(con([](TDatosGasto &d) { d.porcentajeIrpf = 15; }))->texto,
              QStringLiteral("Esta factura incluye IRPF, debe indicar el proveedor"));
}

TEST(GastoPagado, PaidIsAnyWholeCentPaidAndAmortisedIsTheWholeAmountWithoutSign)
{
    const struct { double importe, pagado; bool pagadoEsperado, amortizado; } casos[] = {
        {100, 40, true, false},
        {100, 100, true, true},
        {-50, -50, true, true},     // a paid credit note
        {-50, 0, false, false},
        {100, 0.004, false, false}, // less than a cent is nothing paid
        {0, 0, false, true},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(GastoPagado(c.pagado), c.pagadoEsperado) << c.importe << " / " << c.pagado;
        EXPECT_EQ(GastoAmortizado(c.importe, c.pagado), c.amortizado) << c.importe << " / " << c.pagado;
    }
}

TEST(CompruebaImportePagoGasto, NotZeroSameSignAndNotBeyondWhatIsPending)
{
    const struct { double importe, pendiente; bool vale; } casos[] = {
        {40, 96.8, true}, {96.8, 96.8, true}, {96.81, 96.8, false}, {0, 96.8, false}, {-1, 96.8, false},
        {-60.5, -60.5, true}, {-60.51, -60.5, false}, {10, -60.5, false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(!CompruebaImportePagoGasto(c.importe, c.pendiente), c.vale) << c.importe << " / " << c.pendiente;
}

class GastosBase : public ::testing::Test
{
protected:
    EntornoPrueba entorno;

    double Real(const QString &sql, int codigo)
    {
        return db::VariantToFloat(db::ReadValue(dm->datos, dm->transacion, sql, {{QStringLiteral("C"), codigo}}));
    }
    double Pagado(int codigo) { return Real(QStringLiteral("SELECT AEUROIMPORTE FROM ALQ_GASTOSINGRESOS WHERE CODIGO = :C"), codigo); }
    int Movimientos(int codigo)
    {
        return int(Real(QStringLiteral("SELECT COUNT(*) FROM ALQ_GASTOS_COBRO_BASE_MVTO WHERE CODIGOGASTO = :C"), codigo));
    }
};

TEST_F(GastosBase, PaymentsBookUpToWhatIsPendingAndTheirUndoLeavesTheEntryUnpaid)
{
    // Entry 4: 96.80 unpaid.
    EXPECT_DOUBLE_EQ(ImportePendienteGasto(4), 96.8);
    DaCobroGasto(4, QDate(2025, 6, 1), 40);
    EXPECT_DOUBLE_EQ(Pagado(4), 40);
    EXPECT_EQ(Movimientos(4), 1);
    EXPECT_DOUBLE_EQ(ImportePendienteGasto(4), 56.8);
    // Beyond what is pending: refused, and nothing of it stays.
    EXPECT_THROW(DaCobroGasto(4, QDate(2025, 6, 2), 56.81), db::Error);
    EXPECT_DOUBLE_EQ(Pagado(4), 40);
    EXPECT_EQ(Movimientos(4), 1);
    DaCobroGasto(4, QDate(2025, 6, 3), 56.8);
    EXPECT_DOUBLE_EQ(Pagado(4), 96.8);
    EXPECT_THROW(DaCobroGasto(4, QDate(2025, 6, 4), 0.01), db::Error);
    EXPECT_EQ(db::VariantToDateTime(db::ReadValue(dm->datos, dm->transacion,
                                                  QStringLiteral("SELECT FECHACOBRO FROM ALQ_GASTOSINGRESOS WHERE CODIGO = 4")))
                  .date(),
              QDate(2025, 6, 3));

    // A credit note (entry 5, -60.50) is paid with its own sign only.
    EXPECT_THROW(DaCobroGasto(5, QDate(2025, 6, 5), 10), db::Error);
    DaCobroGasto(5, QDate(2025, 6, 5), -60.5);
    EXPECT_DOUBLE_EQ(Pagado(5), -60.5);
    EXPECT_TRUE(GastoConPagos(5));

    EliminaCobroGasto(4);
    EXPECT_DOUBLE_EQ(Pagado(4), 0);
    EXPECT_EQ(Movimientos(4), 0);
    EXPECT_FALSE(GastoConPagos(4));
    EXPECT_TRUE(db::ReadValue(dm->datos, dm->transacion,
                              QStringLiteral("SELECT FECHACOBRO FROM ALQ_GASTOSINGRESOS WHERE CODIGO = 4"))
                    .isNull());
    EXPECT_DOUBLE_EQ(Real(QStringLiteral("SELECT AEUROPRINCIPAL + AEUROIVA + AEUROIRPF FROM ALQ_GASTOSINGRESOS "
                                         "WHERE CODIGO = :C"), 4), 0);
}

// Two workstations pay the same expense in full: the second, whatever it read before, books nothing.
TEST_F(GastosBase, APaymentBookedTwiceFromTwoWorkstationsBooksOnce)
{
    Puesto otro(entorno.Ubicacion() + QStringLiteral("/DATOS/datvsp33.IB"));
    // The other workstation has read the expense as unpaid before the first pays.
    EXPECT_DOUBLE_EQ(db::VariantToFloat(db::ExecProcedure(*otro.datos, otro.transaccion, QStringLiteral("ALQ_DAMEDATOSGASTOS"),
                                                          {{QStringLiteral("ICODGASTO"), 4}}, QStringLiteral("DEUROIMPORTE"))),
                     96.8);
    DaCobroGasto(4, QDate(2025, 6, 1), 96.8);
    EXPECT_THROW(db::ExecProcedure(*otro.datos, otro.transaccion, QStringLiteral("ALQ_DARCOBROGASTO"),
                                   {{QStringLiteral("CODGASTO"), 4},
                                    {QStringLiteral("FECHACOBRO"), QDateTime(QDate(2025, 6, 1), QTime(0, 0))},
                                    {QStringLiteral("EUROIMPORTE"), 96.8},
                                    {QStringLiteral("EJERCICIO"), 2025},
                                    {QStringLiteral("PERIODO"), QStringLiteral("2T")}}),
                 db::Error);
    otro.transaccion.CommitRetaining();
    EXPECT_EQ(Movimientos(4), 1);
    EXPECT_DOUBLE_EQ(Pagado(4), 96.8);
}

TEST_F(GastosBase, APaidEntryKeepsItsDateAccountAndAmountsUntilItsPaymentsAreUndone)
{
    const auto cambia = [](const char *sql) {
        db::ExecSql(dm->datos, dm->transacion, QString::fromLatin1(sql));
    };
    // Entry 3 is paid whole, entry 5 is a credit note paid here: both locked.
    DaCobroGasto(5, QDate(2025, 6, 5), -60.5);
    for (const char *sql : {"UPDATE ALQ_GASTOSINGRESOS SET EUROPRINCIPAL = 150 WHERE CODIGO = 3",
                            "UPDATE ALQ_GASTOSINGRESOS SET EUROIMPORTE = 1 WHERE CODIGO = 3",
                            "UPDATE ALQ_GASTOSINGRESOS SET FECHAALTA = '2025-01-01' WHERE CODIGO = 3",
                            "UPDATE ALQ_GASTOSINGRESOS SET CUENTACONTABLE = '6230000' WHERE CODIGO = 3",
                            "UPDATE ALQ_GASTOSINGRESOS SET PORCENTAJEIVA = 10 WHERE CODIGO = 5"})
        EXPECT_THROW(cambia(sql), db::Error) << sql;
    // What describes it may change.
    EXPECT_NO_THROW(cambia("UPDATE ALQ_GASTOSINGRESOS SET DESCRIPCION = 'OTRA', NUMFACTURA = 'X', CODPROVEEDOR = 1, "
                           "COMENTARIOS = 'nota' WHERE CODIGO = 3"));
    EliminaCobroGasto(3);
    EXPECT_NO_THROW(cambia("UPDATE ALQ_GASTOSINGRESOS SET EUROPRINCIPAL = 150 WHERE CODIGO = 3"));
}

TEST_F(GastosBase, NewCodesSkipTheCodesOfSettledEntries)
{
    // 1 and 3 to 6 are live, 2 settled: a settled entry keeps its code and its documents folder.
    QSet<int> dados;
    for (int i = 0; i < 3; ++i)
        dados << NuevoCodigoGasto();
    EXPECT_EQ(dados, (QSet<int>{7, 8, 9}));
}

TEST_F(GastosBase, YearAndQuarterAreCompletedOnceForEveryBuilding)
{
    entorno.Ejecuta("INSERT INTO ALQ_GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, FECHAALTA, CODFINCA, CUENTACONTABLE) "
                    "VALUES (40, 'GASTO', 'A', '2025-07-15 10:30:00', 12, '6220000')");
    entorno.Ejecuta("INSERT INTO ALQ_GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, FECHAALTA, CODFINCA, CUENTACONTABLE) "
                    "VALUES (41, 'GASTO', 'B', '2024-12-31', 1234, '6220000')");
    entorno.Ejecuta("INSERT INTO ALQ_GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, FECHAALTA, CODFINCA, CUENTACONTABLE) "
                    "VALUES (42, 'GASTO', 'C', '2025-01-01', 120, '6220000')");
    EXPECT_EQ(CompletaEjercicioPeriodo(), 3);
    const auto ejercicio = [](int codigo) {
        db::Dataset q(dm->datos, dm->transacion);
        q.SetSQL(QStringLiteral("SELECT EJERCICIO, PERIODO FROM ALQ_GASTOSINGRESOS WHERE CODIGO = :C"));
        q.ParamByName(QStringLiteral("C")) = codigo;
        q.Open();
        return q.Fields(0).AsString() + u'/' + q.Fields(1).AsString().trimmed();
    };
    EXPECT_EQ(ejercicio(40), QStringLiteral("2025/3T"));
    EXPECT_EQ(ejercicio(41), QStringLiteral("2024/4T"));
    EXPECT_EQ(ejercicio(42), QStringLiteral("2025/1T"));
    EXPECT_EQ(ejercicio(3), QStringLiteral("2025/1T"));    // one that had its year keeps it
    EXPECT_EQ(CompletaEjercicioPeriodo(), 0);
}

TEST_F(GastosBase, ACopyIsUnpaidDatedTodayOutsideAnySettlementWithTheSameInvoiceAndSupplier)
{
    entorno.Ejecuta("UPDATE ALQ_GASTOSINGRESOS SET CODIGOLIQUIDACION = 2, REMESA = 5 WHERE CODIGO = 6");
    const int copia = DuplicaGasto(6);
    ASSERT_GT(copia, 6);
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(QStringLiteral("SELECT * FROM ALQ_GASTOSINGRESOS WHERE CODIGO = :C"));
    q.ParamByName(QStringLiteral("C")) = copia;
    q.Open();
    const auto campo = [&](const char *c) { return q.FieldByName(QLatin1String(c)).Value(); };
    const QDate hoy = QDate::currentDate();
    EXPECT_EQ(campo("FECHAALTA").toDateTime(), QDateTime(hoy, QTime(0, 0)));
    EXPECT_EQ(campo("EJERCICIO").toInt(), hoy.year());
    EXPECT_EQ(campo("PERIODO").toString().trimmed(), PeriodoCobro(hoy));
    EXPECT_EQ(campo("NUMFACTURA").toString(), QStringLiteral("2025/120"));
    EXPECT_EQ(campo("CODPROVEEDOR").toInt(), 1);
    EXPECT_EQ(campo("REMESA").toInt(), 5);
    EXPECT_DOUBLE_EQ(db::VariantToFloat(campo("EUROIMPORTE")), 318);
    EXPECT_DOUBLE_EQ(db::VariantToFloat(campo("EUROIRPF")), 45);
    for (const char *cero : {"AEUROIMPORTE", "AEUROPRINCIPAL", "AEUROIVA", "AEUROIRPF"})
        EXPECT_DOUBLE_EQ(db::VariantToFloat(campo(cero)), 0) << cero;
    EXPECT_TRUE(campo("CODIGOLIQUIDACION").isNull());
    EXPECT_TRUE(campo("FECHACOBRO").isNull());
    EXPECT_TRUE(campo("CODINMUEBLE").isNull());
    EXPECT_EQ(DuplicaGasto(999), 0);
}

TEST_F(GastosBase, TheSettledListHoldsClosedSettlementsOfTheBuildingWithoutCodesStillLive)
{
    const auto settled = [&](int codigo, int liquidacion) {
        entorno.Ejecuta(QStringLiteral("INSERT INTO LIQUIDACION_ALQ_GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, CODFINCA, "
                                       "CUENTACONTABLE, EUROIMPORTE, AEUROIMPORTE, CODIGOLIQUIDACION) "
                                       "VALUES (%1, 'GASTO', 'X', 12, '6220000', 10, 10, %2)")
                            .arg(codigo)
                            .arg(liquidacion));
    };
    settled(1, 1);     // still live in building 12: left out
    settled(60, 1);    // closed settlement 1 of building 12
    settled(61, 2);    // settlement 2 is open: left out
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(SqlHistoricoGastos());
    q.ParamByName(QStringLiteral("CODFINCA")) = 12;
    QList<int> codigos;
    for (q.Open(); !q.Eof(); q.Next())
        codigos << q.FieldByName(QStringLiteral("CODIGO")).AsInteger();
    std::sort(codigos.begin(), codigos.end());
    EXPECT_EQ(codigos, (QList<int>{2, 60}));
    q.Close();
    q.ParamByName(QStringLiteral("CODFINCA")) = 1234;
    q.Open();
    EXPECT_TRUE(q.IsEmpty());
}

} // namespace
