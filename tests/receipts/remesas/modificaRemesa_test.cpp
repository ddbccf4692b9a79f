/*
 * Checks the edits allowed on a stored batch: its text, and its issue and charge dates, which must
 * also reach its receipts. Each test calls the function under test against a test database and
 * then reads the tables back with SQL, so what counts is the stored row. A refusal comes back as a
 * text, with an empty string meaning the change was made, while a database failure arrives as an
 * exception.
 */
#include <gtest/gtest.h>

#include "db/error.h"
#include "receipts/remesas/modificaRemesa.h"
#include "receipts/recibos_prueba.h"

namespace {

const QString kRechazo = QString::fromUtf8(TextoFechasVerifactu);

class ModificaRemesa : public ::testing::Test
{
protected:
    EntornoPrueba entorno;

    // Packs both dates and the period into one string, so a single comparison covers five columns.
    // Days and months carry no leading zeros, and the charge year is left out: issue 31/12/2025
    // with charge 5/1/2026 reads "31/12 5/1 12 2025 4".
    QString Fila(int recibo)
    {
        return pruebas::Valor(QStringLiteral("select extract(day from FECHAEMISION) || '/' || extract(month from FECHAEMISION) "
                                             "|| ' ' || extract(day from FECHACARGO) || '/' || extract(month from FECHACARGO) "
                                             "|| ' ' || MESEMISION || ' ' || ANOEMISION || ' ' || TRIMESTRE "
                                             "from ALQ_VOLUNTA where CODRECAUDACION = %1").arg(recibo))
            .toString();
    }
};

TEST_F(ModificaRemesa, ElTextoSeGuardaRecortadoYEnMayusculas)
{
    GrabaTextoRemesa(1, QStringLiteral("  recibos abril  "));
    EXPECT_EQ(pruebas::Valor(QStringLiteral("select TEXTOREMESA from ALQ_REMESAS where CODREMESAS = 1")).toString(),
              QStringLiteral("RECIBOS ABRIL"));
}

TEST_F(ModificaRemesa, LasFechasPasanALosRecibosConSuPeriodo)
{
    pruebas::Remesa(entorno, 20);
    pruebas::Recibo(entorno, 21, 20);
    pruebas::Recibo(entorno, 22, 20, 0, "anulada");
    // Month, year and quarter follow the issue date, not the charge date: 31 March stays in
    // quarter 1 though charged in April, and 31 December stays in 2025 though charged in 2026.
    const struct { QDate emision, cargo; const char *fila; } casos[] = {
        {QDate(2025, 3, 31), QDate(2025, 4, 2), "31/3 2/4 3 2025 1"},
        {QDate(2025, 4, 1), QDate(2025, 4, 5), "1/4 5/4 4 2025 2"},
        {QDate(2025, 10, 1), QDate(2025, 10, 5), "1/10 5/10 10 2025 4"},
        {QDate(2025, 12, 31), QDate(2026, 1, 5), "31/12 5/1 12 2025 4"},
        {QDate(2026, 7, 15), QDate(2026, 7, 15), "15/7 15/7 7 2026 3"},
    };
    // All cases rewrite the same batch, and each expected row differs from the one before, so a
    // change that was not stored would show.
    for (const auto &c : casos) {
        EXPECT_EQ(GrabaFechasRemesa(20, c.emision, c.cargo), QString()) << c.fila;
        EXPECT_EQ(Fila(21), QString::fromLatin1(c.fila));
        EXPECT_EQ(Fila(22), QString::fromLatin1(c.fila)) << "an annulled record does not hold the batch";
        EXPECT_EQ(db::VariantToDateTime(pruebas::Valor(QStringLiteral("select FECHAEMISION from ALQ_REMESAS where CODREMESAS = 20"))),
                  QDateTime(c.emision, QTime(0, 0)));
        EXPECT_EQ(db::VariantToDateTime(pruebas::Valor(QStringLiteral("select FECHACARGO from ALQ_REMESAS where CODREMESAS = 20"))),
                  QDateTime(c.cargo, QTime(0, 0)));
    }
    EXPECT_EQ(pruebas::Valor(QStringLiteral("select MESEMISION || ' ' || ANOEMISION from ALQ_VOLUNTA where CODRECAUDACION = 9001"))
                  .toString(),
              QStringLiteral("3 2024"))
        << "another batch's receipts stay";
}

TEST_F(ModificaRemesa, UnReciboPresentadoImpideTodoElCambio)
{
    int remesa = 30;
    for (const char *estado : {"correcto", "aceptadoconerrores", "duplicado"}) {
        // Gives batches 31, 32 and 33, with receipts 310 and 311, 320 and 321, 330 and 331, so no
        // codes collide between states.
        ++remesa;
        pruebas::Remesa(entorno, remesa);
        pruebas::Recibo(entorno, remesa * 10, remesa);
        pruebas::Recibo(entorno, remesa * 10 + 1, remesa, 0, estado);
        const QString antes = Fila(remesa * 10);
        EXPECT_EQ(MotivoNoCambiarFechas(remesa), kRechazo) << estado;
        EXPECT_EQ(GrabaFechasRemesa(remesa, QDate(2025, 9, 1), QDate(2025, 9, 5)), kRechazo) << estado;
        EXPECT_EQ(Fila(remesa * 10), antes) << "not even the receipt that was not sent";
        EXPECT_EQ(db::VariantToDateTime(pruebas::Valor(
                      QStringLiteral("select FECHAEMISION from ALQ_REMESAS where CODREMESAS = %1").arg(remesa))),
                  QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    }
    // An empty reason means the dates may be changed.
    EXPECT_EQ(MotivoNoCambiarFechas(1), QString());
}

// A receipt the database refuses to change leaves the batch's own dates as they were.
TEST_F(ModificaRemesa, UnFalloAMitadNoDejaLaRemesaCambiada)
{
    pruebas::Remesa(entorno, 40);
    pruebas::Recibo(entorno, 41, 40);
    // Makes the engine reject any receipt moved to August, which the dates below then attempt.
    entorno.Ejecuta(QStringLiteral("ALTER TABLE ALQ_VOLUNTA ADD CONSTRAINT CK_PRUEBA_MES CHECK (MESEMISION <> 8)"));
    EXPECT_THROW(GrabaFechasRemesa(40, QDate(2025, 8, 1), QDate(2025, 8, 5)), db::Error);
    EXPECT_EQ(db::VariantToDateTime(pruebas::Valor(QStringLiteral("select FECHAEMISION from ALQ_REMESAS where CODREMESAS = 40"))),
              QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    // The query returns the month itself, so 1 means January, not a number of rows.
    EXPECT_EQ(pruebas::Cuenta(QStringLiteral("select MESEMISION from ALQ_VOLUNTA where CODRECAUDACION = 41")), 1);
}

} // namespace
