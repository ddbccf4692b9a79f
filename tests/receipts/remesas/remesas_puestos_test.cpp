// Two workstations generating batches at the same time on one server: no two receipts share a
// reference or an invoice number, and the one that must give way is refused whole, with the
// message that says why, and can generate once the other has finished.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "db/db.h"
#include "receipts/remesas/remesas.h"
#include "support/entorno_prueba.h"
#include "support_db/servidor_firebird.h"

namespace {

struct Puesto
{
    Puesto(const QString &ubicacion, const QString &clave)
    {
        base.SetDatabaseName(ubicacion);
        base.SetPassword(clave);
        base.Open();
        transaccion.AddDatabase(base);
        transaccion.StartTransaction();
    }
    void Ejecuta(const QString &sql)
    {
        db::ExecSql(base, transaccion, sql);
        transaccion.CommitRetaining();
    }
    int Entero(const QString &sql) { return db::VariantToInteger(db::ReadValue(base, transaccion, sql)); }
    TNuevaRemesa Remesa()
    {
        return {Entero(QStringLiteral("SELECT CODIGO FROM ALQ_CODREMESAS")), QStringLiteral("PUESTO"), QDate(2025, 3, 1),
                QDate(2025, 3, 5)};
    }
    db::Database base;
    db::Transaction transaccion;
};

class DosPuestos : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(carpeta.isValid());
        CopiaPlantillas(carpeta.path());
        ASSERT_TRUE(servidor.Arrancado());
        const QString fichero = servidor.Ubicacion(carpeta.path() + QStringLiteral("/DATOS/datvsp33.IB"));
        uno = std::make_unique<Puesto>(fichero, servidor.Clave());
        otro = std::make_unique<Puesto>(fichero, servidor.Clave());
        // Every receipt numbered: the invoice counters of both issuers are in play.
        uno->Ejecuta(QStringLiteral("UPDATE CONFIGURACION SET FACTURA_PISOS = 'S'"));
    }

    // No reference and no (issuer, series, year, number) given twice, over every receipt stored.
    void EsperaSinRepetidos()
    {
        otro->transaccion.CommitRetaining();
        EXPECT_EQ(otro->Entero(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT REFRECIBO) FROM ALQ_VOLUNTA")), 0);
        EXPECT_EQ(otro->Entero(QStringLiteral(
                      "SELECT COUNT(*) FROM (SELECT CODPROPIETARIO, CODSERIE, ANOEMISION, ULTFACTURA FROM ALQ_VOLUNTA"
                      " WHERE ULTFACTURA IS NOT NULL GROUP BY 1, 2, 3, 4 HAVING COUNT(*) > 1)")),
                  0);
    }

    QTemporaryDir carpeta;
    ServidorFirebird servidor;
    std::unique_ptr<Puesto> uno, otro;
};

TEST_F(DosPuestos, FincasDeOtrosPropietariosALaVez)
{
    // The second workstation makes its whole batch while the first is halfway through its own.
    const TNuevaRemesa segunda = otro->Remesa();
    int hechosSegunda = -1;
    const TNuevaRemesa primera = uno->Remesa();
    const int hechosPrimera = GeneraRemesa(uno->base, uno->transaccion, primera, {{1234}, 0}, [&](int hechos, int) {
        if (hechos == 4)
            hechosSegunda = GeneraRemesa(otro->base, otro->transaccion, segunda, {{12}, 0});
    });
    EXPECT_EQ(hechosPrimera, 9);
    EXPECT_EQ(hechosSegunda, 1);
    EsperaSinRepetidos();
    EXPECT_EQ(otro->Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_VOLUNTA WHERE CODREMESAS IN (%1, %2)")
                               .arg(primera.codremesas).arg(segunda.codremesas)),
              10);
}

TEST_F(DosPuestos, LasMismasFincasALaVezUnoEsperaAlOtro)
{
    const TNuevaRemesa segunda = otro->Remesa();
    const TNuevaRemesa primera = uno->Remesa();
    QString mensaje;
    const int hechosPrimera = GeneraRemesa(uno->base, uno->transaccion, primera, {{1234}, 0}, [&](int hechos, int) {
        if (hechos != 4)
            return;
        try {
            GeneraRemesa(otro->base, otro->transaccion, segunda, {{1234}, 0});
            ADD_FAILURE() << "the same units and invoice counters are held by the first workstation";
        } catch (const db::Error &e) {
            // A held row, or a counter row the first is creating.
            EXPECT_TRUE(e.IsLockConflict() || e.IsUniqueViolation()) << e.Message().toStdString();
            mensaje = MensajeErrorRemesa(e);
        }
    });
    EXPECT_EQ(hechosPrimera, 9);
    EXPECT_TRUE(mensaje.startsWith(QStringLiteral("Otro puesto está generando"))) << mensaje.toStdString();
    // Refused whole: no row of the second batch.
    EXPECT_EQ(otro->Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_REMESAS WHERE CODREMESAS = %1").arg(segunda.codremesas)), 0);
    EXPECT_EQ(otro->Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_VOLUNTA WHERE CODREMESAS = %1").arg(segunda.codremesas)), 0);
    // Once the first has committed, the second goes through with the numbers that follow.
    EXPECT_EQ(GeneraRemesa(otro->base, otro->transaccion, otro->Remesa(), {{1234}, 0}), 9);
    EsperaSinRepetidos();
    EXPECT_EQ(otro->Entero(QStringLiteral("SELECT MAX(CAST(ULTFACTURA AS INTEGER)) FROM ALQ_VOLUNTA WHERE CODFINCA = 1234")), 18);
}

} // namespace
