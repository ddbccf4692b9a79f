// The receipt tables' own rules: keys and references never repeat, invoice numbers count per
// issuer, series and year, a batch's totals come from its receipts, and deletes cascade.

#include <gtest/gtest.h>

#include "core/base/moduloDatos.h"
#include "db/dataset.h"
#include "support/entorno_prueba.h"

namespace {

// Asks the database's stored procedures for codes, references, invoice numbers and batch totals,
// and checks what comes back. The tests seed rows through the fixture or plain SQL, call a
// procedure, and compare its answer with the rows already there or with an earlier answer. This
// helper turns each input into an integer, so it serves only numeric parameters; they must be set
// before ExecProc, and the output is read from the same object afterwards.
QString Salida(const QString &procedimiento, const QString &salida,
               std::initializer_list<std::pair<const char *, QVariant>> entradas = {})
{
    db::StoredProc sp(dm->datos, dm->transacion);
    sp.SetStoredProcName(procedimiento);
    for (const auto &[nombre, valor] : entradas)
        sp.ParamByName(QString::fromLatin1(nombre)) = valor.toInt();
    sp.ExecProc();
    return sp.ParamByName(salida).AsString();
}

class EsquemaRecibos : public ::testing::Test
{
protected:
    EntornoPrueba entorno;

    void Remesa(int codigo)
    {
        entorno.Ejecuta(QStringLiteral("INSERT INTO ALQ_REMESAS (CODREMESAS, TEXTOREMESA, FECHAEMISION, FECHACARGO) "
                                       "VALUES (%1, 'PRUEBA', '2025-01-01', '2025-01-05')").arg(codigo));
    }
    // Goes in after the batch it names. QString::arg writes the amount with a decimal point
    // whatever the locale, so it stays one value in the SQL.
    void Recibo(int codigo, int remesa, double importe)
    {
        entorno.Ejecuta(QStringLiteral("INSERT INTO ALQ_VOLUNTA (CODRECAUDACION, CODREMESAS, EUROIMPORTE) "
                                       "VALUES (%1, %2, %3)").arg(codigo).arg(remesa).arg(importe));
    }
};

TEST_F(EsquemaRecibos, CodesAreNewAndABatchCodeIsAboveEveryExistingOne)
{
    Remesa(500);
    EXPECT_GT(Salida("ALQ_CODREMESAS", "CODIGO").toInt(), 500);
    Recibo(1, 500, 0);
    Recibo(2, 500, 0);
    const int recibo = Salida("CODRECAUDACION", "CODIGO").toInt();
    EXPECT_GT(recibo, 2) << "codes loaded by hand are skipped";
    // The first code was never stored in a row, yet the next call must give another.
    EXPECT_NE(Salida("CODRECAUDACION", "CODIGO").toInt(), recibo);
}

TEST_F(EsquemaRecibos, ReferencesAreTenDigitsAndSkipOnesInUse)
{
    Remesa(901);
    entorno.Ejecuta(QStringLiteral("INSERT INTO ALQ_VOLUNTA (CODRECAUDACION, CODREMESAS, REFRECIBO) "
                                   "VALUES (1, 901, '0000000001')"));
    const QString primera = Salida("REFRECIBO", "REFRECIBO");
    EXPECT_EQ(primera.size(), 10);
    EXPECT_NE(primera, QStringLiteral("0000000001"));
    EXPECT_NE(Salida("REFRECIBO", "REFRECIBO"), primera);
}

TEST_F(EsquemaRecibos, InvoiceNumbersCountPerIssuerSeriesAndYear)
{
    // Units 101 and 102 are in building 12 (owner 1), unit 103 in building 1234 (owner 3).
    auto numero = [](int inmueble, int ano) {
        return Salida("DAMEFACTURA", "NUMFACTURA", {{"CODINMUEBLE", inmueble}, {"ANOCONTABLE", ano}});
    };
    // One series for the three units, so that only issuer and year can tell the counts apart.
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_INMUEBLES SET CODSERIE = 1 WHERE CODIGO IN (101, 102, 103)"));
    EXPECT_EQ(numero(101, 2025), QStringLiteral("0000000001"));
    EXPECT_EQ(numero(102, 2025), QStringLiteral("0000000002")) << "same owner and series";
    EXPECT_EQ(numero(103, 2025), QStringLiteral("0000000001")) << "another issuer";
    EXPECT_EQ(numero(101, 2026), QStringLiteral("0000000001")) << "another year";
    // Third call for owner 1 in 2025: the calls for unit 103 and for 2026 in between have not
    // moved its count.
    EXPECT_EQ(numero(101, 2025), QStringLiteral("0000000003"));
}

TEST_F(EsquemaRecibos, BatchTotalsComeFromItsReceiptsAndDeletesCascade)
{
    Remesa(7);
    Recibo(71, 7, 100.25);
    Recibo(72, 7, 50.5);
    // A line under receipt 71 gives the delete two levels to clear: the batch's receipts and then
    // their lines.
    entorno.Ejecuta(QStringLiteral("INSERT INTO ALQ_ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, EUROIMPORTE) VALUES (901, 71, 100.25)"));
    entorno.Ejecuta(QStringLiteral("EXECUTE PROCEDURE ALQ_ACTUREMESAS 7"));
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT NUMERORECIBOS FROM ALQ_REMESAS WHERE CODREMESAS = 7")), 2);
    // Compared in whole cents: 100.25 + 50.5 = 150.75, so 15075.
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT CAST(EUROTOTAL * 100 AS INTEGER) FROM ALQ_REMESAS WHERE CODREMESAS = 7")),
              15075);

    entorno.Ejecuta(QStringLiteral("DELETE FROM ALQ_REMESAS WHERE CODREMESAS = 7"));
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_VOLUNTA WHERE CODREMESAS = 7")), 0);
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_ATRIVAR_R WHERE CODRECAUDACION = 71")), 0);
}

} // namespace
