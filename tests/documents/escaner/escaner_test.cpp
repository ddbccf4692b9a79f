// The scanner window over SANE's test device: pages acquired, mirrored and saved as one A4 PDF of
// JPEG pictures (read back by poppler), the quality chosen by the user, and what EscaneaDocumento
// answers: the last file written whole, or nothing.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include "core/comun/umensajes.h"
#include "documents/escaner/pdfEscaneado.h"
#include "documents/escaner/uEscaner.h"
#include "platform/report/herramientas_pdf.h"
#include "platform/scan/escaner_sane.h"
#include "support/guionFicheros.h"
#include "support/modal.h"

namespace {

// A picture with something to compress: a gradient with a diagonal.
QImage Muestra(int ancho, int alto)
{
    QImage imagen(ancho, alto, QImage::Format_RGB32);
    // x stays below ancho and y below alto, so the red and green ramps end at 254 at most, and the
    // product is taken modulo 256: each channel fits its byte. In a picture 600 wide, x = 300
    // gives 76500 / 600 = 127.
    for (int y = 0; y < alto; ++y)
        for (int x = 0; x < ancho; ++x)
            imagen.setPixel(x, y, qRgb((x * 255) / ancho, (y * 255) / alto, (x == y) ? 255 : (x * y) % 256));
    return imagen;
}

// The picture is enlarged or reduced by one factor until it meets the first edge of the sheet,
// whichever side that is; the room left over goes below it or is split between its two sides.
TEST(ColocaEnA4, LaPaginaEnteraConSusProporciones)
{
    // Points on a 595.28 x 841.89 sheet, with y counted from the bottom edge upwards. The 800 x
    // 400 picture becomes 595.28 x 297.64, and 841.89 - 297.64 = 544.25 puts it against the top.
    // The 400 x 1600 one becomes 210.47 wide, and half of the remaining 384.81 is its left margin.
    const struct { int ancho, alto; QRectF sitio; const char *que; } casos[] = {
        {1654, 2339, {0.00, 0.08, 595.28, 841.81}, "an A4 scan at 200 dpi fills the page"},
        {800, 400, {0.00, 544.25, 595.28, 297.64}, "a wide page: the whole width, at the top"},
        {400, 1600, {192.40, 0.00, 210.47, 841.89}, "a tall narrow page: the whole height, centred"},
    };
    for (const auto &c : casos) {
        const QRectF r = ColocaEnA4(c.ancho, c.alto);
        EXPECT_NEAR(r.x(), c.sitio.x(), 0.01) << c.que;
        EXPECT_NEAR(r.y(), c.sitio.y(), 0.01) << c.que;
        EXPECT_NEAR(r.width(), c.sitio.width(), 0.01) << c.que;
        EXPECT_NEAR(r.height(), c.sitio.height(), 0.01) << c.que;
        // The table is rounded to two decimals, too coarse to prove the proportions, so the ratio
        // is checked on the unrounded result with a tighter tolerance.
        EXPECT_NEAR(r.width() / r.height(), double(c.ancho) / c.alto, 1e-6) << "proportions kept";
    }
}

TEST(PdfEscaneado, TresPaginasA4ConFotosJpegYLaCalidadDelUsuario)
{
    QTemporaryDir carpeta;
    // The sizes all differ, so a page out of its place shows in the listing, and the last page is
    // turned to grey to see whether it keeps a single channel in the file.
    const std::vector<QImage> paginas = {Muestra(600, 800), Muestra(800, 300), Muestra(500, 700).convertToFormat(QImage::Format_Grayscale8)};
    const QString alta = carpeta.filePath("alta.pdf"), baja = carpeta.filePath("baja.pdf");
    // The same pages go out twice with nothing but the quality changed, which makes the two file
    // sizes comparable at the end.
    ASSERT_EQ(EscribePdfEscaneado(alta, paginas, 100), std::nullopt);
    ASSERT_EQ(EscribePdfEscaneado(baja, paginas, 50), std::nullopt);
    EXPECT_EQ(pruebas::NumeroPaginas(alta), 3);
    const QString info = pruebas::Ejecuta("pdfinfo", {alta});
    EXPECT_TRUE(info.contains("595.28 x 841.89 pts (A4)")) << info.toStdString();
    // pdfimages -list: page, num, type, width, height, color, comp, bpc, enc ...
    const QStringList imagenes = pruebas::Ejecuta("pdfimages", {"-list", alta}).split('\n', Qt::SkipEmptyParts).mid(2);
    // The two heading lines of pdfimages are already dropped, so each remaining row stands for one
    // picture.
    ASSERT_EQ(imagenes.size(), 3);
    const QStringList tamanos = {"600 800", "800 300", "500 700"};
    for (int i = 0; i < 3; ++i) {
        // The columns are padded with runs of blanks; simplified() reduces each run to one, and
        // the pieces can then be taken by their column number.
        const QStringList c = imagenes[i].simplified().split(' ');
        EXPECT_EQ(c.value(0), QString::number(i + 1));
        EXPECT_EQ(c.value(3) + " " + c.value(4), tamanos[i]) << "each page its own picture, in order";
        EXPECT_EQ(c.value(8), "jpeg");
        EXPECT_EQ(c.value(5), i == 2 ? "gray" : "rgb");
    }
    EXPECT_LT(QFileInfo(baja).size(), QFileInfo(alta).size()) << "quality 50 is smaller than 100";

    // A file that cannot be written leaves the one before as it was.
    EXPECT_NE(EscribePdfEscaneado(carpeta.filePath("no/existe.pdf"), paginas, 85), std::nullopt);
}

class VentanaEscaner : public ::testing::Test
{
protected:
    // Runs ahead of each test's body, so the test device is set up by the time a window is created
    // and lists its sources.
    VentanaEscaner() { pruebas::ConfiguraSane(); }
    QTemporaryDir carpeta;
};

TEST_F(VentanaEscaner, EscanearGirarYGuardarVaciaLaVentana)
{
    // A script without answers: this part of the test expects messages that only inform, and the
    // script keeps them to be looked at afterwards.
    GuionMensajes guion({});
    TfrmEscaner frm;
    ASSERT_EQ(frm.lstFuentes->count(), 2);
    EXPECT_EQ(frm.lstFuentes->currentRow(), 0);
    EXPECT_EQ(frm.cbCalidad->currentText(), "85");
    // With no page acquired, Guarda gives false and tells the user why.
    EXPECT_FALSE(frm.Guarda(carpeta.filePath("nada")));
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    EXPECT_EQ(guion.Mostrados()[0].texto, "Debe escanear el documento antes de poder guardarlo");

    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(frm.bEscanearClick());
    ASSERT_EQ(frm.Paginas.size(), 3u);
    // Acquiring adds pages at the end without moving the view: after three scans the first one is
    // still shown, so there is nothing behind it and two pages ahead.
    EXPECT_EQ(frm.CurrentImage, 0);
    EXPECT_FALSE(frm.bAtras->isEnabled());
    EXPECT_TRUE(frm.bAdelante->isEnabled());
    frm.bAdelanteClick();
    frm.bAdelanteClick();
    // CurrentImage counts from 0 and the label from 1, so index 2 reads "3".
    EXPECT_EQ(frm.lblPagina->text(), "3");
    EXPECT_FALSE(frm.bAdelante->isEnabled());

    // Mirroring twice in one direction gives the page back.
    frm.Paginas[2] = Muestra(120, 160);
    // QImage shares its pixels until one of the copies is changed, so this copy keeps the page as
    // it is now while the window mirrors its own.
    const QImage antes = frm.Paginas[2];
    frm.bRotarHorizontalClick();
    EXPECT_NE(frm.Paginas[2], antes);
    // In a page 120 wide, column 0 lands on column 119, on the same row.
    EXPECT_EQ(frm.Paginas[2].pixel(119, 0), antes.pixel(0, 0));
    frm.bRotarHorizontalClick();
    EXPECT_EQ(frm.Paginas[2], antes);
    frm.bRotarVerticalClick();
    // The vertical mirror moves row 0 to row 159 of 160 and leaves the column alone. It starts
    // from the original page, because the two horizontal mirrors have cancelled out.
    EXPECT_EQ(frm.Paginas[2].pixel(0, 159), antes.pixel(0, 0));
    frm.bRotarVerticalClick();
    EXPECT_EQ(frm.Paginas[2], antes);

    ASSERT_TRUE(frm.Guarda(carpeta.filePath("tres")));
    EXPECT_EQ(frm.nombre_Fichero, carpeta.filePath("tres.pdf")) << "the extension added";
    EXPECT_EQ(pruebas::NumeroPaginas(frm.nombre_Fichero), 3);
    // A successful save ends the document: the pages go, both arrows are disabled and the label
    // returns to 1, ready for the next scan.
    EXPECT_TRUE(frm.Paginas.empty());
    EXPECT_FALSE(frm.bAtras->isEnabled());
    EXPECT_FALSE(frm.bAdelante->isEnabled());
    EXPECT_EQ(frm.lblPagina->text(), "1");
}

TEST_F(VentanaEscaner, EscaneaDocumentoDevuelveElUltimoGuardadoONada)
{
    const QString primero = carpeta.filePath("uno.pdf"), segundo = carpeta.filePath("dos.pdf");
    // The steps are handed over before the call because EscaneaDocumento creates the window
    // itself; they must end by closing it for the call to return.
    AlAbrirse<TfrmEscaner>([&](TfrmEscaner *frm) {
        for (const QString &f : {primero, segundo}) {
            frm->bEscanearClick();
            frm->Guarda(f);
        }
        frm->close();
    });
    // Two documents were saved in one window, and the second path replaces the first as the
    // answer.
    EXPECT_EQ(EscaneaDocumento(), segundo);

    AlAbrirse<TfrmEscaner>([](TfrmEscaner *frm) {
        frm->bEscanearClick();
        frm->close();
    });
    EXPECT_EQ(EscaneaDocumento(), QString()) << "pages never saved give no file";

    // A save that fails answers nothing: no caller copies a file that is not there.
    GuionMensajes guion({});
    AlAbrirse<TfrmEscaner>([&](TfrmEscaner *frm) {
        frm->bEscanearClick();
        // The folder "falta" does not exist, so the file cannot be created; Guarda reports it and,
        // unlike after a good save, does not empty the window.
        EXPECT_FALSE(frm->Guarda(carpeta.filePath("falta/ninguno.pdf")));
        EXPECT_EQ(frm->Paginas.size(), 1u) << "the pages stay";
        frm->close();
    });
    EXPECT_EQ(EscaneaDocumento(), QString());
    EXPECT_EQ(guion.Mostrados().size(), 1u);

    // Its save dialog opens in the record's folder: what the user saves lands there, nowhere else.
    QTemporaryDir registro;
    // Scripts the file dialog: it answers with this path and records what it was asked, including
    // the folder it was opened in.
    GuionFicheros guardar({QDir(registro.path()).absoluteFilePath("escaneo.pdf")});
    AlAbrirse<TfrmEscaner>([&](TfrmEscaner *frm) {
        frm->bEscanearClick();
        frm->bGuardarClick();
        frm->close();
    });
    EXPECT_EQ(EscaneaDocumento(registro.path()), QDir(registro.path()).absoluteFilePath("escaneo.pdf"));
    ASSERT_EQ(guardar.Preguntas().size(), 1u);
    // Both folders are made absolute before comparing, so a different spelling of the same path
    // does not count as a difference.
    EXPECT_EQ(QDir(guardar.Preguntas()[0].directory).absolutePath(), QDir(registro.path()).absolutePath());
}

} // namespace
