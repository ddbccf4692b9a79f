// The receipts a direct-debit file takes and the blocks they are walked in, on the receipts of
// domiciliacion_prueba.h.

#include <gtest/gtest.h>

#include <vector>

#include <QRegularExpression>

#include "core/base/moduloDatos.h"
#include "core/comun/datosComunes.h"
#include "db/statements.h"
#include "core/comun/umensajes.h"
#include "receipts/domiciliacion_prueba.h"
#include "receipts/domiciliados/seleccionDomiciliacion.h"
#include "support/entorno_prueba.h"
#include "support/modal.h"

namespace {

// What the walk reported for one block, kept for comparison. The defaulted equality compares the
// vector element by element, so an expected list fixes the order of the debits as well as which
// ones appear.
struct BloqueLeido
{
    bool empresa;
    int propietario;
    std::vector<int> recibos;
    bool operator==(const BloqueLeido &) const = default;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// the struct. A failed comparison then reads "propietario 63 { 9633 9631 }" instead of a dump of
// bytes.
void PrintTo(const BloqueLeido &b, std::ostream *os)
{
    *os << (b.empresa ? "empresa " : "propietario ") << b.propietario << " {";
    for (int r : b.recibos)
        *os << ' ' << r;
    *os << " }";
}

class Seleccion : public ::testing::Test
{
protected:
    // Declared before the receipts because they are built on it: members are constructed in
    // declaration order and destroyed in reverse.
    EntornoPrueba entorno;
    pruebas::DomiciliadosDePrueba domiciliados{entorno};

    // Walks the file, checking on the way that each block's totals, summed before its debits,
    // agree with them, and that the file's totals agree with the whole walk.
    std::vector<BloqueLeido> Recorre(const TOrigenFichero &origen,
                                     const std::function<void(const TAdeudo &)> &cadaAdeudo = {})
    {
        // Read before the walk starts, so a callback that collects receipts on the way cannot
        // lower the figure the walk is compared with.
        const TTotalesFichero fichero = TotalesFichero(origen);
        std::vector<BloqueLeido> bloques;
        TTotalesFichero anunciado, sumado, total;
        // The walk has no callback for the end of a block, so a block is checked when the next one
        // arrives, and the last one after the walk. On the first call there is no block yet and
        // nothing to compare.
        const auto cierraBloque = [&] {
            if (bloques.empty())
                return;
            EXPECT_EQ(sumado.recibos, anunciado.recibos) << "block of " << bloques.back().propietario;
            EXPECT_EQ(sumado.diezmilesimas, anunciado.diezmilesimas) << "block of " << bloques.back().propietario;
        };
        RecorreFichero(
            origen,
            [&](const TBloqueFichero &b) {
                // Has to come first: it still needs the previous block at the back of the list and
                // the previous announced totals, both replaced just below.
                cierraBloque();
                bloques.push_back({b.empresa, b.codpropietario, {}});
                anunciado = b.totales;
                sumado = {};
            },
            [&](const TAdeudo &a) {
                // An EXPECT does not stop the function, so the return below is what keeps back()
                // from being called on an empty vector.
                EXPECT_FALSE(bloques.empty()) << "a debit before any block";
                if (bloques.empty())
                    return;
                bloques.back().recibos.push_back(a.codrecaudacion);
                // Two running sums, because the block's is reset at each new block while the
                // file's goes on to the end.
                sumado.recibos++, total.recibos++;
                // Amounts are whole ten-thousandths of a euro, so the sums can be compared
                // exactly: 150.50 is 1'505'000.
                sumado.diezmilesimas += a.PendienteDiezmilesimas();
                total.diezmilesimas += a.PendienteDiezmilesimas();
                // The default argument is an empty std::function, and calling one throws.
                if (cadaAdeudo)
                    cadaAdeudo(a);
            });
        cierraBloque();
        EXPECT_EQ(fichero.recibos, total.recibos);
        EXPECT_EQ(fichero.diezmilesimas, total.diezmilesimas);
        return bloques;
    }
};

TEST_F(Seleccion, BloquesYAdeudosDeCadaOrigen)
{
    // The third field of the source is the list of ticked receipts, filled for a re-presentation
    // alone. In the first Reenvio case 9632 opens the block of 61 and 9633 that of 63; 9636 then
    // joins the first block and 9631 the second, although 9631 has the lowest code.
    const struct { TOrigenFichero origen; std::vector<BloqueLeido> esperado; const char *por_que; } casos[] = {
        {{TTipoFichero::Remesa, 61, {}}, {{true, 0, {9601, 9602}}},
         "every pending receipt's owner collects in the company's account: one block; paid, bankless, "
         "paid to the cent and zero receipts stay out"},
        {{TTipoFichero::Remesa, 62, {}}, {{true, 61, {9611}}, {true, 62, {9613}}, {false, 63, {9612}}},
         "a partly paid receipt of an owner collecting in his own account keeps the file per owner"},
        {{TTipoFichero::Remesa, 63, {}}, {{true, 61, {9622}}, {false, 63, {9621}}}, "owners set both ways"},
        {{TTipoFichero::Remesa, 99, {}}, {}, "a batch without receipts has no block"},
        {{TTipoFichero::RemesaBancaria, 61, {}}, {{true, 61, {9601, 9622}}, {false, 63, {9621}}},
         "grouped: the receipts pointing to it, from two batches"},
        {{TTipoFichero::Reenvio, 64, {9632, 9633, 9634, 9635, 9636, 9631}},
         {{true, 61, {9632, 9636}}, {false, 63, {9633, 9631}}},
         "ticked returned receipts in list order, blocks in the order of their first one; the one "
         "collected again and the one never returned are not debited"},
        {{TTipoFichero::Reenvio, 64, {9631, 9601}}, {{false, 63, {9631}}},
         "a ticked receipt of another batch is not this batch's"},
        {{TTipoFichero::Reenvio, 64, {}}, {}, "nothing ticked: no block"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(Recorre(c.origen), c.esperado) << c.por_que;
}

TEST_F(Seleccion, TotalesDelFichero)
{
    // Pending amounts in ten-thousandths of a euro. In the Reenvio case 9631 has 70 pending and
    // 9632 has 40, giving 1'100'000; 9634 is ticked too but adds neither a receipt nor an amount.
    const struct { TOrigenFichero origen; int recibos; qint64 diezmilesimas; } casos[] = {
        {{TTipoFichero::Remesa, 61, {}}, 2, 1'505'000},
        {{TTipoFichero::Remesa, 62, {}}, 3, 2'155'000},      // 120 + 65.50 pending + 30
        {{TTipoFichero::RemesaBancaria, 61, {}}, 3, 4'000'000},
        {{TTipoFichero::Reenvio, 64, {9631, 9632, 9634}}, 2, 1'100'000},
        {{TTipoFichero::Remesa, 99, {}}, 0, 0},
    };
    for (const auto &c : casos) {
        const TTotalesFichero t = TotalesFichero(c.origen);
        EXPECT_EQ(t.recibos, c.recibos) << c.origen.codigo;
        EXPECT_EQ(t.diezmilesimas, c.diezmilesimas) << c.origen.codigo;
    }
}

TEST_F(Seleccion, CadaAdeudoLlegaConSusLineasYSuMandato)
{
    // Holds copies of the debits, so they can be examined once the walk has ended.
    std::vector<TAdeudo> adeudos;
    Recorre({TTipoFichero::Remesa, 61, {}}, [&](const TAdeudo &a) { adeudos.push_back(a); });
    // Fatal on failure, since both elements are indexed below.
    ASSERT_EQ(adeudos.size(), 2u);
    const TAdeudo &conLineas = adeudos[0];
    EXPECT_EQ(conLineas.refrecibo, "R9601");
    // The reference and its final digit are separate fields; the mandate reference is the two
    // joined.
    EXPECT_EQ(conLineas.refdomici + conLineas.dcrefdomi, "000009601" "7");
    EXPECT_EQ(conLineas.swift, "CAIXESBB");
    EXPECT_EQ(conLineas.fechamandato.date(), QDate(2020, 2, 14));       // the day before the mandate
    ASSERT_EQ(conLineas.lineas.size(), 2);
    EXPECT_EQ(conLineas.lineas[0].desconcepto, "ALQUILER");            // in line order
    // The base and the amount of a line differ here, 80 against 78, so swapping the two fields
    // would show.
    EXPECT_DOUBLE_EQ(conLineas.lineas[0].eurobase, 80);
    EXPECT_DOUBLE_EQ(conLineas.lineas[0].euroimporte, 78);
    EXPECT_EQ(conLineas.lineas[1].desconcepto, "AGUA");
    // The second debit has no lines of its own. A walk that reused one record without emptying it
    // would hand over ALQUILER and AGUA again.
    const TAdeudo &sinLineas = adeudos[1];
    EXPECT_TRUE(sinLineas.lineas.isEmpty());                           // none carried over
    EXPECT_EQ(sinLineas.fechamandato.date(), QDate::currentDate());    // no unit: today
}

// The re-presentation books each collection as its debit is written, with the cursor still open.
TEST_F(Seleccion, CobrarDuranteElRecorridoNoAlteraLoQueQuedaPorLeer)
{
    const TOrigenFichero origen{TTipoFichero::Reenvio, 64, {9632, 9633, 9636, 9631}};
    const auto cobra = [&](const TAdeudo &a) {
        // Making the collected amount equal to the full one leaves nothing pending, which is what
        // takes a receipt out of a selection.
        entorno.Ejecuta(QStringLiteral("UPDATE ALQ_VOLUNTA SET AEUROIMPORTE = EUROIMPORTE WHERE CODRECAUDACION = %1")
                            .arg(a.codrecaudacion));
    };
    // The same blocks and order as without collecting. Had the remaining rows been selected again
    // after 9632 was booked, or the block totals summed from the new amounts, Recorre's checks
    // would fail.
    EXPECT_EQ(Recorre(origen, cobra),
              (std::vector<BloqueLeido>{{true, 61, {9632, 9636}}, {false, 63, {9633, 9631}}}));
    EXPECT_EQ(Recorre(origen), std::vector<BloqueLeido>{}) << "all collected: a second file debits nothing";
}

// A writer may ask for the totals from inside the walk; the ticks stay in place until it ends.
TEST_F(Seleccion, LosTotalesPedidosDuranteElRecorridoVenLasMismasMarcas)
{
    const TOrigenFichero origen{TTipoFichero::Reenvio, 64, {9632, 9633}};
    int vistos = 0;
    Recorre(origen, [&](const TAdeudo &) {
        // The nested call uses the same ticks as the walk around it. If it cleared them on its way
        // out, or stored them twice, the count or the rest of the walk would change.
        EXPECT_EQ(TotalesFichero(origen).recibos, 2);
        ++vistos;
    });
    // The expectation above sits inside the callback, so a walk without debits would pass it
    // unnoticed; this count rules that out.
    EXPECT_EQ(vistos, 2);
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM FICHERO_MARCADOS")), 0) << "cleared after the walk";
}

TEST_F(Seleccion, FechaDeCargo)
{
    // The kind matters as much as the code: batch 61 is charged on 5 February and grouped
    // remittance 61 on 10 March. A re-presentation has its date even with nothing ticked, and an
    // unknown batch gives a null date.
    const struct { TOrigenFichero origen; QDate esperada; } casos[] = {
        {{TTipoFichero::Remesa, 61, {}}, QDate(2025, 2, 5)},
        {{TTipoFichero::Reenvio, 64, {}}, QDate(2025, 9, 5)},
        {{TTipoFichero::RemesaBancaria, 61, {}}, QDate(2025, 3, 10)},
        {{TTipoFichero::Remesa, 99, {}}, QDate()},
    };
    for (const auto &c : casos)
        EXPECT_EQ(FechaCargoFichero(c.origen), c.esperada) << c.origen.codigo;
}

TEST_F(Seleccion, ValidaSwiftParaEnElPrimerBancoSinBic)
{
    // Two ways of having no BIC, blanks here and NULL in the next row; both must count as missing.
    entorno.Ejecuta(QStringLiteral("INSERT INTO COMUN_BANCOS (CODBANCO, DESBANCO, SWIFT) VALUES ('9990', 'SIN BIC', '  ')"));
    entorno.Ejecuta(QStringLiteral("INSERT INTO COMUN_BANCOS (CODBANCO, DESBANCO) VALUES ('9991', 'SIN BIC NULO')"));
    // A paid receipt counts too: the check covers every domiciled receipt of the list.
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_VOLUNTA SET BANCO = '9990', PROPIETARIO = 'B' WHERE CODRECAUDACION = 9603"));
    // Owner 'A' sorts before the 'B' given to 9603, so batch 61 must stop at 9991 although 9990 is
    // the lower bank code and 9603 the lower receipt.
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_VOLUNTA SET BANCO = '9991', PROPIETARIO = 'A' WHERE CODRECAUDACION = 9605"));
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_VOLUNTA SET BANCO = '9991' WHERE CODRECAUDACION = 9635"));

    // The bank is the one the message must name; nullptr means that the check passes.
    const struct { TOrigenFichero origen; const char *banco; } casos[] = {
        {{TTipoFichero::Remesa, 61, {}}, "9991"},           // the first one listed, by owner name
        {{TTipoFichero::RemesaBancaria, 61, {}}, "9990"},
        {{TTipoFichero::Remesa, 63, {}}, nullptr},
        {{TTipoFichero::Reenvio, 64, {}}, nullptr},         // 9635 was never returned: not listed
    };
    for (const auto &c : casos) {
        GuionMensajes guion({});
        QString abierto;
        // The hook is set just for the cases in which a window is expected to open. It notes the
        // title and closes the window, so that valida_swift can return.
        if (c.banco)
            AlAbrirseModal([&](QWidget *ventana) {
                abierto = ventana->windowTitle();
                ventana->close();
            });
        EXPECT_EQ(valida_swift(c.origen), c.banco == nullptr) << c.origen.codigo;
        if (!c.banco) {
            EXPECT_TRUE(guion.Mostrados().empty());
            continue;
        }
        // Fatal on failure, because the message is indexed next.
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        const QString banco = QString::fromLatin1(c.banco);
        EXPECT_EQ(guion.Mostrados()[0].texto, "No ha definido el Swift/Bic del banco " + banco
                                                  + " deberá acceder a la pantalla de bancos e indicar el Swift/Bic del banco "
                                                  + banco);
        EXPECT_EQ(guion.Mostrados()[0].tipo, kAtencion);
        EXPECT_EQ(abierto, "Fichero de Bancos y Sucursales");
    }
}

} // namespace

namespace {

// Every unit carries a mandate reference for its debits: given when the unit is made, or on its
// next change while it has none; one it has is kept.
TEST_F(Seleccion, CadaInmuebleTieneSuReferenciaDeMandato)
{
    // No reference is given, so the unit must come out of the insert with one.
    entorno.Ejecuta(QStringLiteral("INSERT INTO ALQ_INMUEBLES (CODIGO) VALUES (9901)"));
    entorno.Ejecuta(QStringLiteral("INSERT INTO ALQ_INMUEBLES (CODIGO) VALUES (9902)"));
    entorno.Ejecuta(QStringLiteral("INSERT INTO ALQ_INMUEBLES (CODIGO, REFDOMICI, DCREFDOMI) VALUES (9903, '12345678901', '4')"));
    // In SQL a NULL in either column makes the whole joined value NULL, so a unit lacking one of
    // the two parts cannot match the pattern below.
    const auto referencia = [](int codigo) {
        return db::ReadValue(dm->datos, dm->transacion, QStringLiteral("SELECT TRIM(REFDOMICI) || '/' || TRIM(DCREFDOMI) FROM ALQ_INMUEBLES"
                                          " WHERE CODIGO = %1").arg(codigo)).toString();
    };
    const QRegularExpression forma(QStringLiteral("^[0-9]{11}/[0-9]$"));
    EXPECT_TRUE(forma.match(referencia(9901)).hasMatch()) << referencia(9901).toStdString();
    EXPECT_TRUE(forma.match(referencia(9902)).hasMatch());
    EXPECT_NE(referencia(9901), referencia(9902));
    EXPECT_EQ(referencia(9903), "12345678901/4");

    // Clearing the columns is itself a change to the unit, so a new reference must be there as
    // soon as the statement ends.
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_INMUEBLES SET REFDOMICI = NULL, DCREFDOMI = NULL WHERE CODIGO = 9902"));
    EXPECT_TRUE(forma.match(referencia(9902)).hasMatch()) << "a unit is never left without one";
    const QString antes = referencia(9901);
    // Touches a column unrelated to the reference, which must not cause a new one to be given.
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_INMUEBLES SET MODULO = 'A' WHERE CODIGO = 9901"));
    EXPECT_EQ(referencia(9901), antes) << "kept through every change";
}

} // namespace
