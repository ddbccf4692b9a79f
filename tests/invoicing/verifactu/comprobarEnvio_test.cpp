// The check before every receipt print: which receipts print, which are registered first, and
// which are refused, against the test's own tax agency server.
#include "invoicing/verifactu/aeat_prueba.h"

#include "invoicing/verifactu/comprobarEnvio.h"
#include "invoicing/verifactu/verifactuRecibos.h"

namespace {

class ComprobarEnvioTest : public AeatPrueba
{
};

const QString kSinConfigurar = QStringLiteral("No esta configurado el sistema verifactu para este propietario , debe ir a la "
                                              "pantalla de propietarios y configurar los datos de VeriFactu");

} // namespace

TEST_F(ComprobarEnvioTest, CasosDelRecibo)
{
    const struct
    {
        const char *entorno;     // the owner's VERIFACTU_ENTORNO
        const char *estado;      // the receipt's VERIFACTU_ESTADO
        const char *emision;
        bool certificado;
        bool responde;           // the server accepts; otherwise it refuses
        bool imprime;
        bool envia;
        std::vector<QString> mensajes;
        const char *estadoFinal;
        const char *porque;
    } casos[] = {
        {"No activado", "NULL", "2025-03-01", true, true, true, false, {}, "NULL", "VeriFactu off"},
        {"NO ACTIVADO", "NULL", "2025-03-01", false, true, true, false, {}, "NULL", "off in any case, no certificate needed"},
        {"Activado modalidad Verifactu", "'correcto'", "2025-03-01", true, true, true, false, {}, "correcto", "accepted"},
        {"Activado modalidad Verifactu", "'No obligado'", "2025-03-01", true, true, true, false, {}, "No obligado", "exempt"},
        {"Activado modalidad Verifactu", "'aceptadoconerrores'", "2025-03-01", true, true, true, false, {}, "aceptadoconerrores",
         "accepted with errors is in the chain already: printed, not registered again"},
        {"Activado modalidad Verifactu", "'anulada'", "2025-03-01", true, true, false, false,
         {QStringLiteral("La factura ha sido anulada en la aeat mediante verifactu: no se puede imprimir")}, "anulada",
         "annulled: neither printed nor registered again"},
        {"Activado modalidad Verifactu", "NULL", "2024-12-31 23:59:00", false, true, true, false, {}, "NULL",
         "issued before the start date: printed without a certificate"},
        {"Activado modalidad Verifactu", "NULL", "2025-01-01 18:00:00", false, true, false, false,
         {QStringLiteral("Debe seleccionar previamente el certificado digital"), kSinConfigurar}, "NULL",
         "on the start date without a certificate"},
        {"Activado modalidad Verifactu", "NULL", "2025-01-01 18:00:00", true, true, true, true, {}, "correcto",
         "on the start date, at any time: registered first"},
        {"Activado modalidad Verifactu", "'rechazado'", "2025-03-01", true, true, true, true, {}, "correcto", "refused before: sent again"},
        {"Activado modalidad Verifactu", "'Correcto'", "2025-03-01", true, true, true, true, {}, "correcto",
         "the state test is case-sensitive"},
        {"Activado modalidad Verifactu", "NULL", "2025-03-01", true, false, false, true,
         {QStringLiteral("Hacienda ha devuelto el siguiente error"), QStringLiteral("Se ha producido un error al enviar la factura a la aeat")},
         "NULL", "the registration fails: no print"},
    };
    int codigo = 9900;
    for (const auto &c : casos) {
        Recibo(++codigo, {{100, 21, 21}}, QStringLiteral("50000000R"), 1, QString::fromLatin1(c.emision));
        entorno.Ejecuta(QStringLiteral("UPDATE ALQ_VOLUNTA SET VERIFACTU_ESTADO = %1 WHERE CODRECAUDACION = %2")
                            .arg(QString::fromLatin1(c.estado))
                            .arg(codigo));
        entorno.Ejecuta(QStringLiteral("UPDATE ALQ_PROPIETARIOS SET VERIFACTU_ENTORNO = '%1' WHERE CODIGO = 3")
                            .arg(QString::fromLatin1(c.entorno)));
        if (c.certificado)
            EligeCertificadoPropietario(kCertificadoPropietario);
        else
            QFile::remove(FicheroCertificadoPropietario(kPropietario));
        if (c.responde)
            Acepta();
        else
            servidor.Responde({500, FalloSoap(QStringLiteral("Error interno"))});

        const int antes = servidor.Peticiones();
        GuionMensajes guion({});
        EXPECT_EQ(ComprobarEnvioVerifactu(codigo), c.imprime) << c.porque;
        EXPECT_EQ(servidor.Peticiones() - antes, c.envia ? 1 : 0) << c.porque;
        ASSERT_EQ(guion.Mostrados().size(), c.mensajes.size()) << c.porque;
        for (std::size_t n = 0; n < c.mensajes.size(); ++n)
            EXPECT_TRUE(guion.Mostrados()[n].texto.startsWith(c.mensajes[n])) << c.porque << ": " << guion.Mostrados()[n].texto.toStdString();
        EXPECT_EQ(Estado(codigo), QString::fromLatin1(c.estadoFinal)) << c.porque;
    }
    GuionMensajes guion({});
    EXPECT_FALSE(ComprobarEnvioVerifactu(123456)) << "no such receipt";
}

// A settled receipt whose current row is gone is judged by its settled copy: registered or exempt it
// prints, with VeriFactu off it prints, unregistered it is refused, since it can no longer be sent.
TEST_F(ComprobarEnvioTest, ReciboLiquidadoSeJuzgaPorSuCopia)
{
    const struct { const char *entorno, *estado; bool imprime; std::size_t mensajes; } casos[] = {
        {"Activado modalidad Verifactu", "'correcto'", true, 0},
        {"Activado modalidad Verifactu", "'aceptadoconerrores'", true, 0},
        {"No activado", "NULL", true, 0},
        {"Activado modalidad Verifactu", "NULL", false, 1},
    };
    int codigo = 9950;
    for (const auto &c : casos) {
        ++codigo;
        entorno.Ejecuta(QStringLiteral("INSERT INTO LIQUIDACION_ALQ_VOLUNTA (CODRECAUDACION, CODREMESAS, CODPROPIETARIO, "
                                       "FECHAEMISION, VERIFACTU_ESTADO) VALUES (%1, 1, %2, '2025-03-01', %3)")
                            .arg(codigo)
                            .arg(kPropietario)
                            .arg(QString::fromLatin1(c.estado)));
        entorno.Ejecuta(QStringLiteral("UPDATE ALQ_PROPIETARIOS SET VERIFACTU_ENTORNO = '%1' WHERE CODIGO = %2")
                            .arg(QString::fromLatin1(c.entorno))
                            .arg(kPropietario));
        const int antes = servidor.Peticiones();
        GuionMensajes guion({});
        EXPECT_EQ(ComprobarEnvioVerifactu(codigo), c.imprime) << c.estado;
        EXPECT_EQ(servidor.Peticiones(), antes) << c.estado;
        EXPECT_EQ(guion.Mostrados().size(), c.mensajes) << c.estado;
    }
}

// A receipt without an invoice number is never registered: refused with its message when it would
// be, printed as ever when its owner does not use VeriFactu or it was issued before the start date.
TEST_F(ComprobarEnvioTest, ReciboSinNumeroDeFactura)
{
    const struct { const char *entorno, *emision; bool imprime; bool mensaje; const char *porque; } casos[] = {
        {"Activado modalidad Verifactu", "2025-03-01", false, true, "it would be registered"},
        {"No activado", "2025-03-01", true, false, "VeriFactu off"},
        {"Activado modalidad Verifactu", "2024-12-31", true, false, "issued before the start date"},
    };
    int codigo = 9970;
    for (const auto &c : casos) {
        Recibo(++codigo, {{100, 21, 21}}, QStringLiteral("50000000R"), 1, QString::fromLatin1(c.emision));
        entorno.Ejecuta(QStringLiteral("UPDATE ALQ_VOLUNTA SET ULTFACTURA = NULL WHERE CODRECAUDACION = %1").arg(codigo));
        entorno.Ejecuta(QStringLiteral("UPDATE ALQ_PROPIETARIOS SET VERIFACTU_ENTORNO = '%1' WHERE CODIGO = %2")
                            .arg(QString::fromLatin1(c.entorno))
                            .arg(kPropietario));
        Acepta();
        const int antes = servidor.Peticiones();
        GuionMensajes guion({});
        EXPECT_EQ(ComprobarEnvioVerifactu(codigo), c.imprime) << c.porque;
        EXPECT_EQ(servidor.Peticiones(), antes) << c.porque;
        ASSERT_EQ(guion.Mostrados().size(), c.mensaje ? 1u : 0u) << c.porque;
        if (c.mensaje) {
            EXPECT_EQ(guion.Mostrados()[0].texto, QString::fromUtf8(TextoReciboSinNumero));
            EXPECT_EQ(guion.Mostrados()[0].tipo, kInformacion);
        }
    }
}
