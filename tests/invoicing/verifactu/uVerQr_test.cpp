// The state window of a receipt's records: the latest record and its QR code, the history, and the
// annulment's guards.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "core/comun/umensajes.h"
#include "invoicing/rutas_prueba.h"
#include "invoicing/verifactu/uEstadoVerifactu.h"
#include "invoicing/verifactu/uVerQr.h"
#include "support/entorno_prueba.h"
#include "support/rejilla_prueba.h"

// The picture takes the largest size that fits the box and keeps its proportions. In a 100 x 300
// box a 30 x 20 picture is limited by the width: 20 * 100 / 30 = 66.67, cut to 66. A picture
// without size has no proportion to keep and gives an empty size.
TEST(VerQr, TamanoDelDibujoSegunLaCaja)
{
    const struct { QSize caja, imagen, esperado; const char *porque; } casos[] = {
        {{219, 219}, {29, 29}, {219, 219}, "square"},
        {{600, 219}, {29, 29}, {219, 219}, "very wide: drawn at the box's height"},
        {{219, 700}, {29, 29}, {219, 219}, "very tall: drawn at its width"},
        {{100, 300}, {30, 20}, {100, 66}, "cut to whole pixels, not rounded (66.67)"},
        {{219, 219}, {0, 0}, {0, 0}, "no picture"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TamanoQr(c.caja, c.imagen), c.esperado) << c.porque;
}

// The image is checked at one pixel per module, before any scaling, so pixel positions can be read
// as module positions.
TEST(VerQr, ImagenDelCodigoConZonaDeUnModulo)
{
    const QImage qr = ImagenQr(QStringLiteral("https://prewww2.aeat.es/wlpl/TIKE-CONT/ValidarQR?nif=A58818501&numserie=A7"
                                              "&fecha=01-03-2025&importe=121.00"));
    ASSERT_FALSE(qr.isNull());
    EXPECT_EQ(qr.width(), qr.height());
    // A QR code has 21 modules a side in version 1 and 4 more in each later version. Version 6,
    // for example, has 41, so the image is 43 wide and 43 - 2 - 21 = 20, a multiple of 4.
    EXPECT_EQ((qr.width() - 2 - 21) % 4, 0) << "a QR version's modules and one module of quiet zone each side";
    for (int n = 0; n < qr.width(); ++n)
        EXPECT_EQ(qGray(qr.pixel(n, 0)), 255) << "the quiet row";
    // The corner of a finder pattern is dark, so a dark pixel at (1, 1) under a light row 0 proves
    // a border of exactly one module.
    EXPECT_EQ(qGray(qr.pixel(1, 1)), 0) << "the finder pattern starts right after one module";
    // No text gives a null image, which the window relies on for a receipt without records.
    EXPECT_TRUE(ImagenQr(QString()).isNull());
}

namespace {

class VerQrTest : public ::testing::Test
{
protected:
    EntornoPrueba entorno;
    RutasPrueba rutas;
};

} // namespace

// Three records of one receipt go in from oldest to newest, with dates in the same order. The
// window must take its fingerprint and code from the last one and list all three backwards.
TEST_F(VerQrTest, UltimoRegistroEHistorialMasRecientePrimero)
{
    entorno.Ejecuta(QStringLiteral("INSERT INTO HUELLAS_PROPIETARIOS (CODRECAUDACION, HUELLA, CODIGOQR, MOVIMIENTO, FECHAENVIO, "
                                   "CODPROPIETARIO) VALUES (9002, 'H1', 'https://qr/1', 'alta', '01-03-2025', 3)"));
    entorno.Ejecuta(QStringLiteral("INSERT INTO HUELLAS_PROPIETARIOS (CODRECAUDACION, HUELLA, CODIGOQR, MOVIMIENTO, FECHAENVIO, "
                                   "CODPROPIETARIO) VALUES (9002, 'H2', 'https://qr/1', 'anulacion', '02-03-2025', 3)"));
    entorno.Ejecuta(QStringLiteral("INSERT INTO HUELLAS_PROPIETARIOS (CODRECAUDACION, HUELLA, CODIGOQR, MOVIMIENTO, FECHAENVIO, "
                                   "CODPROPIETARIO) VALUES (9002, 'H3', 'https://qr/3', 'subsanacion', '03-03-2025', 3)"));
    // The constructor loads everything: the fields are read right after it, without showing the
    // window.
    Tfrmverqr frm(9002, 3);
    EXPECT_EQ(frm.edHuella->text(), QStringLiteral("H3"));
    EXPECT_FALSE(frm.imgQr->Imagen().isNull());
    ASSERT_EQ(FilasRejilla(frm.grMovimientos), 3);
    // Column 1 of the grid holds the movement and column 0 the sending date, newest first.
    const char *movimientos[] = {"subsanacion", "anulacion", "alta"};
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(TextoCelda(frm.grMovimientos, n, 1), QString::fromLatin1(movimientos[n]));
    EXPECT_EQ(TextoCelda(frm.grMovimientos, 0, 0), QStringLiteral("03-03-2025"));

    // A receipt without records is a normal case: the window opens with an empty fingerprint, no
    // picture and no rows.
    Tfrmverqr vacio(9999, 3);
    EXPECT_TRUE(vacio.edHuella->text().isEmpty());
    EXPECT_TRUE(vacio.imgQr->Imagen().isNull());
    EXPECT_EQ(FilasRejilla(vacio.grMovimientos), 0);
}

// The annulment passes through its guards one at a time, and each block stops at a different one.
// A single message in each block shows that the click ended there. The blocks also close their
// window and message script before the next one starts.
TEST_F(VerQrTest, AnularSoloDeUnRegistroPresentado)
{
    // This text in the owner's row is what counts as using VeriFactu. Owner 3 needs it to get past
    // the first guard; owner 1 is left without it.
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_PROPIETARIOS SET VERIFACTU_ENTORNO = 'Activado modalidad Verifactu' WHERE CODIGO = 3"));
    // The latest record is itself an annulment, so there is nothing presented left to annul.
    entorno.Ejecuta(QStringLiteral("INSERT INTO HUELLAS_PROPIETARIOS (CODRECAUDACION, HUELLA, CODIGOQR, MOVIMIENTO, FECHAENVIO, "
                                   "CODPROPIETARIO) VALUES (9002, 'H2', 'https://qr/1', 'anulacion', '02-03-2025', 3)"));
    {
        Tfrmverqr frm(9002, 3);
        GuionMensajes guion({});
        frm.bAnularClick();
        // A plain notice and no question, which is why the script has no answer ready.
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, QStringLiteral("El registro no está presentado en hacienda"));
        EXPECT_TRUE(frm.bAnular->isEnabled());
    }
    {
        // Owner 1 does not use VeriFactu: asked to switch it on, answered No, nothing else.
        Tfrmverqr frm(9001, 1);
        GuionMensajes guion({kNo});
        frm.bAnularClick();
        // After the No the click goes no further: neither the check of the record nor the
        // annulment question adds a message.
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, QStringLiteral("Tiene el sistema verifactu desactivado , ¿Desea activarlo?"));
    }
    {
        // Owner 3 uses VeriFactu; answered No to the question: nothing sent, the button stays.
        entorno.Ejecuta(QStringLiteral("INSERT INTO HUELLAS_PROPIETARIOS (CODRECAUDACION, HUELLA, MOVIMIENTO, CODPROPIETARIO) "
                                       "VALUES (9001, 'H9', 'alta', 3)"));
        // The receipt now has a registration as its latest record and its owner uses VeriFactu, so
        // both guards let it through and the question is reached.
        Tfrmverqr frm(9001, 3);
        GuionMensajes guion({kNo});
        frm.bAnularClick();
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_TRUE(guion.Mostrados()[0].texto.startsWith(QStringLiteral("¿Está seguro que desea anular")));
        EXPECT_TRUE(frm.bAnular->isEnabled());
    }
}

// A fee invoice is looked up by CODFACTURA in HUELLAS, while receipts use HUELLAS_PROPIETARIOS.
// The switch is different too: the company's EMPRESA_OBLIGADA instead of a setting of the owner.
TEST_F(VerQrTest, FacturaDeHonorariosEnLaCadenaDeLaEmpresa)
{
    entorno.Ejecuta(QStringLiteral("INSERT INTO HUELLAS (CODFACTURA, HUELLA, CODIGOQR, MOVIMIENTO, FECHAENVIO) "
                                   "VALUES (5001, 'F1', 'https://qr/f', 'alta', '03-11-2025')"));
    // A receipt's record with the same number 5001, to catch a window that reads the wrong table:
    // it would show this fingerprint or count two movements.
    entorno.Ejecuta(QStringLiteral("INSERT INTO HUELLAS_PROPIETARIOS (CODRECAUDACION, HUELLA, MOVIMIENTO, CODPROPIETARIO) "
                                   "VALUES (5001, 'DE UN RECIBO', 'alta', 3)"));
    Tfrmverqrhonorarios frm(5001);
    EXPECT_EQ(frm.edHuella->text(), QStringLiteral("F1")) << "its own table, not the receipts'";
    EXPECT_EQ(FilasRejilla(frm.grMovimientos), 1);

    // The company is not obliged: offered to switch it on, answered No.
    entorno.Ejecuta(QStringLiteral("UPDATE VERIFACTU SET EMPRESA_OBLIGADA = 'N'"));
    // The window was built before the company's row changed, so the message proves that the
    // setting is read when the button is pressed.
    GuionMensajes guion({kNo});
    frm.bAnularClick();
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    EXPECT_EQ(guion.Mostrados()[0].texto, QStringLiteral("Tiene el sistema verifactu desactivado , ¿Desea activarlo?"));
    EXPECT_TRUE(frm.bAnular->isEnabled());
}

// The explanation is added when two things hold together: the description is empty and the answer
// file speaks of the certificate error. In the other cases, a missing file included, the
// description comes back as the single line, even when it is empty.
TEST_F(VerQrTest, DescripcionDeLaVentanaDeResultado)
{
    ASSERT_TRUE(rutas.Escribe(QStringLiteral("resultado.xml"),
                              "<html>Se ha producido un error al verificar el certificado presentado</html>"));
    ASSERT_TRUE(rutas.Escribe(QStringLiteral("otro.xml"), "<html>Servicio no disponible</html>"));
    const struct { const char *descripcion, *fichero; int lineas; const char *primera; const char *porque; } casos[] = {
        {"", "resultado.xml", 5, "Se ha producido un error al verificar el certificado presentado. Las causas",
         "the certificate error: four lines of explanation, then the empty description"},
        {"Codigo[1100]", "resultado.xml", 1, "Codigo[1100]", "a description of its own is shown alone"},
        {"", "otro.xml", 1, "", "another answer"},
        {"", "no-existe.xml", 1, "", "no answer file"},
    };
    for (const auto &c : casos) {
        const QStringList lineas = LineasDescripcionEstado(QString::fromUtf8(c.descripcion), rutas.Fichero(QString::fromLatin1(c.fichero)));
        // Stops the test on a wrong count, since the first and last lines are read next.
        ASSERT_EQ(lineas.size(), c.lineas) << c.porque;
        EXPECT_TRUE(lineas[0].startsWith(QString::fromUtf8(c.primera))) << c.porque;
        // The description closes the list in all cases, so the explanation goes before it and does
        // not replace it: 4 lines + 1 = 5.
        EXPECT_EQ(lineas.last(), QString::fromUtf8(c.descripcion)) << c.porque;
    }
}
