#include "report/barcode.h"

#include <memory>
#include <vector>

#include <qrencode.h>

#include "report/error.h"

namespace report {

namespace {

// Bar and space widths of the 107 symbols, in modules; the last is the stop symbol.
const char *const kPatterns[] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

constexpr int kStartB = 104, kStartC = 105, kFnc1 = 102, kStop = 106, kQuiet = 10;

} // namespace

QImage Code128(const QString &text, bool ean128)
{
    bool digits = !text.isEmpty() && text.size() % 2 == 0;
    for (QChar c : text)
        digits = digits && c.isDigit() && c.unicode() < 128;
    std::vector<int> codes;
    codes.push_back(digits ? kStartC : kStartB);
    if (ean128)
        codes.push_back(kFnc1);
    if (digits) {
        for (qsizetype i = 0; i < text.size(); i += 2)
            codes.push_back(text.mid(i, 2).toInt());
    } else {
        for (QChar c : text) {
            if (c.unicode() < 32 || c.unicode() > 127)
                throw Error(QStringLiteral("El código de barras no admite el carácter «%1»").arg(c));
            codes.push_back(c.unicode() - 32);
        }
    }
    int sum = codes[0];
    for (std::size_t i = 1; i < codes.size(); ++i)
        sum += int(i) * codes[i];
    codes.push_back(sum % 103);
    codes.push_back(kStop);

    std::vector<bool> modules(kQuiet, false);
    for (int code : codes) {
        bool bar = true;
        for (const char *p = kPatterns[code]; *p; ++p, bar = !bar)
            modules.insert(modules.end(), *p - '0', bar);
    }
    modules.insert(modules.end(), kQuiet, false);
    QImage image(int(modules.size()), 1, QImage::Format_Grayscale8);
    for (int x = 0; x < image.width(); ++x)
        image.setPixel(x, 0, modules[std::size_t(x)] ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return image;
}

QImage QRCode(const QString &text, char level, int quiet)
{
    const QRecLevel rec = level == 'L' ? QR_ECLEVEL_L : level == 'Q' ? QR_ECLEVEL_Q : level == 'H' ? QR_ECLEVEL_H : QR_ECLEVEL_M;
    const QByteArray bytes = text.toUtf8();
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(QRcode_encodeData(int(bytes.size()),
        reinterpret_cast<const unsigned char *>(bytes.constData()), 0, rec), &QRcode_free);
    if (!code)
        throw Error(QStringLiteral("No se puede hacer el código QR de «%1»").arg(text));
    const int size = code->width + 2 * quiet;
    QImage image(size, size, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                image.setPixel(x + quiet, y + quiet, qRgb(0, 0, 0));
    return image;
}

} // namespace report
