// The delete guard: the functions' answer and the database's own refusal agree, for a receipt and
// for the batch that holds it.

#include <gtest/gtest.h>

#include "db/error.h"
#include "receipts/remesas/borradoRecibos.h"
#include "receipts/recibos_prueba.h"

namespace {

const QString kVerifactuRecibo = QString::fromUtf8(TextoReciboVerifactu);
const QString kCobrado = QString::fromUtf8(TextoReciboCobrado);
const QString kVerifactuRemesa = QString::fromUtf8(TextoRemesaVerifactu);
const QString kRemesaCobrada = QString::fromUtf8(TextoRemesaCobrada);

struct Caso
{
    const char *estado;
    double cobrado;
    QString recibo;      // why the receipt may not go
    QString remesa;      // why its batch may not go
    const char *porque;
};

const Caso kCasos[] = {
    {nullptr, 0, {}, {}, "never sent, nothing collected"},
    {"", 0, {}, {}, "empty state"},
    {"anulada", 0, {}, {}, "annulled with the tax agency"},
    {"No obligado", 0, {}, {}, "exempt"},
    {"rechazado", 0, {}, {}, "refused: never registered"},
    {"incorrecto", 0, {}, {}, "a state that only holds the word"},
    {"correcto", 0, kVerifactuRecibo, kVerifactuRemesa, "accepted"},
    {"AceptadoConErrores", 0, kVerifactuRecibo, kVerifactuRemesa, "accepted with errors, as the agency spells it"},
    {"duplicado ", 0, kVerifactuRecibo, kVerifactuRemesa, "already registered; blank-padded"},
    {nullptr, 10.5, kCobrado, kRemesaCobrada, "collected"},
    {nullptr, -3, kCobrado, kRemesaCobrada, "a negative collection counts"},
    {nullptr, 0.004, {}, {}, "below half a cent is nothing collected"},
    {nullptr, 0.005, kCobrado, kRemesaCobrada, "half a cent is a cent"},
    {"correcto", 50, kVerifactuRecibo, kVerifactuRemesa, "both: the registration is said first"},
};

class BorradoRecibos : public ::testing::Test
{
protected:
    EntornoPrueba entorno;

    // The database's refusal of a delete, empty when it deleted.
    QString Borra(const QString &sql)
    {
        try {
            entorno.Ejecuta(sql);
        } catch (const db::Error &e) {
            return e.Message();
        }
        return {};
    }

    // The case's receipt in a batch of its own (codigo), with a plain companion (codigo + 1000).
    void Prepara(const Caso &c, int codigo)
    {
        pruebas::Remesa(entorno, codigo);
        pruebas::Recibo(entorno, codigo, codigo, c.cobrado, c.estado);
        pruebas::Recibo(entorno, codigo + 1000, codigo);
    }
};

TEST_F(BorradoRecibos, ElMotivoDelReciboYElDeSuRemesa)
{
    int codigo = 100;
    for (const Caso &c : kCasos) {
        Prepara(c, ++codigo);
        EXPECT_EQ(MotivoNoBorrarRecibo(codigo), c.recibo) << c.porque;
        EXPECT_EQ(MotivoNoBorrarRecibo(codigo + 1000), QString()) << c.porque;
        EXPECT_EQ(MotivoNoBorrarRemesa(codigo), c.remesa) << c.porque;
        EXPECT_EQ(RemesaConReciboPresentado(codigo), c.remesa == kVerifactuRemesa) << c.porque;
    }
    EXPECT_EQ(MotivoNoBorrarRecibo(999999), QString()) << "no such receipt: nothing to refuse";
    EXPECT_EQ(MotivoNoBorrarRemesa(999999), QString());
}

TEST_F(BorradoRecibos, LaBaseDeDatosRechazaLoMismoPorCualquierCamino)
{
    int codigo = 100;
    for (const Caso &c : kCasos) {
        Prepara(c, ++codigo);
        const QString remesa = Borra(QStringLiteral("DELETE FROM ALQ_REMESAS WHERE CODREMESAS = %1").arg(codigo));
        if (c.remesa.isEmpty()) {
            EXPECT_EQ(remesa, QString()) << c.porque;
            EXPECT_EQ(pruebas::Cuenta(QStringLiteral("select count(*) from ALQ_VOLUNTA where CODREMESAS = %1").arg(codigo)), 0)
                << "its receipts went with it";
            continue;
        }
        EXPECT_TRUE(remesa.contains(c.remesa)) << c.porque << ": " << remesa.toStdString();
        EXPECT_EQ(pruebas::Cuenta(QStringLiteral("select count(*) from ALQ_VOLUNTA where CODREMESAS = %1").arg(codigo)), 2)
            << "nothing of the batch went";
        const QString recibo = Borra(QStringLiteral("DELETE FROM ALQ_VOLUNTA WHERE CODRECAUDACION = %1").arg(codigo));
        EXPECT_TRUE(recibo.contains(c.recibo)) << c.porque << ": " << recibo.toStdString();
        EXPECT_EQ(Borra(QStringLiteral("DELETE FROM ALQ_VOLUNTA WHERE CODRECAUDACION = %1").arg(codigo + 1000)), QString())
            << "its plain companion may go alone";
    }
}

// Undoing the payment or annulling the record is what lets the receipt go.
TEST_F(BorradoRecibos, AnuladoOSinCobroYaSePuedeBorrar)
{
    pruebas::Remesa(entorno, 50);
    pruebas::Recibo(entorno, 51, 50, 20, "correcto");
    EXPECT_EQ(MotivoNoBorrarRemesa(50), kVerifactuRemesa);
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_VOLUNTA SET VERIFACTU_ESTADO = 'anulada' WHERE CODRECAUDACION = 51"));
    EXPECT_EQ(MotivoNoBorrarRemesa(50), kRemesaCobrada);
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_VOLUNTA SET AEUROIMPORTE = 0 WHERE CODRECAUDACION = 51"));
    EXPECT_EQ(MotivoNoBorrarRemesa(50), QString());
    EXPECT_EQ(Borra(QStringLiteral("DELETE FROM ALQ_REMESAS WHERE CODREMESAS = 50")), QString());
}

} // namespace
