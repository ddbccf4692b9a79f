#include <gtest/gtest.h>

#include "herramientas_pdf.h"
#include "report/barcode.h"
#include "report/error.h"
#include "report/report.h"

using namespace report;

namespace {

// A page with one code of the given kind; drawn at 300 dpi and read back by zbarimg.
QStringList Lee(const QString &objeto)
{
    Report informe;
    informe.LoadFromText(QStringLiteral("band MasterData height=60\n") + objeto, QStringLiteral("codigo.informe"));
    const PreparedReport r = informe.Prepare();
    return pruebas::CodigosImagen(RenderPage(r.pages.at(0), 300));
}

} // namespace

TEST(CodigosInforme, SeLeenTalComoSeEscriben)
{
    const QString url = QStringLiteral("https://prewww2.aeat.es/wlpl/TIKE-CONT/ValidarQR?nif=B00000000&numserie=A7&fecha=01-03-2024&importe=2401.25");
    const struct { QString objeto; QString esperado; } casos[] = {
        {QStringLiteral("qrcode x=10 y=10 w=40 h=40 level=M text=\"%1\"").arg(url), QStringLiteral("QR-Code:") + url},
        {QStringLiteral("qrcode x=10 y=10 w=40 h=40 level=H text=\"corto\""), QStringLiteral("QR-Code:corto")},
        // The bank-counter code: 46 digits in code set C.
        {QStringLiteral("barcode x=10 y=10 w=120 h=20 text=\"9050700000000000000000000079900001200000240120\""),
         QStringLiteral("CODE-128:9050700000000000000000000079900001200000240120")},
        {QStringLiteral("barcode x=10 y=10 w=100 h=20 show-text text=\"ABC-123 x\""), QStringLiteral("CODE-128:ABC-123 x")},
        {QStringLiteral("barcode x=10 y=10 w=100 h=20 text=\"12345\""), QStringLiteral("CODE-128:12345")},   // odd: set B
    };
    for (const auto &c : casos)
        EXPECT_EQ(Lee(c.objeto), QStringList{c.esperado}) << c.objeto.toStdString();
}

TEST(CodigosInforme, Ean128EmpiezaConFnc1)
{
    const QStringList leido = Lee(QStringLiteral("barcode x=10 y=10 w=120 h=20 type=ean128 text=\"90507000000001\""));
    ASSERT_EQ(leido.size(), 1);
    // zbar shows the GS1 data behind its symbology prefix.
    EXPECT_TRUE(leido[0].endsWith(QStringLiteral("90507000000001"))) << leido[0].toStdString();
    // FNC1 adds a symbol: the GS1 code is one symbol wider than the plain one.
    EXPECT_EQ(Code128(QStringLiteral("90507000000001"), true).width() - Code128(QStringLiteral("90507000000001"), false).width(), 11);
}

TEST(CodigosInforme, TextoVacioNoDibujaCodigo)
{
    Report informe;
    informe.LoadFromText(QStringLiteral("band MasterData height=60\nqrcode x=0 w=30 h=30 text=\"[' ']\"\n"
                                        "barcode x=0 y=35 w=30 h=10 text=\"\""),
                         QStringLiteral("vacio.informe"));
    EXPECT_TRUE(informe.Prepare().pages.at(0).items.empty());
    EXPECT_THROW(Code128(QStringLiteral("año"), false), Error);
}
