// Closing settlements: the hand-worked building's settlement closed (its receipts, expenses, lines
// and collections afterwards, and back again when the settlement is deleted), the numbering of its
// fee invoices, the window, and two workstations closing at once on a server.

#include <gtest/gtest.h>

#include <QRadioButton>
#include <QTableWidget>

#include "core/arranque/moduloDatos.h"
#include "core/comun/importes.h"
#include "core/comun/umensajes.h"
#include "db/db.h"
#include "invoicing/servidor_prueba.h"
#include "masterdata/fincas/fincas.h"
#include "settlements/cierre/cierre.h"
#include "settlements/liquidaciones/finca_prueba.h"
#include "settlements/liquidaciones/liquidaciones.h"
#include "settlements/liquidaciones/marcas.h"
#include "support/entorno_prueba.h"

namespace {

using pruebas::kFinca;

class Cierre : public ::testing::Test
{
protected:
    Cierre()
    {
        pruebas::CreaFincaLiquidacion(entorno);
        // Receipt 9501 has a line and was collected in two payments; 9502 has its two lines and one.
        for (const char *sql : {
                 "INSERT INTO ALQ_ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, DESCONCEPTO, EUROBASE, EUROIVA, EURORETENCION, "
                 "EUROIMPORTE) VALUES (95011, 9501, 'RENTA LOCAL', 1000, 210, 190, 1020)",
                 "INSERT INTO ALQ_COBRO_BASE (CODCOBROBASE, CODRECAUDACION, FECHACOBRO, EUROIMPORTE) "
                 "VALUES (95011, 9501, '2025-03-05', 500)",
                 "INSERT INTO ALQ_COBRO_BASE (CODCOBROBASE, CODRECAUDACION, FECHACOBRO, EUROIMPORTE) "
                 "VALUES (95012, 9501, '2025-03-15', 520)",
                 "INSERT INTO ALQ_COBRO_BASE_MVTO (CODCOBROBASE_MVTO, CODRECAUDACION, TIPOMVTO, FECHAMVTO, EUROIMPORTE) "
                 "VALUES (95011, 9501, 'COBRO', '2025-03-15', 1020)",
                 "INSERT INTO ALQ_COBRO_BASE (CODCOBROBASE, CODRECAUDACION, FECHACOBRO, EUROIMPORTE) "
                 "VALUES (95021, 9502, '2025-03-20', 300)",
                 "INSERT INTO ALQ_GASTOS_COBRO_BASE_MVTO (CODCOBROBASE_MVTO, CODIGOGASTO, TIPOMVTO, FECHAMVTO, EUROIMPORTE) "
                 "VALUES (96011, 9601, 'PA', '2025-03-12', 106)"})
            entorno.Ejecuta(QString::fromLatin1(sql));
    }

    // The first value of `sql`; its :C parameter, when it has one, is `clave`.
    static QVariant Valor(const QString &sql, int clave)
    {
        if (!sql.contains(QLatin1String(":C")))
            return db::ReadValue(dm->datos, dm->transacion, sql);
        return db::ReadValue(dm->datos, dm->transacion, sql, {{QStringLiteral("C"), clave}});
    }
    static int Entero(const QString &sql, int clave = 0) { return db::VariantToInteger(Valor(sql, clave)); }
    static QString Texto(const QString &sql, int clave = 0) { return db::VariantToString(Valor(sql, clave)).trimmed(); }
    static int Genera() { return GeneraLiquidacion(4, kFinca, QDate(2025, 3, 31)); }
    static QString Numero(int liquidacion, int propietario)
    {
        return Texto(QStringLiteral("SELECT FACTURA_NUMERO FROM LIQUIDACION_HONORARIOS WHERE CODIGO = :C AND "
                                    "CODPROPIETARIO = %1").arg(propietario),
                     liquidacion);
    }
    // Where each receipt, expense and their rows stand: "V" live, "L" settled under the settlement.
    static QString Lugar(int codigo, int liquidacion, bool recibo)
    {
        const QString vivo = recibo ? QStringLiteral("SELECT COUNT(*) FROM ALQ_VOLUNTA WHERE CODRECAUDACION = :C")
                                    : QStringLiteral("SELECT COUNT(*) FROM ALQ_GASTOSINGRESOS WHERE CODIGO = :C");
        const QString liquidado =
            (recibo ? QStringLiteral("SELECT COUNT(*) FROM LIQUIDACION_ALQ_VOLUNTA WHERE CODRECAUDACION = :C")
                    : QStringLiteral("SELECT COUNT(*) FROM LIQUIDACION_ALQ_GASTOSINGRESOS WHERE CODIGO = :C")) +
            QStringLiteral(" AND CODIGOLIQUIDACION = %1").arg(liquidacion);
        return QString(Entero(vivo, codigo) ? QStringLiteral("V") : QString()) +
               (Entero(liquidado, codigo) ? QStringLiteral("L") : QString());
    }

    EntornoPrueba entorno;
};

TEST_F(Cierre, LaLiquidacionDeLaFincaDePruebaSeCierraConSusLineasYCobros)
{
    const int codigo = Genera();
    CierraLiquidacion(codigo);
    EXPECT_EQ(Texto(QStringLiteral("SELECT CERRADA FROM LIQUIDACION WHERE CODIGO = :C"), codigo), QStringLiteral("S"));

    // Only what is paid in full moves; the rest waits live for the next settlement.
    const struct { int codigo; bool recibo; const char *lugar; } filas[] = {
        {9501, true, "L"}, {9502, true, "V"}, {9503, true, "V"}, {9504, true, "V"}, {9601, false, "L"}, {9602, false, "V"}};
    for (const auto &f : filas)
        EXPECT_EQ(Lugar(f.codigo, codigo, f.recibo), QLatin1String(f.lugar)) << f.codigo;
    EXPECT_EQ(Centimos(db::VariantToFloat(db::ReadValue(
                  dm->datos, dm->transacion,
                  QStringLiteral("SELECT AEUROIMPORTE FROM LIQUIDACION_ALQ_VOLUNTA WHERE CODRECAUDACION = 9501")))),
              102000);

    // The settled receipt keeps its line, collections and movement, and the settlement's receipt
    // listing reads them with the live receipts' lines.
    const struct { const char *sql; int cuenta; } detalle[] = {
        {"SELECT COUNT(*) FROM ALQ_ATRIVAR_R WHERE CODRECAUDACION = 9501", 1},
        {"SELECT COUNT(*) FROM ALQ_COBRO_BASE WHERE CODRECAUDACION = 9501", 2},
        {"SELECT COUNT(*) FROM ALQ_COBRO_BASE_MVTO WHERE CODRECAUDACION = 9501", 1},
        {"SELECT COUNT(*) FROM ALQ_ATRIVAR_R WHERE CODRECAUDACION = 9502", 2},
        {"SELECT COUNT(*) FROM ALQ_COBRO_BASE WHERE CODRECAUDACION = 9502", 1},
        {"SELECT COUNT(*) FROM ALQ_GASTOS_COBRO_BASE_MVTO WHERE CODIGOGASTO = 9601", 1},
    };
    for (const auto &d : detalle)
        EXPECT_EQ(Entero(QLatin1String(d.sql)), d.cuenta) << d.sql;
    db::Dataset listado(dm->datos, dm->transacion);
    listado.SetSQL(QString::fromLatin1(SqlRecibosLiquidacion));
    listado.ParamByName(QStringLiteral("CODIGOLIQUIDACION")) = codigo;
    listado.Open();
    QStringList filasListado;
    for (; !listado.Eof(); listado.Next())
        filasListado << listado.FieldByName(QStringLiteral("DESCRIPCION")).AsString().trimmed() + u' ' +
                            listado.FieldByName(QStringLiteral("FECHAPAGO")).AsDateTime().date().toString(Qt::ISODate);
    EXPECT_EQ(filasListado, (QStringList{QStringLiteral("COMUNIDAD 2025-03-20"), QStringLiteral("RENTA 2025-03-20"),
                                         QStringLiteral("RENTA LOCAL 2025-03-15")}));

    // Deleting the settled receipt's settlement puts it back live with everything that hung from it.
    EliminaLiquidacion(codigo);
    for (const auto &f : filas)
        EXPECT_EQ(Lugar(f.codigo, codigo, f.recibo), QStringLiteral("V")) << f.codigo;
    for (const auto &d : detalle)
        EXPECT_EQ(Entero(QLatin1String(d.sql)), d.cuenta) << d.sql;

    // A receipt deleted for good takes its rows with it; a line for no receipt is refused.
    entorno.Ejecuta(QStringLiteral("DELETE FROM ALQ_COBRO_BASE WHERE CODRECAUDACION = 9503"));
    entorno.Ejecuta(QStringLiteral("INSERT INTO ALQ_ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, EUROIMPORTE) VALUES (95031, 9503, 400)"));
    entorno.Ejecuta(QStringLiteral("DELETE FROM ALQ_VOLUNTA WHERE CODRECAUDACION = 9503"));
    EXPECT_EQ(Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_ATRIVAR_R WHERE CODRECAUDACION = 9503")), 0);
    EXPECT_THROW(entorno.Ejecuta(QStringLiteral(
                     "INSERT INTO ALQ_ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, EUROIMPORTE) VALUES (95032, 9503, 1)")),
                 db::Error);
}

// The fee invoices of the closed settlement, owner 3's row first: a number of the year's counter
// each, five digits or more, a typed number kept without using one, never a number another fee
// invoice of the year has.
TEST_F(Cierre, NumeracionDeLasFacturasDeHonorarios)
{
    const struct
    {
        int contador;              // the year's last number before; -1 no counter yet
        const char *tecleado3;     // typed on owner 3's row before closing
        const char *tecleado4;
        const char *numero3, *numero4;
        int contadorDespues;
        const char *porque;
    } casos[] = {
        {-1, nullptr, nullptr, "00001", "00002", 2, "first of the year"},
        {41, "00050", nullptr, "00050", "00042", 42, "a typed number is kept and uses none"},
        {-1, nullptr, "00001", "00002", "00001", 2, "a typed number is skipped"},
        {99998, nullptr, nullptr, "99999", "100000", 100000, "the sixth digit stays"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.porque);
        entorno.Ejecuta(QStringLiteral("DELETE FROM NUMERACION_HONORARIOS"));
        if (c.contador >= 0)
            entorno.Ejecuta(QStringLiteral("INSERT INTO NUMERACION_HONORARIOS (ANO, ULTIMA) VALUES (2025, %1)").arg(c.contador));
        const int codigo = Genera();
        for (const auto &[propietario, numero] : {std::pair{3, c.tecleado3}, std::pair{4, c.tecleado4}})
            if (numero)
                entorno.Ejecuta(QStringLiteral("UPDATE LIQUIDACION_HONORARIOS SET FACTURA_NUMERO = '%1' WHERE CODIGO = %2 "
                                               "AND CODPROPIETARIO = %3")
                                    .arg(QLatin1String(numero))
                                    .arg(codigo)
                                    .arg(propietario));
        CierraLiquidacion(codigo);
        EXPECT_EQ(Numero(codigo, 3), QLatin1String(c.numero3));
        EXPECT_EQ(Numero(codigo, 4), QLatin1String(c.numero4));
        EXPECT_EQ(Entero(QStringLiteral("SELECT ULTIMA FROM NUMERACION_HONORARIOS WHERE ANO = 2025")), c.contadorDespues);
        // Closing again is nothing to do.
        CierraLiquidacion(codigo);
        EXPECT_EQ(Numero(codigo, 4), QLatin1String(c.numero4));
        EliminaLiquidacion(codigo);
    }
}

TEST_F(Cierre, LaVentanaCierraLasMarcadas)
{
    const int codigo = Genera();
    TfrmCierreLiquidaciones w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Liquidaciones Pendientes de Cerrar"));
    QTableWidget *grid = w.lista->grDatos;
    // The sample's open settlement 2 and the test building's, by owner name.
    ASSERT_EQ(w.liquidaciones.size(), 2u);
    const int fila = w.liquidaciones[0] == codigo ? 0 : 1;
    ASSERT_EQ(w.liquidaciones[size_t(1 - fila)], 2);
    EXPECT_EQ(grid->item(fila, 2)->text(), QStringLiteral("CALLE PRUEBA 1"));
    EXPECT_EQ(grid->item(fila, 3)->text(), QStringLiteral("31/03/2025"));
    EXPECT_EQ(grid->item(fila, 4)->text(), QStringLiteral("906,48"));

    // "Marcar Todos" writes the marks at once; a single tick stays in the window.
    w.lista->rbMarcar->setChecked(true);
    EXPECT_EQ(Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_FINCAS WHERE MARCA = 'S' AND CODIGO IN (12, 500)")), 2);
    w.lista->rbDesmarcar->setChecked(true);
    {   // Nothing marked: nothing closed, nothing said after the question.
        GuionMensajes guion({kSi});
        EXPECT_EQ(w.bCerrarClick(), 0);
        EXPECT_EQ(guion.Mostrados().size(), 1u);
    }
    grid->item(fila, 0)->setCheckState(Qt::Checked);
    {
        GuionMensajes no({kNo});
        EXPECT_EQ(w.bCerrarClick(), 0);
    }
    EXPECT_EQ(Entero(QStringLiteral("SELECT COUNT(*) FROM LIQUIDACION WHERE CERRADA <> 'S'")), 2);
    EXPECT_EQ(Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_FINCAS WHERE MARCA = 'S' AND CODIGO = 500")), 0);

    {
        GuionMensajes guion({kSi, kOk});
        EXPECT_EQ(w.bCerrarClick(), 1);
        ASSERT_EQ(guion.Mostrados().size(), 2u);
        EXPECT_EQ(guion.Mostrados()[0].texto,
                  QStringLiteral("Cuando cierre la liquidación los recibos pagados y facturas pagadas contenidas dentro de "
                                 "la liquidación se moverán a un Histórico, este proceso es recomendable ,¿Está seguro de "
                                 "continuar?"));
        EXPECT_EQ(guion.Mostrados()[1].texto, QStringLiteral("El proceso ha finalizado correctamente"));
    }
    EXPECT_EQ(Texto(QStringLiteral("SELECT CERRADA FROM LIQUIDACION WHERE CODIGO = :C"), codigo), QStringLiteral("S"));
    EXPECT_EQ(w.liquidaciones, std::vector<int>{2}) << "closed settlements leave the list";

    // An empty list asks nothing.
    CierraLiquidacion(2);
    w.Abre();
    GuionMensajes guion({});
    EXPECT_EQ(w.bCerrarClick(), 0);
    EXPECT_TRUE(guion.Mostrados().empty());
}

// Two workstations closing at once on a server: while the first holds the year's fee-invoice counter
// or the settlement, the second is refused and its settlement stays whole and open; once the first
// commits, the second closes with the next number.
TEST(CierreServidor, DosPuestosNoRepitenNumeroNiDejanMediaLiquidacion)
{
    const BaseEnServidor copia;
    ASSERT_TRUE(copia.servidor.Arrancado());
    PuestoServidor uno(copia.Fichero(), copia.servidor.Clave()), otro(copia.Fichero(), copia.servidor.Clave());
    const auto ejecuta = [](PuestoServidor &p, const char *sql) { db::ExecSql(p.base, p.transaccion, QString::fromLatin1(sql)); };
    for (const char *sql : {
             "INSERT INTO LIQUIDACION (CODIGO, CODFINCA, FECHA_SALDO, CERRADA) VALUES (801, 120, '2025-06-30', 'N')",
             "INSERT INTO LIQUIDACION (CODIGO, CODFINCA, FECHA_SALDO, CERRADA) VALUES (802, 212, '2025-06-30', 'N')",
             "INSERT INTO LIQUIDACION_HONORARIOS (CODIGO, CODPROPIETARIO) VALUES (801, 2)",
             "INSERT INTO LIQUIDACION_HONORARIOS (CODIGO, CODPROPIETARIO) VALUES (802, 1)",
             "INSERT INTO ALQ_VOLUNTA (CODRECAUDACION, CODREMESAS, CODFINCA, EUROIMPORTE, AEUROIMPORTE, CODIGOLIQUIDACION) "
             "VALUES (9801, 1, 212, 100, 100, 802)"})
        ejecuta(uno, sql);
    uno.transaccion.CommitRetaining();

    const auto cierra = [](PuestoServidor &p, int liquidacion) {
        db::ExecProcedure(p.base, p.transaccion, QStringLiteral("SPLIQUIDACION_CIERRE"),
                          {{QStringLiteral("CODLIQUIDACION"), liquidacion}});
    };
    const auto rehusado = [&](PuestoServidor &p, int liquidacion) {
        try {
            cierra(p, liquidacion);
            return false;
        } catch (const db::Error &e) {
            EXPECT_TRUE(e.IsLockConflict() || e.IsUniqueViolation()) << e.Message().toStdString();
            p.transaccion.CommitRetaining();
            return true;
        }
    };
    const auto lee = [](PuestoServidor &p, const char *sql) {
        return db::VariantToString(db::ReadValue(p.base, p.transaccion, QString::fromLatin1(sql))).trimmed();
    };
    const char *const estado802 =
        "SELECT L.CERRADA || (SELECT COUNT(*) FROM ALQ_VOLUNTA WHERE CODRECAUDACION = 9801) || "
        "(SELECT COUNT(*) FROM LIQUIDACION_ALQ_VOLUNTA WHERE CODRECAUDACION = 9801) || "
        "COALESCE((SELECT FACTURA_NUMERO FROM LIQUIDACION_HONORARIOS WHERE CODIGO = 802), '-') "
        "FROM LIQUIDACION L WHERE L.CODIGO = 802";

    cierra(uno, 801);
    EXPECT_TRUE(rehusado(otro, 802)) << "the year's counter is held";
    EXPECT_EQ(lee(otro, estado802), QStringLiteral("N10-")) << "nothing half closed";
    EXPECT_TRUE(rehusado(otro, 801)) << "the settlement is held";
    uno.transaccion.CommitRetaining();

    cierra(otro, 802);
    cierra(otro, 801);   // closed meanwhile: nothing to do
    otro.transaccion.CommitRetaining();
    EXPECT_EQ(lee(uno, estado802), QStringLiteral("S0100002"));
    EXPECT_EQ(lee(uno, "SELECT CERRADA || FACTURA_NUMERO FROM LIQUIDACION L JOIN LIQUIDACION_HONORARIOS H "
                       "ON H.CODIGO = L.CODIGO WHERE L.CODIGO = 801"),
              QStringLiteral("S00001"));
}

} // namespace
