/*
 * Scans pages from a SANE device and hands them to a callback as images. Scanner starts the
 * library when built and ends it when destroyed; available_ keeps whether the start worked, and
 * both listing and scanning depend on it. Acquire opens the device, sets its options and then
 * repeats ReadPage, which starts a frame, collects its bytes with ReadFrame and has AddFrame turn
 * them into pixels. The three passes of a colour page gather in the same image. Failures come back
 * as text, and an empty result means success.
 */
#include "scan/scan.h"

#include <algorithm>
#include <cstring>

#include <sane/sane.h>
#include <sane/saneopts.h>

namespace scan {

namespace {

QString StatusText(SANE_Status status)
{
    return QString::fromUtf8(sane_strstatus(status));
}

// Sample `i` of a line of `depth` bits a sample, scaled to 0..255 (lineart: 1 is black).
int Sample(const uchar *line, int i, int depth, bool lineart)
{
    switch (depth) {
    case 1: {
        // The leftmost pixel is the highest bit: sample 10 is in byte 1 under mask 0x20.
        const bool set = line[i / 8] & (0x80 >> (i % 8));
        return lineart ? (set ? 0 : 255) : (set ? 255 : 0);
    }
    case 16: {
        // SANE gives 16-bit samples in the machine's own byte order, so a plain copy reads them,
        // aligned or not. The high byte is kept: 0xABCD becomes 0xAB.
        quint16 v;
        std::memcpy(&v, line + 2 * i, 2);
        return v >> 8;
    }
    default:
        return line[i];
    }
}

// Where the channel's byte sits in a QRgb, laid out as 0xAARRGGBB.
int ChannelShift(FrameFormat t)
{
    return t == FrameFormat::Red ? 16 : t == FrameFormat::Green ? 8 : 0;
}

// Whether the source feeds sheets: its "source" option names a feeder.
bool IsFeeder(SANE_Handle h)
{
    // Option 0 holds the number of options, so the search starts at 1; a null descriptor marks the
    // end.
    for (SANE_Int n = 1;; ++n) {
        const SANE_Option_Descriptor *d = sane_get_option_descriptor(h, n);
        if (!d)
            return false;
        if (!d->name || std::strcmp(d->name, SANE_NAME_SCAN_SOURCE) != 0 || d->type != SANE_TYPE_STRING)
            continue;
        // The extra zero byte ends the text even if the value fills its whole size.
        QByteArray value(d->size + 1, '\0');
        if (sane_control_option(h, n, SANE_ACTION_GET_VALUE, value.data(), nullptr) != SANE_STATUS_GOOD)
            return false;
        const QString source = QString::fromUtf8(value.constData()).toLower();
        // Matched in lower case and anywhere in the name, so "ADF Duplex" counts as a feeder.
        return source.contains(QLatin1String("adf")) || source.contains(QLatin1String("feeder")) ||
               source.contains(QLatin1String("automatic"));
    }
}

// Sets the source's option `name` from its text; SANE's status.
SANE_Status SetOption(SANE_Handle h, const QString &name, const QString &value)
{
    const QByteArray wanted = name.toUtf8();
    for (SANE_Int n = 1;; ++n) {
        // Descriptors are fetched anew on every call, as setting one option can change others.
        const SANE_Option_Descriptor *d = sane_get_option_descriptor(h, n);
        if (!d)
            return SANE_STATUS_UNSUPPORTED;
        if (!d->name || wanted != d->name)
            continue;
        switch (d->type) {
        case SANE_TYPE_BOOL: {
            SANE_Word v = (value == u"yes" || value == u"true" || value == u"1") ? SANE_TRUE : SANE_FALSE;
            return sane_control_option(h, n, SANE_ACTION_SET_VALUE, &v, nullptr);
        }
        case SANE_TYPE_INT: {
            SANE_Word v = value.toInt();
            return sane_control_option(h, n, SANE_ACTION_SET_VALUE, &v, nullptr);
        }
        case SANE_TYPE_FIXED: {
            // SANE's fixed point has 16 fraction bits: 1.5 is passed as 98304.
            SANE_Word v = SANE_FIX(value.toDouble());
            return sane_control_option(h, n, SANE_ACTION_SET_VALUE, &v, nullptr);
        }
        case SANE_TYPE_STRING: {
            QByteArray text = value.toUtf8();
            // The buffer must cover the option's declared size, whatever the text's length: "Gray"
            // for a size of 16 is padded with 12 zeros. A longer text keeps its length plus the
            // closing zero.
            text.resize(std::max<qsizetype>(d->size, text.size() + 1), '\0');
            return sane_control_option(h, n, SANE_ACTION_SET_VALUE, text.data(), nullptr);
        }
        default:
            return SANE_STATUS_UNSUPPORTED;
        }
    }
}

// Reads the frame SANE has started; its status at the end (SANE_STATUS_EOF when whole).
SANE_Status ReadFrame(SANE_Handle h, QByteArray &bytes)
{
    QByteArray block(64 * 1024, Qt::Uninitialized);
    for (;;) {
        SANE_Int read = 0;
        const SANE_Status status = sane_read(h, reinterpret_cast<SANE_Byte *>(block.data()), block.size(), &read);
        if (status != SANE_STATUS_GOOD)
            return status;
        // A read may bring fewer bytes than the block holds, so just the count reported is kept.
        bytes.append(block.constData(), read);
    }
}

// One page: its frames until the last, each started, measured and read whole.
SANE_Status ReadPage(SANE_Handle h, QImage &page)
{
    // Gray and RGB pages normally come in one frame, three-pass colour in three; SANE's last_frame
    // ends the loop. A status such as "no documents" from sane_start goes straight to the caller.
    for (bool last = false; !last;) {
        SANE_Status status = sane_start(h);
        if (status != SANE_STATUS_GOOD)
            return status;
        SANE_Parameters sp;
        // Asked after the start, when the values are exact; before it they are estimates.
        if ((status = sane_get_parameters(h, &sp)) != SANE_STATUS_GOOD)
            return status;
        QByteArray bytes;
        // Here the end of the data is the good outcome, and whatever else ReadFrame returns fails
        // the page.
        if ((status = ReadFrame(h, bytes)) != SANE_STATUS_EOF)
            return status;
        FrameParameters p;
        p.format = sp.format == SANE_FRAME_GRAY    ? FrameFormat::Gray
                   : sp.format == SANE_FRAME_RGB   ? FrameFormat::Rgb
                   : sp.format == SANE_FRAME_RED   ? FrameFormat::Red
                   : sp.format == SANE_FRAME_GREEN ? FrameFormat::Green
                                                   : FrameFormat::Blue;
        p.bytesPerLine = sp.bytes_per_line;
        p.pixelsPerLine = sp.pixels_per_line;
        p.lines = sp.lines;
        p.depth = sp.depth;
        if (!AddFrame(p, bytes, page))
            return SANE_STATUS_IO_ERROR;
        last = sp.last_frame;
    }
    return SANE_STATUS_GOOD;
}

} // namespace

// Checks the sizes before touching the image, so a refused frame leaves it as it was. Gray and RGB
// frames replace the image; a single channel is merged into it.
bool AddFrame(const FrameParameters &p, const QByteArray &bytes, QImage &image)
{
    if (p.bytesPerLine <= 0 || p.pixelsPerLine <= 0 || (p.depth != 1 && p.depth != 8 && p.depth != 16))
        return false;
    // A device that does not know the height in advance reports -1. The height then comes from the
    // data: 1050 bytes at 100 a line are 10 lines, the partial one dropped.
    const int lines = p.lines > 0 ? p.lines : int(bytes.size() / p.bytesPerLine);
    const int samplesPerPixel = p.format == FrameFormat::Rgb ? 3 : 1;
    // Keeps the loops below inside the buffer: the lines must fit the bytes, and the pixels their
    // line. Ten 1-bit pixels need 2 bytes, ten 8-bit RGB pixels 30. The products are 64-bit so
    // that they do not overflow.
    if (lines <= 0 || qint64(lines) * p.bytesPerLine > bytes.size() ||
        (qint64(p.pixelsPerLine) * samplesPerPixel * p.depth + 7) / 8 > p.bytesPerLine)
        return false;
    const auto line = [&](int y) { return reinterpret_cast<const uchar *>(bytes.constData()) + qint64(y) * p.bytesPerLine; };

    if (p.format == FrameFormat::Gray) {
        image = QImage(p.pixelsPerLine, lines, QImage::Format_Grayscale8);
        for (int y = 0; y < lines; ++y) {
            uchar *target = image.scanLine(y);
            for (int x = 0; x < p.pixelsPerLine; ++x)
                target[x] = uchar(Sample(line(y), x, p.depth, true));
        }
        return true;
    }
    if (p.format == FrameFormat::Rgb) {
        image = QImage(p.pixelsPerLine, lines, QImage::Format_RGB32);
        for (int y = 0; y < lines; ++y) {
            auto *target = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < p.pixelsPerLine; ++x)
                target[x] = qRgb(Sample(line(y), 3 * x, p.depth, false), Sample(line(y), 3 * x + 1, p.depth, false),
                                 Sample(line(y), 3 * x + 2, p.depth, false));
        }
        return true;
    }
    // One channel of a three-pass colour page.
    if (image.size() != QSize(p.pixelsPerLine, lines) || image.format() != QImage::Format_RGB32) {
        // The first pass finds no matching image and starts a black one; the following passes
        // match it and keep the channels already there.
        image = QImage(p.pixelsPerLine, lines, QImage::Format_RGB32);
        image.fill(qRgb(0, 0, 0));
    }
    // Each pass clears and sets its own byte, so their order does not matter: green 0x80 on
    // 0xFF400000 gives 0xFF408000.
    const int shift = ChannelShift(p.format);
    for (int y = 0; y < lines; ++y) {
        auto *target = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < p.pixelsPerLine; ++x)
            target[x] = (target[x] & ~(0xFFu << shift)) |
                        (QRgb(Sample(line(y), x, p.depth, false)) << shift) | 0xFF000000u;
    }
    return true;
}

Scanner::Scanner()
{
    SANE_Int version = 0;
    const SANE_Status status = sane_init(&version, nullptr);
    available_ = status == SANE_STATUS_GOOD;
    if (!available_)
        error_ = StatusText(status);
}

Scanner::~Scanner()
{
    if (available_)
        sane_exit();
}

std::vector<Source> Scanner::Sources()
{
    std::vector<Source> sources;
    const SANE_Device **list = nullptr;
    if (!available_ || sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list)
        return sources;
    // The list ends with a null pointer and belongs to SANE, so the names are copied into
    // QStrings.
    for (const SANE_Device **d = list; *d; ++d) {
        const QString product = (QString::fromUtf8((*d)->vendor) + u' ' + QString::fromUtf8((*d)->model)).trimmed();
        sources.push_back({QString::fromUtf8((*d)->name), product});
    }
    return sources;
}

// Returns an empty string on success, otherwise the reason. Pages already handed to onPage stay
// delivered when a later one fails.
QString Scanner::Acquire(const QString &device, const std::function<void(const QImage &)> &onPage,
                         const std::map<QString, QString> &options)
{
    if (!available_)
        return error_;
    SANE_Handle h = nullptr;
    const SANE_Status opened = sane_open(device.toUtf8().constData(), &h);
    if (opened != SANE_STATUS_GOOD)
        return StatusText(opened);
    QString failure;
    for (const auto &[name, value] : options) {
        const SANE_Status result = SetOption(h, name, value);
        if (result != SANE_STATUS_GOOD) {
            // The first refused option ends the run before a scan has started, so closing is
            // enough.
            sane_close(h);
            return QStringLiteral("%1: %2").arg(name, StatusText(result));
        }
    }
    // Asked after the options are set, as one of them may have chosen the source.
    const bool feeder = IsFeeder(h);
    for (int pages = 0;; ++pages) {
        // A new image each time, so a three-pass page does not begin with the previous page's
        // channels.
        QImage page;
        const SANE_Status status = ReadPage(h, page);
        // An empty feeder ends the run; before its first page it is the failure to tell.
        if (status == SANE_STATUS_NO_DOCS && pages > 0)
            break;
        if (status != SANE_STATUS_GOOD) {
            failure = StatusText(status);
            break;
        }
        onPage(page);
        // Without a feeder, another start would scan the same sheet again.
        if (!feeder)
            break;
    }
    // SANE wants a cancel once the pages are done, also after a failure, before the handle is
    // closed.
    sane_cancel(h);
    sane_close(h);
    return failure;
}

} // namespace scan
