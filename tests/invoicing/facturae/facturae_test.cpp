#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <array>

#include "core/base/moduloDatos.h"
#include "core/comun/importes.h"
#include "invoicing/facturae/facturae.h"
#include "invoicing/registros_prueba.h"
#include "support/entorno_prueba.h"
#include "xml/xml.h"

namespace {

TEST(Facturae, FormasDeLosValores)
{
    const struct { double importe; const char *dos; } importes[] = {
        {1250.5, "1250.50"}, {700, "700.00"}, {-3, "-3.00"}, {0, "0.00"}, {2.675, "2.68"}, {0.07, "0.07"}};
    for (const auto &c : importes)
        EXPECT_EQ(ImporteFacturae(c.importe), QLatin1String(c.dos)) << c.importe;
    const struct { double cuota; const char *texto; } cuotas[] = {
        {333.33 * 21 / 100, "69.9993"}, {42, "42.00"}, {157.5, "157.50"}, {12.345, "12.345"}, {0.00004, "0.00"}};
    for (const auto &c : cuotas)
        EXPECT_EQ(CuotaLineaFacturae(c.cuota), QLatin1String(c.texto)) << c.cuota;

    // Every company letter of a CIF is a legal entity; persons and foreigners are individuals.
    const struct { const char *nif; const char *tipo; } personas[] = {
        {"B00000000", "J"}, {"A58818501", "J"}, {"G12345678", "J"}, {"Q2826000H", "J"}, {"S2800001E", "J"},
        {"N0012345A", "J"}, {"W1234567A", "J"}, {"U12345678", "J"}, {"12345678Z", "F"}, {"X1234567L", "F"},
        {"K1234567L", "F"}, {" b00000000 ", "J"}};
    for (const auto &c : personas)
        EXPECT_EQ(TipoPersonaFacturae(QLatin1String(c.nif)), QLatin1String(c.tipo)) << c.nif;

    EXPECT_EQ(NumeroFacturae(QString(), QStringLiteral("0000000007")), QStringLiteral("0000000007"));
    EXPECT_EQ(NumeroFacturae(QStringLiteral(" AL "), QStringLiteral("0000000007")), QStringLiteral("AL 0000000007"));
    EXPECT_EQ(ProvinciaFacturae(QStringLiteral(" SANTA CRUZ DE TENERIFE ")), QStringLiteral("SANTA CRUZ DE TENERI"));
    EXPECT_EQ(DireccionVendedorFacturae(QStringLiteral("CL "), QStringLiteral("MAYOR"), QStringLiteral("12"), QStringLiteral("2"),
                                        QStringLiteral("B")),
              QStringLiteral("CL MAYOR 12  2 B"));
    EXPECT_EQ(DireccionCompradorFacturae(QStringLiteral("AV"), QStringLiteral("DEL PUERTO"), QStringLiteral("3"), QString()),
              QStringLiteral("AV DEL PUERTO 3"));
}

// The texts of every element at `ruta` (local names from below the root, joined by "/"), in order.
std::vector<QString> Textos(const QByteArray &documento, const QString &ruta)
{
    std::vector<QString> textos;
    QXmlStreamReader lector(documento);
    QStringList pila;
    while (!lector.atEnd()) {
        const QXmlStreamReader::TokenType token = lector.readNext();
        if (token == QXmlStreamReader::StartElement) {
            pila << lector.name().toString();
            if (pila.mid(1).join(u'/') == ruta) {
                textos.push_back(lector.readElementText(QXmlStreamReader::IncludeChildElements));
                pila.removeLast();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            pila.removeLast();
        }
    }
    return textos;
}

QString Texto(const QByteArray &documento, const QString &ruta)
{
    const auto t = Textos(documento, ruta);
    return t.empty() ? QStringLiteral("<ninguno>") : t.front();
}

qint64 C(const QString &texto) { return Centimos(texto.toDouble()); }

qint64 Suma(const std::vector<QString> &textos)
{
    qint64 s = 0;
    for (const QString &t : textos)
        s += C(t);
    return s;
}

class FicherosFacturae : public ::testing::Test
{
protected:
    // A receipt of owner `propietario` addressed to `nif`, in series `serie`, with its lines (base,
    // VAT, withholding, rate).
    void Recibo(int codigo, int propietario, const char *nif, const char *nombre, int serie, double cobrado,
                const std::vector<std::array<double, 4>> &lineas)
    {
        double base = 0, iva = 0, irpf = 0;
        for (const auto &l : lineas) {
            base += l[0];
            iva += l[1];
            irpf += l[2];
        }
        entorno.Ejecuta(QStringLiteral(
            "INSERT INTO ALQ_VOLUNTA (CODRECAUDACION, CODREMESAS, CODINQUILINO, CODPAGADOR, APEYNOM, NIF, DIRSIGLA, DIR, "
            "DIRNUM, DIRLETRA, POBLACION, CODPOSTAL, PROVINCIA, FECHAEMISION, EUROPRINCIPAL, EUROIVA, EUROIRPF, EUROIMPORTE, "
            "AEUROIMPORTE, CODPROPIETARIO, CODSERIE, ULTFACTURA) VALUES (%1, 1, 0, 0, '%2', '%3', 'CL', 'ANCHA', '4', 'C', "
            "'GETAFE', '28901', 'SANTA CRUZ DE TENERIFE', '2025-02-03 10:20:00', %4, %5, %6, %7, %8, %9, %10, '0000000042')")
                            .arg(codigo)
                            .arg(QLatin1String(nombre), QLatin1String(nif))
                            .arg(base)
                            .arg(iva)
                            .arg(irpf)
                            .arg(ImporteDeCentimos(Centimos(base + iva - irpf)))
                            .arg(cobrado)
                            .arg(propietario)
                            .arg(serie));
        int n = 0;
        for (const auto &l : lineas)
            entorno.Ejecuta(QStringLiteral("INSERT INTO ALQ_ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, DESCONCEPTO, EUROBASE, "
                                           "EUROIVA, EURORETENCION, EUROIMPORTE, PORCENTAJEIVA) VALUES (%1%2, %1, 'CONCEPTO %2', "
                                           "%3, %4, %5, %6, %7)")
                                .arg(codigo)
                                .arg(++n)
                                .arg(l[0])
                                .arg(l[1])
                                .arg(l[2])
                                .arg(l[0] + l[1] - l[2])
                                .arg(l[3]));
    }

    // The file written for the receipt, checked against the schema, and its totals checked to add
    // up: the tax groups' bases make the gross, the taxes output are the groups' amounts, the total
    // is the gross plus the taxes output less the taxes withheld, and the batch says the same.
    QByteArray Genera(int codigo)
    {
        const QString fichero = carpeta.filePath(QStringLiteral("factura-%1.xml").arg(codigo));
        GeneraFacturae(codigo, fichero);
        QFile f(fichero);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray d = f.readAll();
        EXPECT_TRUE(d.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        EXPECT_EQ(ErroresDocumentoContraEsquema(d, QStringLiteral("facturae/Facturaev3_2_2.xsd")), QString());

        const QString tot = QStringLiteral("Invoices/Invoice/InvoiceTotals/");
        const QString grupos = QStringLiteral("Invoices/Invoice/TaxesOutputs/Tax/");
        const qint64 bruto = C(Texto(d, tot + QStringLiteral("TotalGrossAmount")));
        EXPECT_EQ(Suma(Textos(d, grupos + QStringLiteral("TaxableBase/TotalAmount"))), bruto);
        EXPECT_EQ(C(Texto(d, tot + QStringLiteral("TotalGrossAmountBeforeTaxes"))), bruto);
        const qint64 repercutido = C(Texto(d, tot + QStringLiteral("TotalTaxOutputs")));
        EXPECT_EQ(Suma(Textos(d, grupos + QStringLiteral("TaxAmount/TotalAmount"))), repercutido);
        const qint64 retenido = C(Texto(d, tot + QStringLiteral("TotalTaxesWithheld")));
        EXPECT_EQ(Suma(Textos(d, QStringLiteral("Invoices/Invoice/TaxesWithheld/Tax/TaxAmount/TotalAmount"))), retenido);
        const qint64 total = C(Texto(d, tot + QStringLiteral("InvoiceTotal")));
        EXPECT_EQ(total, bruto + repercutido - retenido);
        EXPECT_EQ(C(Texto(d, QStringLiteral("FileHeader/Batch/TotalInvoicesAmount/TotalAmount"))), total);
        EXPECT_EQ(C(Texto(d, tot + QStringLiteral("TotalOutstandingAmount"))),
                  total - C(Texto(d, tot + QStringLiteral("TotalPaymentsOnAccount"))));
        // The lines' bases make the gross too.
        EXPECT_EQ(Suma(Textos(d, QStringLiteral("Invoices/Invoice/Items/InvoiceLine/GrossAmount"))), bruto);
        return d;
    }

    EntornoPrueba entorno;
    QTemporaryDir carpeta;
};

const QString kGrupos = QStringLiteral("Invoices/Invoice/TaxesOutputs/Tax/");
const QString kLineas = QStringLiteral("Invoices/Invoice/Items/InvoiceLine/");
const QString kRetenido = QStringLiteral("Invoices/Invoice/TaxesWithheld/Tax/");

std::vector<QString> Lista(std::initializer_list<const char *> textos)
{
    std::vector<QString> l;
    for (const char *t : textos)
        l.push_back(QLatin1String(t));
    return l;
}

// Lines at 21 and 10 percent: a group per rate, a tax per line with its own amount at four
// decimals; a person buys from a person, the series without prefix leaves no blank in the number.
TEST_F(FicherosFacturae, IvaADosTiposCompradorPersona)
{
    Recibo(7001, 1, "12345678Z", "MARTA RUIZ", 1, 100, {{333.33, 70, 0, 21}, {500, 50, 0, 10}, {100, 21, 0, 21}});
    const QByteArray d = Genera(7001);
    EXPECT_EQ(Textos(d, kGrupos + QStringLiteral("TaxRate")), Lista({"10.00", "21.00"}));
    EXPECT_EQ(Textos(d, kGrupos + QStringLiteral("TaxableBase/TotalAmount")), Lista({"500.00", "433.33"}));
    EXPECT_EQ(Textos(d, kGrupos + QStringLiteral("TaxAmount/TotalAmount")), Lista({"50.00", "91.00"}));
    EXPECT_EQ(Textos(d, kLineas + QStringLiteral("TaxesOutputs/Tax/TaxAmount/TotalAmount")),
              Lista({"69.9993", "50.00", "21.00"}));
    EXPECT_EQ(Textos(d, kLineas + QStringLiteral("SequenceNumber")), Lista({"1", "2", "3"}));
    EXPECT_EQ(Textos(d, kLineas + QStringLiteral("ArticleCode")), Lista({"1", "2", "3"}));
    EXPECT_TRUE(Textos(d, QStringLiteral("Invoices/Invoice/TaxesWithheld")).empty());
    EXPECT_EQ(Texto(d, QStringLiteral("Invoices/Invoice/InvoiceTotals/TotalTaxesWithheld")), QStringLiteral("0.00"));
    EXPECT_EQ(Texto(d, QStringLiteral("Invoices/Invoice/InvoiceTotals/InvoiceTotal")), QStringLiteral("1074.33"));
    EXPECT_EQ(Texto(d, QStringLiteral("Invoices/Invoice/InvoiceTotals/TotalOutstandingAmount")), QStringLiteral("974.33"));
    EXPECT_EQ(Texto(d, QStringLiteral("Invoices/Invoice/InvoiceHeader/InvoiceNumber")), QStringLiteral("0000000042"));
    EXPECT_EQ(Texto(d, QStringLiteral("Invoices/Invoice/InvoiceIssueData/IssueDate")), QStringLiteral("2025-02-03"));
    EXPECT_EQ(Texto(d, QStringLiteral("Parties/BuyerParty/TaxIdentification/PersonTypeCode")), QStringLiteral("F"));
    EXPECT_EQ(Texto(d, QStringLiteral("Parties/BuyerParty/Individual/Name")), QStringLiteral("MARTA RUIZ"));
    EXPECT_EQ(Texto(d, QStringLiteral("Parties/BuyerParty/Individual/FirstSurname")), QStringLiteral("."));
    EXPECT_EQ(Texto(d, QStringLiteral("Parties/BuyerParty/Individual/AddressInSpain/Address")), QStringLiteral("CL ANCHA 4 C"));
    EXPECT_EQ(Texto(d, QStringLiteral("Parties/BuyerParty/Individual/AddressInSpain/Province")),
              QStringLiteral("SANTA CRUZ DE TENERI"));
    EXPECT_EQ(Texto(d, QStringLiteral("Parties/SellerParty/TaxIdentification/TaxIdentificationNumber")),
              QStringLiteral("12345678Z"));
    EXPECT_EQ(Texto(d, QStringLiteral("Parties/SellerParty/TaxIdentification/PersonTypeCode")), QStringLiteral("F"));
}

// VAT and withholding on the rent of business premises, the other line neither: the withholding
// at the rate it really is of the base it was taken from; a company buys from a company, in a
// series with a prefix.
TEST_F(FicherosFacturae, IvaYRetencionCompradorEmpresa)
{
    entorno.Ejecuta(QStringLiteral("INSERT INTO SERIE_FACTURACION (CODIGO, PREFIJO, DESCRIPCION) VALUES (2, 'LC', 'LOCALES')"));
    Recibo(7002, 3, "B00000000", "GESTIONES LEVANTE, S.A.", 2, 0, {{1000, 210, 150, 21}, {80, 0, 0, 0}});
    const QByteArray d = Genera(7002);
    EXPECT_EQ(Textos(d, kRetenido + QStringLiteral("TaxTypeCode")), Lista({"04"}));
    EXPECT_EQ(Textos(d, kRetenido + QStringLiteral("TaxRate")), Lista({"15.00"}));
    EXPECT_EQ(Textos(d, kRetenido + QStringLiteral("TaxableBase/TotalAmount")), Lista({"1000.00"}));
    EXPECT_EQ(Textos(d, kRetenido + QStringLiteral("TaxAmount/TotalAmount")), Lista({"150.00"}));
    EXPECT_EQ(Texto(d, QStringLiteral("Invoices/Invoice/InvoiceTotals/TotalTaxesWithheld")), QStringLiteral("150.00"));
    EXPECT_EQ(Texto(d, QStringLiteral("Invoices/Invoice/InvoiceTotals/InvoiceTotal")), QStringLiteral("1140.00"));
    EXPECT_EQ(Texto(d, QStringLiteral("Invoices/Invoice/InvoiceHeader/InvoiceNumber")), QStringLiteral("LC 0000000042"));
    EXPECT_EQ(Texto(d, QStringLiteral("Parties/BuyerParty/TaxIdentification/PersonTypeCode")), QStringLiteral("J"));
    EXPECT_EQ(Texto(d, QStringLiteral("Parties/BuyerParty/LegalEntity/CorporateName")), QStringLiteral("GESTIONES LEVANTE, S.A."));
    EXPECT_EQ(Texto(d, QStringLiteral("Parties/SellerParty/TaxIdentification/PersonTypeCode")), QStringLiteral("J"));
    EXPECT_EQ(Texto(d, QStringLiteral("Parties/SellerParty/LegalEntity/TradeName")), QStringLiteral("Inversiones Ribera, S.L."));
}

// Taxed and untaxed lines: the untaxed base is a group at 0 of its own; with no VAT at all one
// group at 0 holds the whole base.
TEST_F(FicherosFacturae, LineasGravadasYExentas)
{
    Recibo(7003, 1, "12345678Z", "MARTA RUIZ", 1, 0, {{600, 126, 0, 21}, {45.5, 0, 0, 0}, {10, 0, 0, 0}});
    QByteArray d = Genera(7003);
    EXPECT_EQ(Textos(d, kGrupos + QStringLiteral("TaxRate")), Lista({"0.00", "21.00"}));
    EXPECT_EQ(Textos(d, kGrupos + QStringLiteral("TaxableBase/TotalAmount")), Lista({"55.50", "600.00"}));
    EXPECT_EQ(Textos(d, kLineas + QStringLiteral("TaxesOutputs/Tax/TaxRate")), Lista({"21.00", "0.00", "0.00"}));

    Recibo(7004, 1, "12345678Z", "MARTA RUIZ", 1, 0, {{60, 0, 0, 0}});
    d = Genera(7004);
    EXPECT_EQ(Textos(d, kGrupos + QStringLiteral("TaxRate")), Lista({"0.00"}));
    EXPECT_EQ(Textos(d, kGrupos + QStringLiteral("TaxableBase/TotalAmount")), Lista({"60.00"}));
    EXPECT_EQ(Textos(d, kGrupos + QStringLiteral("TaxAmount/TotalAmount")), Lista({"0.00"}));
}

// A receipt of a closed settlement exports from its settled row and its kept lines: the same file
// as while it was live, valid.
TEST_F(FicherosFacturae, ReciboLiquidadoDesdeSuCopiaLiquidada)
{
    Recibo(7005, 3, "B00000000", "GESTIONES LEVANTE, S.A.", 1, 1080, {{1000, 210, 150, 21}, {20, 0, 0, 0}});
    const QByteArray vivo = Genera(7005);
    const char columnas[] = "CODRECAUDACION, CODREMESAS, CODINQUILINO, CODPAGADOR, APEYNOM, NIF, DIRSIGLA, DIR, DIRNUM, "
                            "DIRLETRA, POBLACION, CODPOSTAL, PROVINCIA, FECHAEMISION, EUROPRINCIPAL, EUROIVA, EUROIRPF, "
                            "EUROIMPORTE, AEUROIMPORTE, CODPROPIETARIO, CODSERIE, ULTFACTURA";
    entorno.Ejecuta(QStringLiteral("INSERT INTO LIQUIDACION_ALQ_VOLUNTA (%1, CODIGOLIQUIDACION) SELECT %1, 1 FROM ALQ_VOLUNTA "
                                   "WHERE CODRECAUDACION = 7005")
                        .arg(QLatin1String(columnas)));
    entorno.Ejecuta(QStringLiteral("DELETE FROM ALQ_VOLUNTA WHERE CODRECAUDACION = 7005"));
    ASSERT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_ATRIVAR_R WHERE CODRECAUDACION = 7005")), 2);
    const QByteArray liquidado = Genera(7005);
    EXPECT_EQ(liquidado, vivo);
    EXPECT_EQ(Texto(liquidado, QStringLiteral("Invoices/Invoice/InvoiceTotals/InvoiceTotal")), QStringLiteral("1080.00"));
    EXPECT_EQ(Texto(liquidado, QStringLiteral("Parties/BuyerParty/LegalEntity/AddressInSpain/PostCode")), QStringLiteral("28901"));
}

// A value the file cannot go without is told by its name, and no file is written.
TEST_F(FicherosFacturae, SinUnValorNecesarioNoSeEscribeNada)
{
    const struct { const char *sql; const char *falta; } casos[] = {
        {"UPDATE ALQ_VOLUNTA SET CODPOSTAL = NULL", "falta el código postal del pagador"},
        {"UPDATE ALQ_VOLUNTA SET CODPOSTAL = '2890'", "falta el código postal del pagador"},
        {"UPDATE ALQ_VOLUNTA SET NIF = ' '", "falta el NIF del pagador"},
        {"UPDATE ALQ_VOLUNTA SET POBLACION = '', PROVINCIA = NULL", "faltan la población del pagador y la provincia del pagador"},
        {"UPDATE ALQ_VOLUNTA SET ULTFACTURA = NULL", "falta el número de factura"},
        {"UPDATE ALQ_VOLUNTA SET NIF = NULL, APEYNOM = NULL, DIRSIGLA = NULL, DIR = NULL, DIRNUM = NULL, DIRLETRA = NULL",
         "faltan el NIF del pagador, el nombre del pagador y la dirección del pagador"},
        {"UPDATE ALQ_PROPIETARIOS SET CP = 'ABCDE'", "falta el código postal del propietario"},
    };
    int codigo = 7100;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.falta);
        Recibo(++codigo, 1, "12345678Z", "MARTA RUIZ", 1, 0, {{100, 21, 0, 21}});
        entorno.Ejecuta(QString::fromUtf8(c.sql) +
                        (QByteArray(c.sql).contains("PROPIETARIOS") ? QStringLiteral(" WHERE CODIGO = 1")
                                                                    : QStringLiteral(" WHERE CODRECAUDACION = %1").arg(codigo)));
        const QString fichero = carpeta.filePath(QStringLiteral("factura-%1.xml").arg(codigo));
        try {
            GeneraFacturae(codigo, fichero);
            ADD_FAILURE() << "written";
        } catch (const std::runtime_error &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()).toStdString(),
                      QStringLiteral("No se ha generado la factura electrónica: %1.").arg(QString::fromUtf8(c.falta)).toStdString());
        }
        EXPECT_FALSE(QFile::exists(fichero));
    }
    EXPECT_THROW(GeneraFacturae(999999, carpeta.filePath(QStringLiteral("ninguna.xml"))), std::runtime_error) << "no such receipt";
    EXPECT_FALSE(QFile::exists(carpeta.filePath(QStringLiteral("ninguna.xml"))));
}

// A file that cannot be written is a failure, not a silent success.
TEST_F(FicherosFacturae, FicheroQueNoSePuedeEscribir)
{
    EXPECT_THROW(GeneraFacturae(9001, carpeta.filePath(QStringLiteral("no/existe/factura.xml"))), std::runtime_error);
}

} // namespace
