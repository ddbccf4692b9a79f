// The eight receipt templates of the installation, each printed from a print row of the sample
// receipt through the whole print path and read back from the PDF: texts, amounts and codes.
#include "receipts/prueba_impresion.h"

#include <QSet>
#include <QTemporaryDir>

#include "core/comun/umensajes.h"
#include "platform/report/herramientas_pdf.h"
#include "receipts/impresion/impRecibo.h"
#include "receipts/impresion/imprimeRecibo.h"

using pruebas::PruebaImpresion;

namespace {

const QString kQrVerifactu = QStringLiteral(
    "https://prewww2.aeat.es/wlpl/TIKE-CONT/ValidarQR?nif=B00000000&numserie=A7&fecha=01-03-2024&importe=2401.25");
const QString kQrTicketBai = QStringLiteral(
    "https://batuz.eus/QRTBAI/?id=TBAI-B00000000-010324-btFpwP8dcLGAF-237&s=A&nf=7&i=2401.25&cr=007");

class PlantillasRecibo : public PruebaImpresion
{
};

} // namespace

TEST_F(PlantillasRecibo, CadaFormatoImprimeSusTextosImportesYCodigos)
{
    // A line of six figures: its amount prints whole in every format.
    Linea(9001, QStringLiteral("OBRAS"), 123456.78);
    const struct { const char *plantilla; QStringList textos; bool barras; } casos[] = {
        {"alq_recibo57", {QStringLiteral("Pago en ventanilla bancaria"), QStringLiteral("000001")}, true},
        {"alq_recibo", {QStringLiteral("Concepto")}, false},
        {"alq_recibobordes", {QStringLiteral("Documento")}, false},
        {"alq_recibobordes3", {QStringLiteral("ORIGINAL"), QStringLiteral("COPIA PROPIETARIO"), QStringLiteral("COPIA INQUILINO")}, false},
        {"alq_reciboA4", {QStringLiteral("Base Imponible"), QStringLiteral("% IVA")}, false},
        {"alq_Recibomatricial", {QStringLiteral("Concepto")}, false},
        {"alq_reciboT1", {QStringLiteral("Concepto")}, false},
        {"alq_reciboFisca", {QStringLiteral("Renta"), QStringLiteral("Aumentos"), QStringLiteral("750,00"), QStringLiteral("RENTA")}, false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.plantilla);
        GuionMensajes guion({});
        const QString pdf = Salida(QLatin1String(c.plantilla) + QStringLiteral(".pdf"));
        ASSERT_TRUE(ImprimeReciboPDF(9001, QLatin1String(c.plantilla), pdf));
        EXPECT_TRUE(guion.Mostrados().empty()) << guion.Mostrados()[0].texto.toStdString();
        EXPECT_EQ(pruebas::NumeroPaginas(pdf), 1);
        const QString texto = pruebas::TextoPdf(pdf);
        QStringList esperados = {QStringLiteral("GARCÍA LÓPEZ, ANA"), QStringLiteral("MARÍA PEÑA GÓMEZ"),
                                 QStringLiteral("0000000007"), QStringLiteral("FACTURA"), QStringLiteral("2.401,25"),
                                 QStringLiteral("1.234,50"), QStringLiteral("123.456,78"), QStringLiteral("COMUNIDAD")};
        esperados += c.textos;
        for (const QString &t : esperados)
            EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
        const QStringList codigos = pruebas::CodigosPdf(pdf, 1);
        QSet<QString> qr;
        QStringList barras;
        for (const QString &codigo : codigos) {
            if (codigo.startsWith(QLatin1String("QR-Code:")))
                qr.insert(codigo.mid(8));
            else
                barras << codigo;
        }
        EXPECT_EQ(qr, (QSet<QString>{kQrVerifactu, kQrTicketBai}));
        if (c.barras) {
            const QString esperado = pruebas::PruebaImpresion::Texto(
                Fila(entorno.Entero(QStringLiteral("SELECT MAX(CODIGO) FROM IMP_RECIBO"))), "CODIGOBARRAS");
            ASSERT_EQ(barras.size(), 1) << codigos.join(u'\n').toStdString();
            EXPECT_TRUE(barras[0].contains(esperado)) << barras[0].toStdString() << " / " << esperado.toStdString();
        } else {
            EXPECT_TRUE(barras.isEmpty()) << barras.join(u'\n').toStdString();
        }
        for (const QString &f : pruebas::FuentesPdf(pdf))
            EXPECT_TRUE(f.contains(QStringLiteral(" yes "))) << f.toStdString();
    }
}
