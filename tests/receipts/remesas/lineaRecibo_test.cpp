// A receipt line in cents, worked out in the database: LINEA_RECIBO and the schema's one rounding
// (REDONDEA_UNIDADES) against the program's rounding over tables of amounts, and every line a batch
// writes against LINEA_RECIBO.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "core/base/moduloDatos.h"
#include "core/comun/importes.h"
#include "db/db.h"
#include "platform/sys/casos_redondeo.h"
#include "receipts/remesas/remesas.h"
#include "support/entorno_prueba.h"
#include "sys/rounding.h"

namespace {

// Works out receipt lines twice, once by SQL in the database and once by the program's own
// rounding helpers, and requires the same whole cents from both. The fixture's query function and
// the C++ function each fill the same four-figure struct, so one comparison covers base, VAT,
// withholding and line total. Fixed cases pin the results by hand, a sweep then compares both
// sides, and further tests check the bare rounding routine and a partial collection. The last test
// stores the same amounts as concepts, generates a batch and compares its written lines with what
// the routine returns for those concepts.
struct Centimos4
{
    // Cents as whole numbers, so equality needs no tolerance. 64 bits are needed: one case reaches
    // 12592592492, beyond a 32-bit integer. irpf keeps the sign of the base and is subtracted when
    // the line is formed.
    qint64 base = 0, iva = 0, irpf = 0, linea = 0;
    bool operator==(const Centimos4 &) const = default;
};

// GoogleTest prints the struct through this operator when a comparison fails; it has to live in
// the struct's own namespace to be found.
std::ostream &operator<<(std::ostream &os, const Centimos4 &c)
{
    return os << c.base << '/' << c.iva << '/' << c.irpf << '/' << c.linea;
}

// Amounts held a hair below or above their decimal value, halves of a cent, negatives and amounts
// far beyond any rent.
const double kImportes[] = {2.135, 0.005, 1.005, 2.675, -2.135, -0.005, 0.125, -0.125, 8.345, 0.285,
                            999.995, 1275.5, -10.5, 123456789.125, 9999999.995, -9999999.995};
// Percentages, not fractions: they are divided by 100 where they are applied.
const double kPorcentajes[] = {0, 21, 10, 4, 15, 19, 7};

class LineaRecibo : public ::testing::Test
{
protected:
    EntornoPrueba entorno;

    // Takes the amount in euros and the rates as percentages, and returns cents. The whole-euro
    // flag travels to the routine as 'S' or 'N'.
    Centimos4 DelMotor(double importe, double iva, double irpf, bool redondear)
    {
        // The query is built on the first call and kept for the rest of the test, as the sweep
        // calls this function well over a thousand times.
        if (!linea) {
            linea = std::make_unique<db::Dataset>(dm->datos, dm->transacion);
            linea->SetSQL(QStringLiteral("SELECT BASE, IVA, IRPF, LINEA FROM LINEA_RECIBO (:IMPORTE, :IVA, :IRPF, :REDONDEAR)"));
        }
        db::Dataset &q = *linea;
        // Closed before the new values are set, so that Open runs the routine again rather than
        // leaving the previous row in place.
        q.Close();
        q.ParamByName(QStringLiteral("IMPORTE")) = importe;
        q.ParamByName(QStringLiteral("IVA")) = iva;
        q.ParamByName(QStringLiteral("IRPF")) = irpf;
        q.ParamByName(QStringLiteral("REDONDEAR")) = redondear ? QStringLiteral("S") : QStringLiteral("N");
        q.Open();
        // Columns are read by position, so the order in the SELECT must stay that of the struct's
        // fields. The cast to qint64 truncates, which is exact only because the routine returns
        // whole cents; a double holds those exactly up to 2^53.
        return {qint64(q.Fields(0).AsFloat()), qint64(q.Fields(1).AsFloat()), qint64(q.Fields(2).AsFloat()),
                qint64(q.Fields(3).AsFloat())};
    }

private:
    // Declared after entorno, so it is destroyed before it and the query goes while the
    // environment still stands.
    std::unique_ptr<db::Dataset> linea;
};

// The line as the program's rounding helper works it: each part rounded once, halves away from zero.
Centimos4 DelPrograma(double importe, double iva, double irpf, bool redondear)
{
    Centimos4 c;
    // The base is fixed in cents first, and both taxes are worked from that rounded figure, not
    // from the raw amount. 2.135 gives 214, and 21 % of 214 is 44.94, hence 45.
    c.base = qint64(sys::RoundedUnits(importe, 2));
    // The product of whole cents and a whole rate is exact, so a half appears only on dividing: 25
    // cents at 10 % is 2.5 and goes to 3.
    c.iva = qint64(sys::RoundWhole(static_cast<long double>(c.base) * iva / 100.0L));
    c.irpf = qint64(sys::RoundWhole(static_cast<long double>(c.base) * irpf / 100.0L));
    c.linea = c.base + c.iva - c.irpf;
    // Whole euros touch the line alone, so base + iva - irpf need not equal it afterwards. With
    // 214 + 32 - 15 = 231 cents, 2.31 rounds to 2 and the line becomes 200.
    if (redondear)
        c.linea = qint64(sys::RoundWhole(static_cast<long double>(c.linea) / 100.0L)) * 100;
    return c;
}

TEST_F(LineaRecibo, CentimosDeCadaParteRedondeadosComoEnElPrograma)
{
    // Expected values are in the order base, VAT, withholding, line. For -2.135 at 21 and 19: the
    // base is -214, VAT -44.94 goes to -45, withholding -40.66 to -41, and the line is -214 - 45 +
    // 41 = -218.
    const struct { double importe, iva, irpf; bool redondear; Centimos4 esperado; const char *porque; } casos[] = {
        {2.135, 21, 0, false, {214, 45, 0, 259}, "2.135 is held as 2.13499...: still 214 cents"},
        {0.005, 21, 0, false, {1, 0, 0, 1}, "half a cent goes up"},
        {1.005, 10, 0, false, {101, 10, 0, 111}, "1.005 held as 1.00499..."},
        {2.675, 4, 0, false, {268, 11, 0, 279}, "2.675 held as 2.67499..."},
        {-2.135, 21, 19, false, {-214, -45, -41, -218}, "negatives away from zero, each part"},
        {-0.005, 10, 0, false, {-1, 0, 0, -1}, "a negative half cent"},
        {0.25, 10, 0, false, {25, 3, 0, 28}, "a VAT of half a cent goes up"},
        {-0.25, 10, 0, false, {-25, -3, 0, -28}, "and down below zero"},
        {0.30, 15, 0, false, {30, 5, 0, 35}, "15 %"},
        {1.50, 7, 0, false, {150, 11, 0, 161}, "7 %"},
        {0.50, 0, 19, false, {50, 0, 10, 40}, "withholding of half a cent"},
        {8.345, 21, 15, false, {835, 175, 125, 885}, "8.345 held as 8.34500...1"},
        {100, 21, 19, false, {10000, 2100, 1900, 10200}, "VAT and withholding"},
        {33.33, 21, 0, false, {3333, 700, 0, 4033}, "a VAT of 6.9993 is 7.00"},
        {123456789.125, 21, 19, false, {12345678913, 2592592572, 2345678993, 12592592492}, "beyond 2^31 cents"},
        {9999999.995, 21, 0, false, {1000000000, 210000000, 0, 1210000000}, "the carry reaches the euros"},
        {-9999999.995, 10, 15, false, {-1000000000, -100000000, -150000000, -950000000}, "and below zero"},
        {1275.50, 0, 0, true, {127550, 0, 0, 127600}, "whole euros: the line only"},
        {-10.50, 0, 0, true, {-1050, 0, 0, -1100}, "whole euros below zero"},
        {82.64, 21, 0, true, {8264, 1735, 0, 10000}, "99.99 to whole euros; the parts stay"},
        {2.135, 15, 7, true, {214, 32, 15, 200}, "2.31 to whole euros"},
    };
    // Each side is held to the written figure, not just to the other, so an error common to both
    // would still show.
    for (const auto &c : casos) {
        EXPECT_EQ(DelMotor(c.importe, c.iva, c.irpf, c.redondear), c.esperado) << c.porque;
        EXPECT_EQ(DelPrograma(c.importe, c.iva, c.irpf, c.redondear), c.esperado) << c.porque;
    }
}

TEST_F(LineaRecibo, ElMotorYElProgramaCoincidenEnTodaLaTabla)
{
    // Every amount at every rate, as VAT and as withholding, with and without whole euros; then
    // every thousandth around the halves from -2.005 to 2.005 at 21 % and 19 %.
    for (const double importe : kImportes)
        for (const double iva : kPorcentajes)
            for (const double irpf : {0.0, 19.0, 15.0, 7.0})
                for (const bool redondear : {false, true})
                    EXPECT_EQ(DelMotor(importe, iva, irpf, redondear), DelPrograma(importe, iva, irpf, redondear))
                        << importe << " " << iva << " " << irpf << " " << redondear;
    // Steps of ten from -2005 land on thousandths ending in 5, so each of the 402 amounts is a
    // half cent: -2.005, -1.995 and so on to 2.005. Counting in integers and dividing each time
    // avoids the error that adding 0.01 repeatedly would build up.
    for (int milesimas = -2005; milesimas <= 2005; milesimas += 10)
        EXPECT_EQ(DelMotor(milesimas / 1000.0, 21, 19, false), DelPrograma(milesimas / 1000.0, 21, 19, false))
            << milesimas / 1000.0;
}

TEST_F(LineaRecibo, ElRedondeoDelEsquemaEsElDelPrograma)
{
    db::Dataset q(dm->datos, dm->transacion);
    // The cast fixes the parameter as a double, so the scaling is done in floating point inside
    // the engine before the rounding sees it.
    q.SetSQL(QStringLiteral("SELECT REDONDEA_UNIDADES(CAST(:X AS DOUBLE PRECISION) * :ESCALA) FROM RDB$DATABASE"));
    for (const auto &c : pruebas::kCasosRedondeo) {
        const double escala = std::pow(10.0, c.decimales);
        q.Close();
        q.ParamByName(QStringLiteral("X")) = c.valor;
        q.ParamByName(QStringLiteral("ESCALA")) = escala;
        q.Open();
        // The routine returns units of the last decimal kept, so the expected value is scaled too.
        // std::round only clears the noise of that product, since the expected value already has
        // its final decimals.
        EXPECT_EQ(q.Fields(0).AsFloat(), std::round(c.esperado * escala)) << c.texto;
    }
}

TEST_F(LineaRecibo, UnCobroYSuPendienteRedondeanComoElPrograma)
{
    // Receipt 9002 of the sample bills 60.00 without taxes; 2.135 is held as 2.13499...
    entorno.Ejecuta(QStringLiteral("EXECUTE PROCEDURE ALQ_DARCOBRO 9002, '2024-03-10', 2.135, 2024, '1T'"));
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(QStringLiteral("SELECT V.AEUROIMPORTE, V.AEUROPRINCIPAL, D.DEUROIMPORTE FROM ALQ_VOLUNTA V, ALQ_DAMEDATOS(V.CODRECAUDACION) D"
                            " WHERE V.CODRECAUDACION = 9002"));
    q.Open();
    EXPECT_EQ(Centimos(q.Fields(0).AsFloat()), 214) << "collected";
    EXPECT_EQ(Centimos(q.Fields(1).AsFloat()), 214) << "of it, base";
    // 6000 - 214 = 5786: the pending sum comes from the collected amount already rounded. Rounding
    // 60 - 2.135 = 57.865 by itself would give 5787.
    EXPECT_EQ(Centimos(q.Fields(2).AsFloat()), 5786) << "pending";
}

// Every line a batch writes, over the whole table, is LINEA_RECIBO's for its concept: the batch's
// loop works each line out by the routine's rule written out, from the amount and rates as they stand.
TEST_F(LineaRecibo, CadaLineaDeUnaRemesaEsLaDelMotor)
{
    // Adds rates to those of the sample, so that the cross product below meets more VAT and
    // withholding pairs.
    entorno.Ejecuta(QStringLiteral("INSERT INTO COMUN_IVA (CODIGO, PORCENTAJE) VALUES (101, 15)"));
    entorno.Ejecuta(QStringLiteral("INSERT INTO COMUN_IVA (CODIGO, PORCENTAJE) VALUES (102, 19)"));
    entorno.Ejecuta(QStringLiteral("INSERT INTO COMUN_IVA (CODIGO, PORCENTAJE) VALUES (103, 7)"));
    entorno.Ejecuta(QStringLiteral("INSERT INTO COMUN_IRPF (CODIGO, PORCENTAJE) VALUES (101, 7)"));
    entorno.Ejecuta(QStringLiteral("INSERT INTO COMUN_IRPF (CODIGO, PORCENTAJE) VALUES (102, 21)"));
    entorno.Ejecuta(QStringLiteral("UPDATE CONFIGURACION SET CONCEPTOSCERO = 'N'"));
    // Unit 201 gets one concept per amount, VAT rate, withholding rate and whole-euro flag.
    // A block with variables: run as it stands, its :names are not parameters.
    for (const double importe : kImportes)
        dm->datos.ExecuteImmediate(dm->transacion, QStringLiteral(
                            "EXECUTE BLOCK AS DECLARE I INTEGER; DECLARE R INTEGER; DECLARE N INTEGER; DECLARE S CHAR(1); BEGIN"
                            " SELECT COALESCE(MAX(CODIGO), 0) FROM ALQ_CONCEPTOS WHERE CODINMUEBLE = 201 INTO :N;"
                            " FOR SELECT CODIGO FROM COMUN_IVA INTO :I DO FOR SELECT CODIGO FROM COMUN_IRPF INTO :R DO"
                            " FOR SELECT 'N' FROM RDB$DATABASE UNION ALL SELECT 'S' FROM RDB$DATABASE INTO :S DO BEGIN"
                            "  N = N + 1;"
                            "  INSERT INTO ALQ_CONCEPTOS (CODIGO, CODINMUEBLE, CODCONCEPTO, DESCRIPCION, EUROIMPORTE,"
                            "   CODTIPOIVA, CODTIPOIRPF, REDONDEAR) VALUES (:N, 201, 1, 'CASO ' || :N, %1, :I, :R, :S);"
                            " END END")
                            .arg(QString::number(importe, 'g', 17)));
    // Commits the concepts yet keeps the transaction usable, as the batch and the queries below go
    // on with it.
    dm->transacion.CommitRetaining();
    const int conceptos = entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_CONCEPTOS WHERE CODINMUEBLE = 201"
                                                        " AND DESCRIPCION STARTING WITH 'CASO '"));
    // 16 amounts, two flags and each pair of rates. The rate tables are counted rather than
    // assumed, so rates added to the sample do not break the check.
    ASSERT_EQ(conceptos, int(std::size(kImportes)) * 2 * entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM COMUN_IVA"))
                             * entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM COMUN_IRPF")));

    const int codigo = entorno.Entero(QStringLiteral("SELECT CODIGO FROM ALQ_CODREMESAS"));
    ASSERT_GT(GeneraRemesa(dm->datos, dm->transacion, {codigo, QStringLiteral("tabla"), QDate(2025, 3, 1), QDate(2025, 3, 5)},
                           {{1234}, 0}),
              0);

    // Keyed by the concept's description, 'CASO ' and its number. The numbering continues from the
    // unit's highest code across the blocks, so no two cases share a key.
    std::map<std::string, Centimos4> esperadas;
    {
        db::Dataset q(dm->datos, dm->transacion);
        // LINEA_RECIBO takes its arguments from the tables to its left, so it is joined with LEFT
        // JOIN and ON 1 = 1, which makes the engine read those first and call it for each concept.
        q.SetSQL(QStringLiteral("SELECT C.DESCRIPCION, R.BASE, R.IVA, R.IRPF, R.LINEA FROM ALQ_CONCEPTOS C"
                                " LEFT JOIN COMUN_IVA I ON I.CODIGO = C.CODTIPOIVA LEFT JOIN COMUN_IRPF P ON P.CODIGO = C.CODTIPOIRPF"
                                " LEFT JOIN LINEA_RECIBO (C.EUROIMPORTE, I.PORCENTAJE, P.PORCENTAJE, C.REDONDEAR) R ON 1 = 1"
                                " WHERE C.CODINMUEBLE = 201 AND C.DESCRIPCION STARTING WITH 'CASO '"));
        for (q.Open(); !q.Eof(); q.Next())
            esperadas[q.Fields(0).AsString().trimmed().toStdString()] = {
                qint64(q.Fields(1).AsFloat()), qint64(q.Fields(2).AsFloat()), qint64(q.Fields(3).AsFloat()),
                qint64(q.Fields(4).AsFloat())};
    }
    // A repeated description would overwrite an entry and leave the map short.
    ASSERT_EQ(int(esperadas.size()), conceptos);

    db::Dataset q(dm->datos, dm->transacion);
    // The stored lines are in euros; they are scaled and rounded to whole cents to be compared
    // exactly with the routine's figures.
    q.SetSQL(QStringLiteral("SELECT L.DESCONCEPTO, REDONDEA_UNIDADES(L.EUROBASE * 100), REDONDEA_UNIDADES(L.EUROIVA * 100),"
                            " REDONDEA_UNIDADES(L.EURORETENCION * 100), REDONDEA_UNIDADES(L.EUROIMPORTE * 100)"
                            " FROM ALQ_ATRIVAR_R L JOIN ALQ_VOLUNTA V ON V.CODRECAUDACION = L.CODRECAUDACION"
                            " WHERE V.CODREMESAS = :CODREMESAS AND V.CODINMUEBLE = 201 AND L.DESCONCEPTO STARTING WITH 'CASO '"));
    q.ParamByName(QStringLiteral("CODREMESAS")) = codigo;
    int lineas = 0;
    for (q.Open(); !q.Eof(); q.Next(), ++lineas) {
        const std::string caso = q.Fields(0).AsString().trimmed().toStdString();
        // Checked before the lookup, because operator[] would insert a line of zeros for an
        // unknown description.
        ASSERT_EQ(esperadas.count(caso), 1u) << caso;
        EXPECT_EQ((Centimos4{qint64(q.Fields(1).AsFloat()), qint64(q.Fields(2).AsFloat()), qint64(q.Fields(3).AsFloat()),
                             qint64(q.Fields(4).AsFloat())}),
                  esperadas[caso])
            << caso;
    }
    // The loop alone would pass on an empty result, so the count is what shows that lines were
    // written.
    EXPECT_EQ(lineas, conceptos) << "no amount of the table rounds to nothing: a line each";
}

} // namespace
