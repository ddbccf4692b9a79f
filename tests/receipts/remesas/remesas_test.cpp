// Generating a batch over the sample administration: which units get a receipt, what the database
// writes in each, the readings and concepts it consumes, and that a batch is written whole or not
// at all, even when the process dies in the middle.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <thread>

#include <QCoreApplication>
#include <QProcess>

#include "core/base/moduloDatos.h"
#include "db/db.h"
#include "receipts/remesas/remesas.h"
#include "support/entorno_prueba.h"

namespace {

// The sample administration: building 12 has unit 101 let to payer 2 and 102 with no payer;
// building 1234 has 103 (no payment method) and 201-205, 301-304, all with method 2. Unit 202's
// payer (9) is not its first tenant (8); premises 301 bear VAT and withholding; 302 has arrears
// billed once. Building 1234's consumption 5 is active.
const std::vector<int> todas = {12, 1234};

class Remesas : public ::testing::Test
{
protected:
    EntornoPrueba entorno;

    int NuevoCodigo() { return entorno.Entero(QStringLiteral("SELECT CODIGO FROM ALQ_CODREMESAS")); }

    TNuevaRemesa Remesa(QDate emision = QDate(2025, 3, 1))
    {
        return {NuevoCodigo(), QStringLiteral("recibos de prueba"), emision, emision.addDays(4)};
    }

    int Genera(const TNuevaRemesa &remesa, std::vector<int> fincas = todas, int formaPago = 0,
               const std::function<void(int, int)> &progreso = {})
    {
        return GeneraRemesa(dm->datos, dm->transacion, remesa, {std::move(fincas), formaPago}, progreso);
    }

    QStringList Columna(const QString &sql)
    {
        db::Dataset q(dm->datos, dm->transacion);
        q.SetSQL(sql);
        q.Open();
        QStringList valores;
        for (; !q.Eof(); q.Next())
            valores << q.Fields(0).AsString().trimmed();
        return valores;
    }

    QString Uno(const QString &sql)
    {
        const QStringList v = Columna(sql);
        return v.isEmpty() ? QString() : v.front();
    }
};

TEST(TextosRemesa, TrimestreInmuebleYProgreso)
{
    const struct { int mes; int trimestre; } trimestres[] = {{1, 1}, {3, 1}, {4, 2}, {6, 2}, {7, 3}, {9, 3},
                                                             {10, 4}, {11, 4}, {12, 4}, {0, 4}, {13, 4}};
    for (const auto &c : trimestres)
        EXPECT_EQ(TrimestreDeMes(c.mes), c.trimestre) << c.mes;

    const struct { const char *partes[5]; const char *esperado; } inmuebles[] = {
        {{"CL", "MAYOR", "12", "2", "B"}, "CL MAYOR 12 2 B"},
        {{" CL ", " MAYOR  ", "12", "", "B"}, "CL MAYOR 12  B"},     // an empty part keeps its blank
        {{"", "", "", "", ""}, "    "}};
    for (const auto &c : inmuebles)
        EXPECT_EQ(TextoInmueble(c.partes[0], c.partes[1], c.partes[2], c.partes[3], c.partes[4]),
                  QString::fromUtf8(c.esperado));
    EXPECT_EQ(TextoProgreso(3, 11), QStringLiteral("Procesados: 3 de 11"));
}

TEST_F(Remesas, UnReciboPorInmuebleAlquiladoDeLasFincasYFormaDePagoElegidas)
{
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_INMUEBLES SET COD_PREFERENCIA_PAGO = 3 WHERE CODIGO = 103"));
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_INMUEBLES SET VACIO = 'S' WHERE CODIGO = 304"));
    const struct { std::vector<int> fincas; int forma; QStringList inmuebles; const char *porque; } casos[] = {
        {todas, 0, {"101", "103", "201", "202", "203", "204", "205", "301", "302", "303"},
         "owner 1's building first; 102 has no payer, 304 is empty"},
        {{1234}, 3, {"103"}, "only that payment method"},
        {{12}, 3, {}, "none: the batch stays, empty"},
        {{120}, 0, {}, "a building with no units"},
        {{1234, 1234}, 2, {"201", "202", "203", "204", "205", "301", "302", "303"}, "a building listed twice"}};
    for (const auto &c : casos) {
        const TNuevaRemesa remesa = Remesa();
        EXPECT_EQ(Genera(remesa, c.fincas, c.forma), c.inmuebles.size()) << c.porque;
        // Ordered by owner, building and unit, as the codes were given.
        EXPECT_EQ(Columna(QStringLiteral("SELECT CODINMUEBLE FROM ALQ_VOLUNTA WHERE CODREMESAS = %1 ORDER BY CODRECAUDACION")
                              .arg(remesa.codremesas)),
                  c.inmuebles)
            << c.porque;
        EXPECT_EQ(Uno(QStringLiteral("SELECT TEXTOREMESA || '|' || NUMERORECIBOS FROM ALQ_REMESAS WHERE CODREMESAS = %1")
                          .arg(remesa.codremesas)),
                  QStringLiteral("RECIBOS DE PRUEBA|%1").arg(c.inmuebles.size()))
            << c.porque;
    }
}

TEST_F(Remesas, ElReciboLlevaPagadorDireccionFechasYReferencia)
{
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_INMUEBLES SET TITULAR = 'TITULAR 202', REFDOMICI = 'M202', DCREFDOMI = '7',"
                                   " DIRSIGLA = 'PZ' WHERE CODIGO = 202"));
    const TNuevaRemesa remesa = Remesa(QDate(2025, 11, 3));
    Genera(remesa, {1234});
    db::Dataset r(dm->datos, dm->transacion);
    r.SetSQL(QStringLiteral("SELECT * FROM ALQ_VOLUNTA WHERE CODREMESAS = :R AND CODINMUEBLE = 202"));
    r.ParamByName(QStringLiteral("R")) = remesa.codremesas;
    r.Open();
    ASSERT_FALSE(r.IsEmpty());
    auto texto = [&r](const char *c) { return r.FieldByName(QLatin1String(c)).AsString().trimmed(); };
    // CODINQUILINO holds the payer and CODPAGADOR the first tenant; name and account are the payer's.
    EXPECT_EQ(texto("CODINQUILINO"), QStringLiteral("9"));
    EXPECT_EQ(texto("CODPAGADOR"), QStringLiteral("8"));
    EXPECT_EQ(texto("APEYNOM"), QStringLiteral("FERRER BLASCO, JOSÉ"));
    EXPECT_EQ(texto("BANCO"), QStringLiteral("2100"));
    EXPECT_EQ(texto("INMUEBLE"), QStringLiteral("PZ DE ESPAÑA 1 3 B"));
    EXPECT_EQ(texto("PAIS"), QStringLiteral("España"));
    EXPECT_EQ(texto("TITULAR") + texto("REFDOMICI") + texto("DCREFDOMI"), QStringLiteral("TITULAR 202M2027"));
    EXPECT_EQ(texto("MESEMISION") + u'/' + texto("ANOEMISION") + u'/' + texto("TRIMESTRE"), QStringLiteral("11/2025/4"));
    EXPECT_EQ(r.FieldByName(QStringLiteral("FECHACARGO")).AsDateTime().date(), QDate(2025, 11, 7));
    EXPECT_EQ(texto("CODPROPIETARIO") + u'/' + texto("CODFINCA") + u'/' + texto("CODSERIE"), QStringLiteral("3/1234/1"));
    EXPECT_EQ(texto("PROPIETARIO"), QStringLiteral("Inversiones Ribera, S.L."));
    // The placeholders are replaced: a reference of its own, with MOD 97-10 check digits.
    const QString referencia = texto("REFRECIBO");
    ASSERT_EQ(referencia.size(), 10);
    EXPECT_NE(referencia, QStringLiteral("0000000000"));
    EXPECT_EQ((referencia.toLongLong() * 100 + texto("DCREFRECI").toInt()) % 97, 1) << referencia.toStdString();
    EXPECT_EQ(r.FieldByName(QStringLiteral("AEUROIMPORTE")).AsFloat(), 0.0);
    // The unit remembers its last receipt.
    EXPECT_EQ(Uno(QStringLiteral("SELECT ULTIMA_REFRECIBO FROM ALQ_INMUEBLES WHERE CODIGO = 202")), referencia);
    // References never repeat within the batch nor with the sample receipts.
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT REFRECIBO) FROM ALQ_VOLUNTA")), 0);
}

TEST_F(Remesas, ImportesDeLasLineasYTotalesRedondeadosUnaVez)
{
    // 301: rent 1500 at 21 % VAT and 19 % withholding (rounded to whole euros), community 120 and
    // rubbish 18.40 at 21 %; a base of 33.33 at 21 % is worked in cents: VAT 7.00.
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_CONCEPTOS SET EUROIMPORTE = 33.33 WHERE CODINMUEBLE = 301 AND CODIGO = 3"));
    entorno.Ejecuta(QStringLiteral("UPDATE CONSUMO SET ACTIVA = 'N'"));
    // 303's rent of 1275.50 rounded to whole euros; 304's of 2.675 is held as 2.67499999...
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_CONCEPTOS SET REDONDEAR = 'S' WHERE CODINMUEBLE = 303 AND CODIGO = 1"));
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_CONCEPTOS SET EUROIMPORTE = 2.675 WHERE CODINMUEBLE = 304 AND CODIGO = 1"));
    const TNuevaRemesa remesa = Remesa();
    Genera(remesa, {1234});
    EXPECT_EQ(Columna(QStringLiteral("SELECT V.CODINMUEBLE || '|' || CAST(L.EUROBASE * 100 AS INTEGER) || '|' ||"
                                     " CAST(L.EUROIMPORTE * 100 AS INTEGER) FROM ALQ_ATRIVAR_R L"
                                     " JOIN ALQ_VOLUNTA V ON V.CODRECAUDACION = L.CODRECAUDACION"
                                     " WHERE V.CODREMESAS = %1 AND V.CODINMUEBLE IN (303, 304) AND L.CODCONCEPTO = 1"
                                     " ORDER BY 1").arg(remesa.codremesas)),
              (QStringList{"303|127550|127600", "304|268|268"}));
    // Every receipt bills the quota the units window shows (302's arrears, billed now, are no
    // longer in it).
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_VOLUNTA V, CALCULACUOTA(V.CODINMUEBLE, 1) C"
                                            " WHERE V.CODREMESAS = %1 AND V.CODINMUEBLE <> 302 AND ("
                                            " CAST(V.EUROIMPORTE * 100 AS INTEGER) <> CAST(C.IMPORTE_RECIBO * 100 AS INTEGER) OR"
                                            " CAST(V.EUROPRINCIPAL * 100 AS INTEGER) <> CAST(C.IMPORTE_PRINCIPAL * 100 AS INTEGER) OR"
                                            " CAST(V.EUROIVA * 100 AS INTEGER) <> CAST(C.IMPORTE_IVA * 100 AS INTEGER) OR"
                                            " CAST(V.EUROIRPF * 100 AS INTEGER) <> CAST(C.IMPORTE_IRPF * 100 AS INTEGER))")
                                 .arg(remesa.codremesas)),
              0);
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_VOLUNTA WHERE CODREMESAS = %1").arg(remesa.codremesas)), 9);
    const QString recibo = QStringLiteral("(SELECT CODRECAUDACION FROM ALQ_VOLUNTA WHERE CODREMESAS = %1 AND CODINMUEBLE = 301)")
                               .arg(remesa.codremesas);
    EXPECT_EQ(Columna(QStringLiteral("SELECT DESCONCEPTO || '|' || CAST(EUROBASE * 100 AS INTEGER) || '|' ||"
                                     " CAST(EUROIVA * 100 AS INTEGER) || '|' || CAST(EURORETENCION * 100 AS INTEGER) || '|' ||"
                                     " CAST(EUROIMPORTE * 100 AS INTEGER) || '|' || LIQUIDABLE FROM ALQ_ATRIVAR_R"
                                     " WHERE CODRECAUDACION = %1 AND LECTURAS IS NULL ORDER BY CODTRIVAR_R").arg(recibo)),
              (QStringList{"RENTA|150000|31500|28500|153000|N", "COMUNIDAD|12000|2520|0|14520|S", "BASURAS|3333|700|0|4033|N"}));
    // Every receipt is the exact sum of its lines.
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_VOLUNTA V WHERE V.CODREMESAS = %1 AND ("
                                            " CAST(V.EUROIMPORTE * 100 AS INTEGER) <> (SELECT CAST(SUM(L.EUROIMPORTE) * 100 AS INTEGER)"
                                            "  FROM ALQ_ATRIVAR_R L WHERE L.CODRECAUDACION = V.CODRECAUDACION) OR"
                                            " CAST(V.EUROPRINCIPAL * 100 AS INTEGER) <> (SELECT CAST(SUM(L.EUROBASE) * 100 AS INTEGER)"
                                            "  FROM ALQ_ATRIVAR_R L WHERE L.CODRECAUDACION = V.CODRECAUDACION))")
                                 .arg(remesa.codremesas)),
              0);
    EXPECT_EQ(Uno(QStringLiteral("SELECT CAST(EUROPRINCIPAL * 100 AS INTEGER) || '|' || CAST(EUROIVA * 100 AS INTEGER) || '|' ||"
                                 " CAST(EUROIRPF * 100 AS INTEGER) FROM ALQ_VOLUNTA WHERE CODRECAUDACION = %1").arg(recibo)),
              QStringLiteral("165333|34720|28500"));
    EXPECT_EQ(Uno(QStringLiteral("SELECT CAST((SELECT SUM(EUROIMPORTE) FROM ALQ_VOLUNTA WHERE CODREMESAS = %1) * 100 AS INTEGER)"
                                 " - CAST(EUROTOTAL * 100 AS INTEGER) FROM ALQ_REMESAS WHERE CODREMESAS = %1")
                      .arg(remesa.codremesas)),
              QStringLiteral("0"));
}

TEST_F(Remesas, NumeroDeFacturaSegunImpuestosOConfiguracion)
{
    // VeriFactu, which numbers every receipt of building 1234's owner when he uses it, stays off here,
    // so that the taxes and the configuration decide (PropietarioConVerifactu has the rest).
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_PROPIETARIOS SET VERIFACTU_ENTORNO = 'No activado' WHERE CODIGO = 3"));
    const struct { const char *facturaPisos; QStringList numerados; } casos[] = {
        {"N", {"301"}},     // the only unit whose concepts bear VAT or withholding
        {"S", {"201", "202", "203", "204", "205", "301", "302", "303", "304"}}};
    for (const auto &c : casos) {
        entorno.Ejecuta(QStringLiteral("UPDATE CONFIGURACION SET FACTURA_PISOS = '%1'").arg(QLatin1String(c.facturaPisos)));
        const TNuevaRemesa remesa = Remesa();
        Genera(remesa, {1234});
        EXPECT_EQ(Columna(QStringLiteral("SELECT CODINMUEBLE FROM ALQ_VOLUNTA WHERE CODREMESAS = %1 AND ULTFACTURA IS NOT NULL"
                                         " ORDER BY CODRECAUDACION").arg(remesa.codremesas)),
                  c.numerados)
            << c.facturaPisos;
    }
    // One counter per issuer, series and year: 1 from the first batch, then 2 to 10.
    EXPECT_EQ(Columna(QStringLiteral("SELECT ULTFACTURA FROM ALQ_VOLUNTA WHERE CODFINCA = 1234 AND ULTFACTURA IS NOT NULL"
                                     " ORDER BY ULTFACTURA")),
              (QStringList{"0000000001", "0000000002", "0000000003", "0000000004", "0000000005", "0000000006",
                           "0000000007", "0000000008", "0000000009", "0000000010"}));
}

// Each receipt of an owner who uses VeriFactu is registered under a number of its own, so each gets
// one from his series whatever its taxes, in both forms of a batch; a plain receipt of an owner who
// does not use it stays unnumbered.
TEST_F(Remesas, PropietarioConVerifactuNumeraCadaRecibo)
{
    const QStringList de1234 = {"201", "202", "203", "204", "205", "301", "302", "303", "304"};
    const struct { const char *entorno; QStringList numerados; const char *porque; } casos[] = {
        {"Activado modalidad Verifactu", de1234, "owner 3 with the sample's settings"},
        {"ACTIVADO MODALIDAD VERIFACTU", de1234, "in any letter case"},
        {"No activado", {"301"}, "off: only the premises with VAT"},
        {"", {"301"}, "never set"},
    };
    entorno.Ejecuta(QStringLiteral("UPDATE CONFIGURACION SET FACTURA_PISOS = 'N'"));
    for (bool porTramos : {true, false}) {
        for (const auto &c : casos) {
            SCOPED_TRACE(std::string(c.porque) + (porTramos ? ", by ranges" : ", receipt by receipt"));
            entorno.Ejecuta(QStringLiteral("UPDATE ALQ_PROPIETARIOS SET VERIFACTU_ENTORNO = '%1' WHERE CODIGO = 3")
                                .arg(QLatin1String(c.entorno)));
            const TNuevaRemesa remesa = Remesa();
            if (porTramos)
                Genera(remesa);
            else
                GeneraRemesaReciboARecibo(dm->datos, dm->transacion, remesa, {todas, 0});
            EXPECT_EQ(Columna(QStringLiteral("SELECT CODINMUEBLE FROM ALQ_VOLUNTA WHERE CODREMESAS = %1 AND ULTFACTURA IS NOT NULL"
                                             " ORDER BY CODRECAUDACION").arg(remesa.codremesas)),
                      c.numerados);
            EXPECT_EQ(Uno(QStringLiteral("SELECT COUNT(*) FROM ALQ_VOLUNTA WHERE CODREMESAS = %1 AND CODINMUEBLE = 101"
                                         " AND ULTFACTURA IS NULL").arg(remesa.codremesas)),
                      QStringLiteral("1"))
                << "owner 1 does not use VeriFactu";
        }
    }
    EXPECT_EQ(Uno(QStringLiteral("SELECT COUNT(*) FROM (SELECT ULTFACTURA FROM ALQ_VOLUNTA WHERE CODFINCA = 1234 AND"
                                 " ULTFACTURA IS NOT NULL GROUP BY ULTFACTURA HAVING COUNT(*) > 1)")),
              QStringLiteral("0"))
        << "no number given twice";
}

TEST_F(Remesas, ConceptoQueSePoneACeroYConceptosSinImporte)
{
    const QString atrasos = QStringLiteral("SELECT COUNT(*) FROM ALQ_ATRIVAR_R L JOIN ALQ_VOLUNTA V ON V.CODRECAUDACION = L.CODRECAUDACION"
                                           " WHERE V.CODREMESAS = %1 AND L.CODCONCEPTO = 4");
    const TNuevaRemesa primera = Remesa();
    Genera(primera, {1234});
    EXPECT_EQ(entorno.Entero(atrasos.arg(primera.codremesas)), 1);
    // Billed once: the concept is 0 and the unit's quota no longer counts it.
    EXPECT_EQ(Uno(QStringLiteral("SELECT CAST(EUROIMPORTE * 100 AS INTEGER) FROM ALQ_CONCEPTOS WHERE CODINMUEBLE = 302 AND CODCONCEPTO = 4")),
              QStringLiteral("0"));
    EXPECT_EQ(Uno(QStringLiteral("SELECT CAST(IMPORTE_RECIBO * 100 AS INTEGER) FROM ALQ_INMUEBLES WHERE CODIGO = 302")),
              QStringLiteral("135000"));
    const struct { const char *ceros; int lineas; } casos[] = {{"N", 0}, {"S", 1}};
    for (const auto &c : casos) {
        entorno.Ejecuta(QStringLiteral("UPDATE CONFIGURACION SET CONCEPTOSCERO = '%1'").arg(QLatin1String(c.ceros)));
        const TNuevaRemesa siguiente = Remesa(QDate(2025, 4, 1));
        Genera(siguiente, {1234});
        EXPECT_EQ(entorno.Entero(atrasos.arg(siguiente.codremesas)), c.lineas) << c.ceros;
    }
    // An ordinary concept is never set to 0.
    EXPECT_EQ(Uno(QStringLiteral("SELECT CAST(EUROIMPORTE * 100 AS INTEGER) FROM ALQ_CONCEPTOS WHERE CODINMUEBLE = 302 AND CODCONCEPTO = 1")),
              QStringLiteral("135000"));
}

TEST_F(Remesas, LecturasActivasFacturadasYDesenganchadas)
{
    // 201 read 12.5 -> 25: 10 at 0.80 and 2.5 at 1.25 (3.13) plus 2 for passing 10, and 3 fixed;
    // 205 has a manual amount, which is billed instead of the tariff.
    entorno.Ejecuta(QStringLiteral("UPDATE CONSUMO_LECTURAS SET IMPORTE = 20 WHERE CODCONSUMO = 5 AND CODINMUEBLE = 205"));
    const struct { const char *desenganchar; std::vector<int> fincas; QStringList activas; } casos[] = {
        {"N", {1234}, {"1", "2", "3", "5"}},
        {"S", {1234}, {"1", "2", "3"}}};     // only the batch's buildings are unhooked
    for (const auto &c : casos) {
        entorno.Ejecuta(QStringLiteral("UPDATE CONSUMO SET ACTIVA = 'S' WHERE CODIGO = 5"));
        entorno.Ejecuta(QStringLiteral("UPDATE CONFIGURACION SET DESENGANCHAR_LECTURAS = '%1'").arg(QLatin1String(c.desenganchar)));
        const TNuevaRemesa remesa = Remesa();
        Genera(remesa, c.fincas);
        EXPECT_EQ(Columna(QStringLiteral("SELECT L.DESCONCEPTO || '|' || CAST(L.EUROIMPORTE * 100 AS INTEGER) || '|' || L.LECTURAS"
                                         " FROM ALQ_ATRIVAR_R L JOIN ALQ_VOLUNTA V ON V.CODRECAUDACION = L.CODRECAUDACION"
                                         " WHERE V.CODREMESAS = %1 AND V.CODINMUEBLE IN (201, 205) AND L.LECTURAS IS NOT NULL"
                                         " ORDER BY V.CODINMUEBLE").arg(remesa.codremesas)),
                  (QStringList{"AGUA|1613|L.ANT:12,5 L.ACT:25 CONSUMO:12,5", "AGUA|2000|L.ANT:31 L.ACT:51 CONSUMO:20"}))
            << c.desenganchar;
        EXPECT_EQ(Columna(QStringLiteral("SELECT CODIGO FROM CONSUMO WHERE ACTIVA = 'S' ORDER BY CODIGO")), c.activas)
            << c.desenganchar;
    }
}

// What a batch that did not finish must not leave: its row, receipts, lines, the concepts it set
// to 0, the readings it unhooked, the units' last-receipt data.
class RemesaSinRastro : public Remesas
{
protected:
    void SetUp() override { entorno.Ejecuta(QStringLiteral("UPDATE CONFIGURACION SET DESENGANCHAR_LECTURAS = 'S'")); }

    void EsperaSinRastro(int codremesas)
    {
        EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_REMESAS WHERE CODREMESAS = %1").arg(codremesas)), 0);
        EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_VOLUNTA WHERE CODREMESAS = %1").arg(codremesas)), 0);
        EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_VOLUNTA")), 2) << "the sample receipts only";
        EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_ATRIVAR_R L WHERE NOT EXISTS"
                                                " (SELECT 1 FROM ALQ_VOLUNTA V WHERE V.CODRECAUDACION = L.CODRECAUDACION)")), 0);
        EXPECT_EQ(Uno(QStringLiteral("SELECT CAST(EUROIMPORTE * 100 AS INTEGER) FROM ALQ_CONCEPTOS WHERE CODINMUEBLE = 302 AND CODCONCEPTO = 4")),
                  QStringLiteral("21075"));
        EXPECT_EQ(Uno(QStringLiteral("SELECT ACTIVA FROM CONSUMO WHERE CODIGO = 5")), QStringLiteral("S"));
        EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_INMUEBLES WHERE ULTIMA_REFRECIBO IS NOT NULL")), 0);
    }
};

TEST_F(RemesaSinRastro, UnErrorEnMedioDeshaceLaRemesaEntera)
{
    struct Parada {};
    const struct { const char *prepara; const char *quita; int paraEn; const char *porque; } casos[] = {
        {"CREATE TRIGGER PRUEBA_FALLO FOR ALQ_VOLUNTA BEFORE INSERT AS BEGIN"
         " IF (NEW.CODINMUEBLE = 301) THEN EXCEPTION PRUEBA_FALLO; END",
         "DROP TRIGGER PRUEBA_FALLO", 0, "the engine refuses the seventh receipt"},
        {"CREATE TRIGGER PRUEBA_FALLO FOR ALQ_REMESAS BEFORE UPDATE AS BEGIN EXCEPTION PRUEBA_FALLO; END",
         "DROP TRIGGER PRUEBA_FALLO", 0, "the batch's totals, brought up to date as its receipts are written"},
        {nullptr, nullptr, 5, "the caller stops after the fifth receipt"}};
    entorno.Ejecuta(QStringLiteral("CREATE EXCEPTION PRUEBA_FALLO 'fallo de prueba'"));
    const QString antes = Uno(QStringLiteral("SELECT TEXTOREMESA FROM ALQ_REMESAS WHERE CODREMESAS = 1"));
    for (const auto &c : casos) {
        if (c.prepara)
            entorno.Ejecuta(QString::fromUtf8(c.prepara));
        const TNuevaRemesa remesa = Remesa();
        const auto para = [&c](int hechos, int) {
            if (hechos == c.paraEn)
                throw Parada{};
        };
        try {
            Genera(remesa, todas, 0, para);
            ADD_FAILURE() << c.porque << ": the failure must reach the caller";
        } catch (const db::Error &e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("fallo de prueba"))) << c.porque;
            EXPECT_TRUE(MensajeErrorRemesa(e).startsWith(QStringLiteral("No se ha generado ningún recibo"))) << c.porque;
        } catch (const Parada &) {
            EXPECT_EQ(c.paraEn, 5) << c.porque;
        }
        SCOPED_TRACE(c.porque);
        EsperaSinRastro(remesa.codremesas);
        if (c.quita)
            entorno.Ejecuta(QString::fromUtf8(c.quita));
    }
    // The shared transaction goes on: earlier work is still there and the next batch is whole.
    EXPECT_EQ(Uno(QStringLiteral("SELECT TEXTOREMESA FROM ALQ_REMESAS WHERE CODREMESAS = 1")), antes);
    EXPECT_EQ(Genera(Remesa()), 10);
}

// The half of the test below that runs in a child process: it generates a batch on the database
// it is given and stops for good after the third receipt, waiting to be killed.
TEST(RemesaHija, GeneraHastaQueLaMatan)
{
    const QString ubicacion = qEnvironmentVariable("QUORVANTE_REMESA_HIJA");
    if (ubicacion.isEmpty())
        GTEST_SKIP() << "run by RemesaSinRastro.UnProcesoMuertoNoDejaMediaRemesa";
    db::Database base;
    base.SetDatabaseName(ubicacion);
    base.Open();
    db::Transaction transaccion;
    transaccion.AddDatabase(base);
    transaccion.StartTransaction();
    const TNuevaRemesa remesa{qEnvironmentVariable("QUORVANTE_REMESA_CODIGO").toInt(), QStringLiteral("A MEDIAS"),
                              QDate(2025, 3, 1), QDate(2025, 3, 5)};
    GeneraRemesa(base, transaccion, remesa, {todas, 0}, [](int hechos, int) {
        if (hechos == 3) {
            std::fputs("A MEDIAS\n", stdout);
            std::fflush(stdout);
            for (;;)
                std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    });
}

TEST_F(RemesaSinRastro, UnProcesoMuertoNoDejaMediaRemesa)
{
    const int codigo = NuevoCodigo();
    QProcess hija;
    QProcessEnvironment entornoHija = QProcessEnvironment::systemEnvironment();
    entornoHija.insert(QStringLiteral("QUORVANTE_REMESA_HIJA"), entorno.Ubicacion() + QStringLiteral("/DATOS/datvsp33.IB"));
    entornoHija.insert(QStringLiteral("QUORVANTE_REMESA_CODIGO"), QString::number(codigo));
    hija.setProcessEnvironment(entornoHija);
    hija.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=RemesaHija.GeneraHastaQueLaMatan")});
    ASSERT_TRUE(hija.waitForStarted(10000));
    QByteArray salida;
    while (!salida.contains("A MEDIAS") && hija.waitForReadyRead(60000))
        salida += hija.readAllStandardOutput();
    ASSERT_TRUE(salida.contains("A MEDIAS")) << salida.toStdString() << hija.readAllStandardError().toStdString();
    // Three receipts written and not committed: the engine sees them in the child's transaction.
    ::kill(pid_t(hija.processId()), SIGKILL);
    ASSERT_TRUE(hija.waitForFinished(10000));
    EXPECT_EQ(hija.exitStatus(), QProcess::CrashExit);
    dm->transacion.CommitRetaining();
    EsperaSinRastro(codigo);
    // The dead process holds no lock: the same units are billed at once by the next batch.
    EXPECT_EQ(Genera(Remesa()), 10);
}

} // namespace
