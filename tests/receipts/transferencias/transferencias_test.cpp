// Transfer batches over the sample data: the period a new batch proposes, which settlements it
// pays, the lines INSERTA_CSB34 makes of them, the checks of a new batch and what deleting leaves.

#include <gtest/gtest.h>

#include <functional>

#include "core/base/moduloDatos.h"
#include "core/comun/umensajes.h"
#include "db/dataset.h"
#include "receipts/transferencias/transferencias.h"
#include "support/entorno_prueba.h"

namespace {

struct Linea
{
    int propietario;
    int centimos;
    int orden;
    bool operator==(const Linea &) const = default;
};

std::ostream &operator<<(std::ostream &os, const Linea &l)
{
    return os << "{" << l.propietario << ", " << l.centimos << ", " << l.orden << "}";
}

class Transferencias : public ::testing::Test
{
protected:
    EntornoPrueba entorno;

    void Ejecuta(const char *sql) { entorno.Ejecuta(QString::fromUtf8(sql)); }

    static std::vector<Linea> Lineas(int codremesa)
    {
        db::Dataset q(dm->datos, dm->transacion);
        q.SetSQL(QStringLiteral("SELECT CODPROPIETARIO, CAST(IMPORTE * 100 AS INTEGER), ORDEN FROM CSB34"
                                " WHERE CODREMESA = :C ORDER BY CODPROPIETARIO"));
        q.ParamByName(QStringLiteral("C")) = codremesa;
        q.Open();
        std::vector<Linea> r;
        for (; !q.Eof(); q.Next())
            r.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsInteger(), q.Fields(2).AsInteger()});
        return r;
    }

    // A batch of the sample's closed settlement of December 2024, from owner 1's account.
    static TNuevaTransferencia Valida()
    {
        TNuevaTransferencia t;
        t.texto = QStringLiteral("TRANSFERENCIAS");
        t.emision = t.envio = QDate(2025, 1, 8);
        t.inicio = QDate(2024, 12, 1);
        t.fin = QDate(2024, 12, 31);
        t.iban = QStringLiteral("ES91");
        t.banco = QStringLiteral("2100");
        t.sucursal = QStringLiteral("418");
        t.cuenta1 = QStringLiteral("4502");
        t.cuenta2 = QStringLiteral("5");
        t.cuenta3 = QStringLiteral("1332");
        t.codigoOrdenante = QStringLiteral("B00000000");
        t.sufijo = QStringLiteral("000");
        return t;
    }
};

TEST_F(Transferencias, ElPeriodoEmpiezaElDiaSiguienteAlFinMasTardio)
{
    const QDate hoy(2025, 6, 15);
    const struct { const char *sql; QDate esperada; const char *porque; } pasos[] = {
        {nullptr, QDate(2025, 1, 1), "the sample batch ends on 31 December 2024"},
        {"INSERT INTO REMESACSB34 (CODREMESA, FECHAFIN) VALUES (901, '2025-03-31 18:30')", QDate(2025, 4, 1),
         "a time of day on the end does not move the day"},
        {"INSERT INTO REMESACSB34 (CODREMESA, FECHAFIN) VALUES (902, '2025-02-28')", QDate(2025, 4, 1),
         "the latest end counts, not the newest batch"},
        {"DELETE FROM REMESACSB34 WHERE CODREMESA = 901", QDate(2025, 3, 1), "deleting the latest batch moves it back"},
        {"DELETE FROM REMESACSB34", QDate(2025, 5, 16), "no batch: 30 days before today"},
        {"INSERT INTO REMESACSB34 (CODREMESA, FECHAFIN) VALUES (903, '1900-01-01')", QDate(2025, 5, 16),
         "an end before day 100 counts as none"}};
    for (const auto &p : pasos) {
        if (p.sql)
            Ejecuta(p.sql);
        EXPECT_EQ(FechaInicioTransferencias(hoy), p.esperada) << p.porque;
    }
}

TEST_F(Transferencias, SoloLasLiquidacionesCerradasConSaldoDelPeriodo)
{
    for (const char *sql : {
             "INSERT INTO LIQUIDACION (CODIGO, CODFINCA, FECHA_SALDO, SALDO_TOTAL, CERRADA) VALUES (901, 120, '2025-02-10', 500, 'S')",
             "INSERT INTO LIQUIDACION (CODIGO, CODFINCA, FECHA_SALDO, SALDO_TOTAL, CERRADA) VALUES (902, 120, '2025-02-28 17:45', 200, 'S')",
             "INSERT INTO LIQUIDACION (CODIGO, CODFINCA, FECHA_SALDO, SALDO_TOTAL, CERRADA) VALUES (903, 1234, '2025-02-15', 300, 'N')",
             "INSERT INTO LIQUIDACION (CODIGO, CODFINCA, FECHA_SALDO, SALDO_TOTAL, CERRADA) VALUES (904, 1234, '2025-02-15', 0.004, 'S')",
             "INSERT INTO LIQUIDACION (CODIGO, CODFINCA, FECHA_SALDO, SALDO_TOTAL, CERRADA) VALUES (905, 1234, '2025-02-20', -50, 'S')",
             "INSERT INTO LIQUIDACION (CODIGO, CODFINCA, FECHA_SALDO, SALDO_TOTAL, CERRADA) VALUES (906, 212, '2025-03-01', 80, 'S')"})
        Ejecuta(sql);
    const struct { QDate inicio, fin; int liquidaciones; const char *porque; } casos[] = {
        {QDate(2025, 2, 1), QDate(2025, 2, 28), 2, "open, below a cent and negative ones left out; the last day counts whole"},
        {QDate(2025, 2, 10), QDate(2025, 2, 10), 1, "one day: both ends included"},
        {QDate(2025, 3, 1), QDate(2025, 3, 31), 1, "the sample's open settlement of 31 March is not paid"},
        {QDate(2024, 12, 1), QDate(2024, 12, 31), 1, "the sample's closed settlement"},
        {QDate(2025, 3, 1), QDate(2025, 2, 1), 0, "a start after the end matches nothing"}};
    for (const auto &c : casos)
        EXPECT_EQ(LiquidacionesTransferibles(c.inicio, c.fin), c.liquidaciones) << c.porque;
}

TEST_F(Transferencias, UnaLineaPorPropietarioQueSumaLosSaldos)
{
    for (const char *sql : {
             // Shared 60/40: 6000.6 cents round to 6001 and owner 2 takes the 4000 left.
             "INSERT INTO LIQUIDACION (CODIGO, CODFINCA, FECHA_SALDO, SALDO_TOTAL, CERRADA) VALUES (911, 12, '2025-05-31', 100.01, 'S')",
             // Shared 50/50: 1.5 cents round to 2, so the last share is the 1 left, not another 2.
             "INSERT INTO ALQ_INMUEBLES_INDIVISOS (CODIGO, CODFINCA, CODPROPIETARIO, PARTICIPACION) VALUES (901, 212, 1, 50)",
             "INSERT INTO ALQ_INMUEBLES_INDIVISOS (CODIGO, CODFINCA, CODPROPIETARIO, PARTICIPACION) VALUES (902, 212, 4, 50)",
             "INSERT INTO LIQUIDACION (CODIGO, CODFINCA, FECHA_SALDO, SALDO_TOTAL, CERRADA) VALUES (912, 212, '2025-05-15', 0.03, 'S')",
             // No co-owners: the principal owner, owner 2, whose line it joins.
             "INSERT INTO LIQUIDACION (CODIGO, CODFINCA, FECHA_SALDO, SALDO_TOTAL, CERRADA) VALUES (913, 7, '2025-05-20', 25, 'S')",
             "INSERT INTO LIQUIDACION (CODIGO, CODFINCA, FECHA_SALDO, SALDO_TOTAL, CERRADA) VALUES (914, 1234, '2025-05-10', 300, 'N')"})
        Ejecuta(sql);
    TNuevaTransferencia t = Valida();
    t.inicio = QDate(2025, 5, 1);
    t.fin = QDate(2025, 5, 31);
    t.sucursal = QStringLiteral("0418");
    t.cuenta2 = QStringLiteral("0005");
    t.gastosOrdenante = false;
    const int codigo = InsertaTransferencias(t);
    EXPECT_EQ(codigo, 2) << "the sample's batch is 1";
    // Ordered by name: GARCÍA (1), GESTIONES (4), O'BRIEN (2).
    EXPECT_EQ(Lineas(codigo), (std::vector<Linea>{{1, 6001 + 2, 1}, {2, 4000 + 2500, 3}, {4, 1, 2}}));
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT CAST(SUM(IMPORTE) * 100 AS INTEGER) FROM CSB34 WHERE CODREMESA = 2")),
              10001 + 3 + 2500)
        << "the lines add up to the balances paid";

    db::Dataset linea(dm->datos, dm->transacion);
    linea.SetSQL(QStringLiteral("SELECT * FROM CSB34 WHERE CODREMESA = 2 AND CODPROPIETARIO = 1"));
    linea.Open();
    const std::pair<const char *, const char *> deLinea[] = {
        {"APEYNOM", "GARCÍA LÓPEZ, ANA"}, {"IBAN", "ES91"}, {"BANCO", "2100"}, {"SUCURSAL", "0418"}, {"DC", "45"},
        {"CUENTA", "0200051332"}, {"CUENTA1", "4502"}, {"CUENTA2", "0005"}, {"CUENTA3", "1332"}};
    for (const auto &[campo, valor] : deLinea)
        EXPECT_EQ(linea.FieldByName(QString::fromLatin1(campo)).AsString(), QString::fromUtf8(valor)) << campo;

    db::Dataset remesa(dm->datos, dm->transacion);
    remesa.SetSQL(QStringLiteral("SELECT * FROM REMESACSB34 WHERE CODREMESA = 2"));
    remesa.Open();
    const std::pair<const char *, const char *> deRemesa[] = {
        {"TEXTO", "TRANSFERENCIAS"}, {"IBAN", "ES91"}, {"BANCO", "2100"},       {"SUCURSAL", "0418"},
        {"DC", "45"},               {"CUENTA", "0200051332"}, {"CUENTA1", "4502"}, {"CUENTA2", "0005"},
        {"CUENTA3", "1332"},        {"CODIGOORDENANTE", "B00000000"}, {"SUFIJO", "000"}, {"GASTOS", "2"}};
    for (const auto &[campo, valor] : deRemesa)
        EXPECT_EQ(remesa.FieldByName(QString::fromLatin1(campo)).AsString(), QString::fromUtf8(valor)) << campo;
    EXPECT_EQ(remesa.FieldByName(QStringLiteral("FECHAINICIO")).AsDateTime().date(), QDate(2025, 5, 1));
    EXPECT_EQ(remesa.FieldByName(QStringLiteral("FECHAFIN")).AsDateTime().date(), QDate(2025, 5, 31));
    EXPECT_EQ(FechaInicioTransferencias(QDate(2025, 6, 15)), QDate(2025, 6, 1));
}

TEST_F(Transferencias, BorrarUnaRemesaSeLlevaSusLineas)
{
    // The sample batch pays building 12's closed settlement to its two co-owners.
    ASSERT_EQ(Lineas(1), (std::vector<Linea>{{1, 234355, 1}, {2, 156237, 2}}));
    BorraLineaTransferencia(1, 2);
    EXPECT_EQ(Lineas(1), (std::vector<Linea>{{1, 234355, 1}}));
    Ejecuta("DELETE FROM REMESACSB34 WHERE CODREMESA = 1");
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM CSB34")), 0) << "no line is left without its batch";
}

TEST_F(Transferencias, LasComprobacionesDeGrabarEnSuOrden)
{
    using Cambio = std::function<void(TNuevaTransferencia &)>;
    const struct { Cambio cambio; const char *mensaje; int tipo; const char *campo; const char *porque; } casos[] = {
        {[](auto &) {}, nullptr, 0, nullptr, "every check passes"},
        {[](auto &t) { t.iban = QStringLiteral("ES00"); }, "El número de cuenta IBAN no es correcto", 1, "IBAN",
         "check digits that do not match the account"},
        {[](auto &t) { t.cuenta3.clear(); }, "El número de cuenta IBAN no es correcto", 1, "IBAN",
         "with a bank, a blank group is filled with zeros and the IBAN no longer matches"},
        {[](auto &t) { t.banco.clear(); t.iban = QStringLiteral("ES00"); t.codigoOrdenante = QStringLiteral(" "); },
         "Debe indicar el código del ordenante", 2, "CODIGOORDENANTE", "a blank bank skips the IBAN test"},
        {[](auto &t) { t.sufijo.clear(); }, "Debe indicar el código del sufijo del ordenante", 2, "SUFIJO", ""},
        {[](auto &t) { t.banco = QStringLiteral("  "); }, "Debe indicar la cuenta bancaria", 2, "BANCO",
         "a blank bank once the ordering code and suffix are given"},
        {[](auto &t) { t.texto = QStringLiteral("   "); }, "Debe indicar el texto de la remesa", 2, "TEXTO", ""},
        {[](auto &t) { t.inicio = QDate(2025, 1, 1); t.fin = QDate(2025, 1, 31); },
         "No existen liquidaciones cerradas con estos criterios", 2, "FECHAINICIO", "no closed settlement in January"},
        {[](auto &t) { t.inicio = QDate(2024, 12, 31); t.fin = QDate(2024, 12, 1); },
         "No existen liquidaciones cerradas con estos criterios", 2, "FECHAINICIO", "the start after the end"}};
    for (const auto &c : casos) {
        TNuevaTransferencia t = Valida();
        c.cambio(t);
        GuionMensajes guion({});
        const auto rechazo = CompruebaTransferencia(t);
        EXPECT_TRUE(guion.Mostrados().empty()) << c.porque;
        ASSERT_EQ(rechazo.has_value(), c.mensaje != nullptr) << c.porque;
        if (!rechazo)
            continue;
        EXPECT_EQ(rechazo->texto, QString::fromUtf8(c.mensaje)) << c.porque;
        EXPECT_EQ(rechazo->tipo, c.tipo) << c.porque;
        EXPECT_EQ(rechazo->campo, QString::fromLatin1(c.campo)) << c.porque;
    }
}

TEST_F(Transferencias, LaCuentaSeRellenaConCerosYUnIbanExtranjeroSeAvisa)
{
    TNuevaTransferencia t = Valida();
    {
        GuionMensajes guion({});
        EXPECT_FALSE(CompruebaTransferencia(t).has_value());
    }
    EXPECT_EQ(QStringList({t.iban, t.banco, t.sucursal, t.cuenta1, t.cuenta2, t.cuenta3}),
              (QStringList{"ES91", "2100", "0418", "4502", "0005", "1332"}));

    t = Valida();
    t.iban = QStringLiteral("PT50");
    t.banco = QStringLiteral("2");
    GuionMensajes guion({kOk});
    EXPECT_FALSE(CompruebaTransferencia(t).has_value()) << "accepted after the warning";
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    EXPECT_EQ(guion.Mostrados()[0].texto, QStringLiteral("IBAN no español , no se verificará dicha cuenta"));
    EXPECT_EQ(t.banco, QStringLiteral("0002"));

    // With no bank the groups are taken as they were typed.
    t = Valida();
    t.banco.clear();
    EXPECT_TRUE(CompruebaTransferencia(t).has_value());
    EXPECT_EQ(t.sucursal, QStringLiteral("418"));
}

} // namespace
