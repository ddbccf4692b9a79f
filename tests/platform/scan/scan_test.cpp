// Frames of every kind become pictures; SANE's test device lists its sources and delivers pages
// as pictures of the size it announced, gray or colour, one pass or three.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "platform/scan/escaner_sane.h"
#include "scan/scan.h"

namespace {

using scan::FrameParameters;
using scan::FrameFormat;

TEST(AddFrame, CadaProfundidadYTipoDeTrama)
{
    const struct
    {
        FrameParameters p;
        QByteArray datos;
        QRgb esperado[2];    // the first two pixels of the first line
        const char *que;
    } casos[] = {
        {{FrameFormat::Gray, 1, 8, 1, 1}, QByteArray("\x80", 1), {qRgb(0, 0, 0), qRgb(255, 255, 255)}, "lineart: a set bit is black"},
        {{FrameFormat::Gray, 2, 2, 1, 8}, QByteArray("\x10\xF0", 2), {qRgb(16, 16, 16), qRgb(240, 240, 240)}, "gray, 8 bits"},
        {{FrameFormat::Rgb, 6, 2, 1, 8}, QByteArray("\xFF\x00\x00\x00\x80\xFF", 6), {qRgb(255, 0, 0), qRgb(0, 128, 255)}, "RGB, 8 bits"},
        {{FrameFormat::Rgb, 1, 2, 1, 1}, QByteArray("\xA0", 1), {qRgb(255, 0, 255), qRgb(0, 0, 0)}, "RGB of one bit a sample"},
    };
    for (const auto &c : casos) {
        QImage imagen;
        ASSERT_TRUE(scan::AddFrame(c.p, c.datos, imagen)) << c.que;
        EXPECT_EQ(imagen.size(), QSize(c.p.pixelsPerLine, 1)) << c.que;
        EXPECT_EQ(imagen.pixel(0, 0), c.esperado[0]) << c.que;
        EXPECT_EQ(imagen.pixel(1, 0), c.esperado[1]) << c.que;
    }

    // 16 bits a sample in this machine's order: the high byte is what shows.
    quint16 muestras[2] = {0x1234, 0xFF00};
    QImage gris;
    ASSERT_TRUE(scan::AddFrame({FrameFormat::Gray, 4, 2, 1, 16}, QByteArray(reinterpret_cast<char *>(muestras), 4), gris));
    EXPECT_EQ(qGray(gris.pixel(0, 0)), 0x12);
    EXPECT_EQ(qGray(gris.pixel(1, 0)), 0xFF);

    // Three passes build one colour picture, a channel each.
    QImage color;
    ASSERT_TRUE(scan::AddFrame({FrameFormat::Red, 1, 1, 1, 8}, QByteArray("\x10", 1), color));
    ASSERT_TRUE(scan::AddFrame({FrameFormat::Green, 1, 1, 1, 8}, QByteArray("\x20", 1), color));
    ASSERT_TRUE(scan::AddFrame({FrameFormat::Blue, 1, 1, 1, 8}, QByteArray("\x30", 1), color));
    EXPECT_EQ(color.pixel(0, 0), qRgb(0x10, 0x20, 0x30));

    // Lines of unknown count are as many as the bytes hold; bytes short of what was announced are refused.
    QImage alto;
    ASSERT_TRUE(scan::AddFrame({FrameFormat::Gray, 2, 2, -1, 8}, QByteArray(6, '\x7F'), alto));
    EXPECT_EQ(alto.height(), 3);
    QImage corto;
    EXPECT_FALSE(scan::AddFrame({FrameFormat::Gray, 2, 2, 4, 8}, QByteArray(6, '\x7F'), corto));
    EXPECT_FALSE(scan::AddFrame({FrameFormat::Rgb, 2, 2, 1, 8}, QByteArray(2, '\x7F'), corto)) << "a line too short for its pixels";
}

TEST(Scanner, ElDispositivoDePruebaEntregaSusPaginas)
{
    pruebas::ConfiguraSane();
    const struct { std::map<QString, QString> opciones; bool color; size_t paginas; } casos[] = {
        {{}, false, 1},
        {{{"mode", "Color"}}, true, 1},
        {{{"mode", "Color"}, {"depth", "16"}, {"three-pass", "yes"}}, true, 1},
        {{{"mode", "Gray"}, {"depth", "1"}}, false, 1},
        {{{"source", "Automatic Document Feeder"}}, false, 10},
    };
    for (const auto &c : casos) {
        scan::Scanner escaner;
        ASSERT_TRUE(escaner.Available()) << escaner.Error().toStdString();
        const auto fuentes = escaner.Sources();
        ASSERT_EQ(fuentes.size(), 2u);
        EXPECT_EQ(fuentes[0].device, "test:0");
        EXPECT_FALSE(fuentes[0].product.isEmpty());
        std::vector<QImage> paginas;
        EXPECT_EQ(escaner.Acquire(fuentes[0].device, [&](const QImage &p) { paginas.push_back(p); }, c.opciones), QString());
        ASSERT_EQ(paginas.size(), c.paginas) << "a flatbed gives one page, the feeder all it holds";
        for (const QImage &p : paginas) {
            EXPECT_NEAR(p.width(), 157, 2);
            EXPECT_NEAR(p.height(), 196, 2);
            EXPECT_EQ(p.pixel(10, 10), qRgb(0, 0, 0)) << "the default picture is solid black";
            EXPECT_EQ(p.format() == QImage::Format_RGB32, c.color);
        }
    }
}

TEST(Scanner, LosFallosSeDicenConElTextoDeSane)
{
    pruebas::ConfiguraSane();
    scan::Scanner escaner;
    int paginas = 0;
    EXPECT_FALSE(escaner.Acquire("test:99", [&](const QImage &) { ++paginas; }).isEmpty());
    EXPECT_EQ(escaner.Acquire("test:0", [&](const QImage &) { ++paginas; }, {{"no-existe", "1"}}),
              "no-existe: Operation not supported");
    EXPECT_EQ(paginas, 0);
}

} // namespace
