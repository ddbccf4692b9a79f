// TicketBAI documents: amounts and dates as written, CRC-8, the identifier and the QR text; the
// invoice and the annulment of each authority signed, valid against the TicketBAI schemas and
// verified; each VAT rate its own base, the chain in every authority's invoice, a payer without a
// Spanish identifier as a service with its own document; the owner's settings file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/base/defines.h"
#include "core/base/moduloDatos.h"
#include "core/comun/umensajes.h"
#include "db/db.h"
#include "invoicing/registros_prueba.h"
#include "invoicing/ticketbai/ajustesTicketBai.h"
#include "invoicing/ticketbai/documentosTicketBai.h"
#include "invoicing/ticketbai/qr_prueba.h"
#include "platform/certs/certificados_prueba.h"
#include "support/entorno_prueba.h"
#include "xml/signature.h"
#include "xml/xml.h"

namespace {

TEST(TextosTicketBai, ImportesFechasYCrc)
{
    const std::pair<double, const char *> importes[] = {{100.00, "100"}, {12.50, "12.5"}, {0, "0"}, {1234.56, "1234.56"},
                                                        {-3.10, "-3.1"}, {0.005, "0.01"}, {-0.004, "0"}, {12.099999, "12.1"}};
    for (const auto &[valor, texto] : importes)
        EXPECT_EQ(TextoImporteTicketBai(valor), texto) << valor;
    EXPECT_EQ(TextoFechaTicketBai(QDate(2026, 3, 7)), "07-03-2026");
    EXPECT_EQ(CalculaCRC8("123456789"), 0xF4);
    EXPECT_EQ(CalculaCRC8("abc"), 95);
    EXPECT_EQ(CalculaCRC8(""), 0);
}

TEST(TextosTicketBai, IdentificadorYQr)
{
    const QString id = IdentificadorTicketBai("B00000034", QDate(2026, 12, 17), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(id.size(), 39);
    EXPECT_TRUE(id.startsWith("TBAI-B00000034-171226-ABCDEFGHIJKLM-"));
    EXPECT_EQ(id.right(3), QStringLiteral("%1").arg(CalculaCRC8(id.left(36)), 3, 10, QLatin1Char('0')));
    EXPECT_TRUE(IdentificadorTicketBai("12345678901", QDate(2026, 1, 2), "X").startsWith("TBAI-123456789-020126-X-"))
        << "a longer identifier gives its first nine";
    EXPECT_TRUE(IdentificadorTicketBai("1234567Z", QDate(2026, 1, 2), "X").startsWith("TBAI-01234567Z-"));

    const QString base = "https://qr.example/qr/?id=";
    const QString qr = TextoQrTicketBai(base, id, "1", " 00042 ", 1210.0);
    EXPECT_TRUE(qr.startsWith(id + "&s=1&nf=00042&i=1210&cr=")) << qr.toStdString();
    EXPECT_EQ(qr.right(3), QStringLiteral("%1").arg(CalculaCRC8(base + qr.left(qr.indexOf("&cr="))), 3, 10, QLatin1Char('0')));
    EXPECT_TRUE(TextoQrTicketBai(base, id, "", "7", 5).contains("&s=&nf=7&i=5&cr=")) << "an empty series";
}

// Every value of the QR reads back as it was, through a decoder of its own, the identifier's "+"
// and "/" included, and the check digits are those of the text as encoded.
TEST(TextosTicketBai, QrLeidoPorUnDecodificadorCorriente)
{
    const QString base = "https://qr.example/qr/?id=";
    const struct { const char *firma, *serie, *numero; double total; const char *importe; } casos[] = {
        {"AB+/CD+/EF+/G", "1", "00042", 1210.0, "1210"},
        {"+++++++++++++", "", "A/7 B&C=D", -35.5, "-35.5"},
        {"/////////////", "1", "Nº 12+3", 0.07, "0.07"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.firma);
        const QString id = IdentificadorTicketBai("B00000034", QDate(2026, 12, 17), QString::fromUtf8(c.firma));
        const QString qr = TextoQrTicketBai(base, id, QString::fromUtf8(c.serie), QString::fromUtf8(c.numero), c.total);
        const auto leido = ConsultaDecodificada(base + qr);
        ASSERT_EQ(leido.size(), 5u) << qr.toStdString();
        EXPECT_EQ(leido.at("id"), id);
        EXPECT_EQ(leido.at("s"), QString::fromUtf8(c.serie));
        EXPECT_EQ(leido.at("nf"), QString::fromUtf8(c.numero));
        EXPECT_EQ(leido.at("i"), QLatin1String(c.importe));
        const QString texto = base + qr.left(qr.indexOf("&cr="));
        EXPECT_EQ(leido.at("cr"), QStringLiteral("%1").arg(CalculaCRC8(texto), 3, 10, QLatin1Char('0')));
        EXPECT_FALSE(qr.contains(u'+') || qr.mid(1).contains(u'/')) << qr.toStdString();
    }
}

// The widest text the values allow: a signature of characters that all encode, a 10-character
// invoice number of 4-byte characters, the widest total, the longest base; it fits the column and
// the procedure that stores it, and comes back whole.
TEST(TextosTicketBai, ElQrMasLargoCabeEnteroEnSuColumna)
{
    const QString base = QStringLiteral("https://") + QString(64, u'q') + QStringLiteral("/TBAI/QRTBAI/?id=");
    const QString id = IdentificadorTicketBai("B00000034", QDate(2026, 12, 17), QStringLiteral("+++++++++++++"));
    QString numero;
    for (int i = 0; i < 10; ++i)
        numero += QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString qr = base + TextoQrTicketBai(base, id, "1", numero, -999999999999.99);
    EXPECT_EQ(qr.size() - base.size(), 219) << qr.toStdString();
    EXPECT_LE(qr.size(), LongitudQrTicketBai);
    EXPECT_EQ(ConsultaDecodificada(qr).at("nf"), numero);

    EntornoPrueba entorno;
    entorno.Ejecuta("INSERT INTO ALQ_VOLUNTA (CODRECAUDACION, CODREMESAS, FECHAEMISION) VALUES (88901, 1, '2026-12-17')");
    const QString largo = qr + QString(LongitudQrTicketBai - qr.size(), u'x');
    db::ExecProcedure(dm->datos, dm->transacion, QStringLiteral("TICKETBAI_ANOTA_RESPUESTA"),
                      {{QStringLiteral("CODRECAUDACION"), 88901}, {QStringLiteral("ESTADO"), QStringLiteral("Correcto")},
                       {QStringLiteral("CODIGOERROR"), QString()}, {QStringLiteral("DESCRIPCION"), QString()},
                       {QStringLiteral("CODIGOQR"), largo}, {QStringLiteral("ENCADENA"), QStringLiteral("S")},
                       {QStringLiteral("NIFEMISOR"), QStringLiteral("B00000034")}, {QStringLiteral("DISPOSITIVO"), QStringLiteral("ABCD-0123")},
                       {QStringLiteral("SERIE"), QStringLiteral("1")}, {QStringLiteral("NUMERO"), QStringLiteral("1")},
                       {QStringLiteral("FECHA"), QStringLiteral("17-12-2026")}, {QStringLiteral("FIRMA"), QStringLiteral("F")}});
    EXPECT_EQ(db::ReadValue(dm->datos, dm->transacion,
                            QStringLiteral("SELECT CODIGOQR FROM TICKETBAI_RESULTADO WHERE CODRECAUDACION = 88901"))
                  .toString(),
              largo);
}

TEST(TextosTicketBai, DestinatarioNacionalYNumeroDeSerie)
{
    const std::pair<const char *, bool> casos[] = {{"12345678Z", true}, {" 12345678z ", true}, {"X1234567L", true},
                                                   {"B00000034", true},  {"12345678A", false}, {"AB1234567", false},
                                                   {"", false}};
    for (const auto &[nif, nacional] : casos)
        EXPECT_EQ(DestinatarioNacional(nif), nacional) << nif;

    QTemporaryDir carpeta;
    const QString fichero = carpeta.filePath("machine-id");
    QFile f(fichero);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("0123abcd4567ef0123abcd4567ef01\n");
    f.close();
    EXPECT_EQ(NumeroSerieVolumen(fichero), "0123-ABCD");
    EXPECT_EQ(NumeroSerieVolumen(carpeta.filePath("no-existe")), "");
    EXPECT_EQ(FicheroFacturaTicketBai("/x", " 17 ", 9), "/x/Factura 17 9.xml");
    EXPECT_NE(FicheroAnulacionTicketBai("/x", " 17 ", 9), FicheroFacturaTicketBai("/x", " 17 ", 9))
        << "the annulment never replaces the signed invoice";
}

class DocumentosTicketBai : public ::testing::Test
{
protected:
    static TReciboTicketBai Recibo(TDiputacion d)
    {
        TReciboTicketBai r;
        r.diputacion = d;
        r.nifEmisor = "B00000034";
        r.nombreEmisor = "INMUEBLES DEL NORTE SL";
        r.nifDestinatario = "12345678Z";
        r.nombreDestinatario = "PÉREZ SANZ, LUIS";
        r.codigoPostal = "20001";
        r.direccion = "CALLE MAYOR 12";
        r.numeroFactura = " 00042";
        r.fechaEmision = QDate(2026, 12, 1);
        r.horaExpedicion = QTime(9, 30, 5);
        r.claveRegimen = "01";
        r.lineas = {{"RENTA", 1000.00, 210.00, 0, 21}};
        r.software = {"TBAIPRUEBA0000000001", "B00000034", "PROGRAMA DE PRUEBA", "1.0"};
        r.numSerieDispositivo = "0123-ABCD";
        return r;
    }
    QByteArray Firma(const QByteArray &documento) { return FirmaTicketBaiPrueba(documento, pkcs12); }
    AutoridadPrueba autoridad;
    std::string pkcs12 = Pkcs12Prueba(autoridad.Emite("INMUEBLES DEL NORTE SL", -1, 365, false, true), "x").toStdString();
};

TEST_F(DocumentosTicketBai, CadaDiputacionFirmadoValidoYVerificado)
{
    const TEncadenamientoTicketBai anterior{"1", "00041", "01-11-2026", QString(100, u'Q')};
    for (const TDiputacion d : {TDiputacion::Gipuzkoa, TDiputacion::Araba, TDiputacion::Bizkaia}) {
        const char *nombre = d == TDiputacion::Gipuzkoa ? "Gipuzkoa" : d == TDiputacion::Araba ? "Araba" : "Bizkaia";
        TReciboTicketBai r = Recibo(d);
        r.anterior = anterior;
        const QByteArray factura = Firma(DocumentoFacturaTicketBai(r));
        EXPECT_EQ(ErroresDocumentoContraEsquema(factura, "ticketbai/ticketBaiV1-2.xsd"), QString()) << nombre;
        const auto doc = xml::Document::LoadText(factura);
        ASSERT_TRUE(doc) << nombre;
        const xml::Element raiz = doc->Root();
        EXPECT_EQ(raiz.ChildContent("Factura|CabeceraFactura|SerieFactura"), SerieFacturaTicketBai(d)) << nombre;
        EXPECT_EQ(raiz.ChildContent("Factura|CabeceraFactura|NumFactura"), "00042") << "trimmed";
        EXPECT_EQ(raiz.ChildContent("Factura|CabeceraFactura|FechaExpedicionFactura"), "01-12-2026");
        EXPECT_EQ(raiz.ChildContent("Factura|DatosFactura|ImporteTotalFactura"), "1210");
        // The chain goes with every authority's invoice.
        EXPECT_EQ(raiz.ChildContent("HuellaTBAI|EncadenamientoFacturaAnterior|NumFacturaAnterior"), "00041") << nombre;
        EXPECT_EQ(raiz.ChildContent("HuellaTBAI|Software|LicenciaTBAI"), "TBAIPRUEBA0000000001");
        EXPECT_EQ(raiz.ChildContent("HuellaTBAI|NumSerieDispositivo"), "0123-ABCD");
        EXPECT_EQ(FirmaDeDocumento(factura).size(), 100);

        const QByteArray anulacion = Firma(DocumentoAnulacionTicketBai(r));
        EXPECT_EQ(ErroresDocumentoContraEsquema(anulacion, "ticketbai/Anula_ticketBaiV1-2.xsd"), QString()) << nombre;
        const auto anula = xml::Document::LoadText(anulacion);
        EXPECT_EQ(anula->Root().ChildContent("IDFactura|CabeceraFactura|NumFactura"), "00042") << "trimmed as the invoice's";
        EXPECT_TRUE(anula->Root().FindChild("HuellaTBAI|EncadenamientoFacturaAnterior").IsNull());
    }
}

TEST_F(DocumentosTicketBai, CadaTipoDeIvaConSuBaseYLasRetencionesSumadas)
{
    TReciboTicketBai r = Recibo(TDiputacion::Gipuzkoa);
    r.lineas = {{"RENTA", 1000.00, 210.00, 150.00, 21},
                {"GARAJE", 100.00, 10.00, 15.00, 10},
                {"COMUNIDAD", 50.00, 0, 0, 0},
                {"TRASTERO", 20.00, 4.20, 3.00, 21}};
    const QByteArray firmado = Firma(DocumentoFacturaTicketBai(r));
    EXPECT_EQ(ErroresDocumentoContraEsquema(firmado, "ticketbai/ticketBaiV1-2.xsd"), QString());
    const auto doc = xml::Document::LoadText(firmado);
    const xml::Element datos = doc->Root().FindChild("Factura|DatosFactura");
    EXPECT_EQ(datos.ChildContent("ImporteTotalFactura"), "1394.2");
    EXPECT_EQ(datos.ChildContent("RetencionSoportada"), "168");
    const xml::Element sujeta = doc->Root().FindChild("Factura|TipoDesglose|DesgloseFactura|Sujeta");
    EXPECT_EQ(sujeta.ChildContent("Exenta|DetalleExenta|BaseImponible"), "50");
    const QString texto = QString::fromUtf8(firmado);
    EXPECT_TRUE(texto.contains("<BaseImponible>100</BaseImponible><TipoImpositivo>10.00</TipoImpositivo><CuotaImpuesto>10</CuotaImpuesto>"))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains("<BaseImponible>1020</BaseImponible><TipoImpositivo>21.00</TipoImpositivo><CuotaImpuesto>214.2</CuotaImpuesto>"));

    // Without VAT: the exempt base, no taxed block; without lines: nothing in detail, a total of 0.
    r.lineas = {{"RENTA VIVIENDA", 700.00, 0, 0, 0}};
    const QByteArray exenta = Firma(DocumentoFacturaTicketBai(r));
    EXPECT_EQ(ErroresDocumentoContraEsquema(exenta, "ticketbai/ticketBaiV1-2.xsd"), QString());
    EXPECT_FALSE(exenta.contains("NoExenta"));
    r.lineas.clear();
    const QByteArray vacia = Firma(DocumentoFacturaTicketBai(r));
    EXPECT_EQ(ErroresDocumentoContraEsquema(vacia, "ticketbai/ticketBaiV1-2.xsd"), QString());
    EXPECT_FALSE(vacia.contains("DetallesFactura"));
    EXPECT_TRUE(vacia.contains("<ImporteTotalFactura>0</ImporteTotalFactura>"));
}

// Every kind of receipt, for each authority: the breakdown declares the invoice's whole total, its
// exempt base and its VAT, a credit note's negative ones included.
TEST_F(DocumentosTicketBai, CadaReciboDeclaraSuTotalEnElDesglose)
{
    const struct
    {
        std::vector<TLineaTicketBai> lineas;
        const char *nif;
        long long total, exenta, cuota;
        const char *porque;
    } recibos[] = {
        {{{"RENTA", 1000, 210, 0, 21}}, "12345678Z", 121000, 0, 21000, "taxed at one rate"},
        {{{"RENTA", 1000, 210, 150, 21}, {"GARAJE", 100, 10, 0, 10}, {"COMUNIDAD", 50, 0, 0, 0}}, "12345678Z", 137000, 5000,
         22000, "two rates and an exempt line"},
        {{{"RENTA VIVIENDA", 700, 0, 0, 0}}, "12345678Z", 70000, 70000, 0, "the rent of a dwelling alone"},
        {{}, "12345678Z", 0, 0, 0, "no lines"},
        {{{"ABONO RENTA", -100, -21, 0, 21}, {"ABONO COMUNIDAD", -50, 0, 0, 0}}, "12345678Z", -17100, -5000, -2100,
         "a credit note with a taxed and an untaxed line"},
        {{{"ABONO RENTA", -100, -21, -15, -21}}, "12345678Z", -12100, 0, -2100, "a credit note whose rate has its sign"},
        {{{"RENTA", 1000, 210, 0, 21}, {"ABONO RENTA", -1000, -210, 0, 21}, {"COMUNIDAD", 30, 0, 0, 0}}, "12345678Z", 3000, 3000, 0,
         "a line and its correction in one receipt"},
        {{{"ABONO RENTA", -100, -21, 0, 21}, {"ABONO COMUNIDAD", -50, 0, 0, 0}}, "IT12345678901", -17100, -5000, -2100,
         "a credit note to a payer without a Spanish identifier"},
    };
    for (const TDiputacion d : {TDiputacion::Gipuzkoa, TDiputacion::Araba, TDiputacion::Bizkaia}) {
        for (const auto &c : recibos) {
            const std::string caso = TextoDiputacion(d).toStdString() + ": " + c.porque;
            TReciboTicketBai r = Recibo(d);
            r.lineas = c.lineas;
            r.nifDestinatario = QString::fromLatin1(c.nif);
            r.paisDestinatario = QStringLiteral("IT");
            const QByteArray firmado = Firma(DocumentoFacturaTicketBai(r));
            EXPECT_EQ(ErroresDocumentoContraEsquema(firmado, "ticketbai/ticketBaiV1-2.xsd"), QString()) << caso;
            const auto doc = xml::Document::LoadText(firmado);
            ASSERT_TRUE(doc) << caso;
            EXPECT_EQ(CentimosDeTexto(doc->Root().ChildContent("Factura|DatosFactura|ImporteTotalFactura")), c.total) << caso;
            const TDesgloseLeido desglose = DesgloseTicketBai(firmado);
            EXPECT_EQ(desglose.Total(), c.total) << caso;
            EXPECT_EQ(desglose.exenta, c.exenta) << caso;
            EXPECT_EQ(desglose.cuota, c.cuota) << caso;
            EXPECT_EQ(CentimosDeTexto(TextoImporteTicketBai(TotalFacturaTicketBai(r))), c.total) << caso << ": the QR's total";
        }
    }
}

TEST_F(DocumentosTicketBai, UnPagadorSinNifEspanolEsUnServicioConSuDocumento)
{
    TReciboTicketBai r = Recibo(TDiputacion::Araba);
    r.nifDestinatario = "IT12345678901";
    r.paisDestinatario = "IT";
    r.tipoIdentificacion = "02";
    const QByteArray firmado = Firma(DocumentoFacturaTicketBai(r));
    EXPECT_EQ(ErroresDocumentoContraEsquema(firmado, "ticketbai/ticketBaiV1-2.xsd"), QString());
    const auto doc = xml::Document::LoadText(firmado);
    const xml::Element otro = doc->Root().FindChild("Sujetos|Destinatarios|IDDestinatario|IDOtro");
    EXPECT_EQ(otro.ChildContent("CodigoPais"), "IT");
    EXPECT_EQ(otro.ChildContent("IDType"), "02");
    EXPECT_EQ(otro.ChildContent("ID"), "IT12345678901");
    EXPECT_FALSE(doc->Root().FindChild("Factura|TipoDesglose|DesgloseTipoOperacion|PrestacionServicios|Sujeta").IsNull())
        << "a rent is a service";

    // With no document type known, "other document", never a passport.
    r.nifDestinatario.clear();
    r.tipoIdentificacion.clear();
    const auto sinNif = xml::Document::LoadText(DocumentoFacturaTicketBai(r));
    EXPECT_EQ(sinNif->Root().ChildContent("Sujetos|Destinatarios|IDDestinatario|IDOtro|IDType"), "06");
}

TEST(AjustesTicketBai, ElFicheroDelPropietario)
{
    QTemporaryDir carpeta;
    const QString anterior = RutaPrograma;
    RutaPrograma = carpeta.path() + "/cat";
    EXPECT_EQ(FicheroTicketBai(7), carpeta.path() + "/ticketbai7.txt") << "without the Catalan folder";
    {
        GuionMensajes guion({});
        EXPECT_FALSE(LeerConfiguracionTicketBai(7));
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, "Debe seleccionar previamente el certificado");
    }
    ASSERT_TRUE(GuardaFicheroTicketBai(7, {"", "EMPRESA SL"}));
    {
        GuionMensajes guion({});
        EXPECT_FALSE(LeerConfiguracionTicketBai(7));
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, "Debe seleccionar previamente la ruta donde guardar los ficheros XML");
    }
    QFile f(FicheroTicketBai(7));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("7\nC:\\tbai\\xml\nCN = EMPRESA SL\n");
    f.close();
    EXPECT_TRUE(LeerConfiguracionTicketBai(7));
    EXPECT_EQ(RutaXmlTicketBai, "C:/tbai/xml");
    EXPECT_EQ(CertificadoTicketBai, "EMPRESA SL");
    RutaPrograma = anterior;
}

} // namespace
