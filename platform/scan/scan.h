#pragma once
// The scanners of this machine through SANE: its sources and their pages as pictures. A session
// (Scanner) holds SANE open for its life; a page is a frame or, from a three-pass source, three.

#include <functional>
#include <map>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <QString>

namespace scan {

struct Source
{
    QString device;     // SANE's device name, what Acquire takes
    QString product;    // vendor and model, as the user knows it
};

// How a frame's bytes are laid out, as SANE describes it.
enum class FrameFormat { Gray, Rgb, Red, Green, Blue };
struct FrameParameters
{
    FrameFormat format = FrameFormat::Gray;
    int bytesPerLine = 0;
    int pixelsPerLine = 0;
    int lines = 0;
    int depth = 8;    // 1, 8 or 16 bits a sample
};

// One frame's bytes as a picture: lineart (1 is black), gray or colour, of 8 or 16 bits a sample
// (16-bit samples in this machine's byte order). A colour frame of one channel (Red, Green, Blue)
// is written into that channel of `image`, which the first of the three makes. False when the
// parameters do not describe the bytes.
bool AddFrame(const FrameParameters &p, const QByteArray &bytes, QImage &image);

class Scanner
{
public:
    Scanner();
    ~Scanner();
    Scanner(const Scanner &) = delete;
    Scanner &operator=(const Scanner &) = delete;

    // Whether SANE could be started; Error() says why not.
    bool Available() const { return available_; }
    const QString &Error() const { return error_; }

    // The sources SANE finds, in its order.
    std::vector<Source> Sources();

    // Acquires from `device`: every page of a feeder until it is empty, or one page of a
    // flatbed; each page reaches `onPage` as soon as it is read. `options` are set on the source
    // first, by SANE's option names ("mode", "source", "resolution"...; yes/no for switches). Empty
    // when it went well, else SANE's own text of the failure (pages read before it have been
    // delivered).
    QString Acquire(const QString &device, const std::function<void(const QImage &)> &onPage,
                    const std::map<QString, QString> &options = {});

private:
    bool available_ = false;
    QString error_;
};

} // namespace scan
