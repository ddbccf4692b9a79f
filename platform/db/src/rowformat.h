#pragma once
// Private: rows of a result held packed, as the engine sent them, and decoded only when read.
//
// A packed row is one run of bytes in an arena: a null bitmap, then one fixed slot per column (the
// value's own bytes for numbers and dates, the blob id for a blob, the end offset of its bytes for
// a text), then the texts' bytes one after another. A CHAR loses its trailing blanks on the way in
// and gets them back when read, so a CHAR(40) of UTF8 costs its characters, not 160 bytes.

#include <ibase.h>

#include <deque>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QVariant>

namespace db::detail {

constexpr short kOctets = 1;             // the character set of bytes
constexpr int kMjdToJulian = 2400001;    // ISC dates count days from 1858-11-17

// Bytes of a value of a type other than a text in the engine's buffers.
int FixedSize(short type);

// What decoding one column needs to know, from its output descriptor.
struct ColumnCodec
{
    short type = 0;          // SQL_* without the null flag
    short scale = 0;
    short subtype = 0;
    short length = 0;        // sqllen
    int chars = 0;           // characters of a text column
    bool octets = false;     // a text of CHARACTER SET OCTETS: bytes, not text
};

ColumnCodec CodecOf(const XSQLVAR &var, int bytesPerChar);
// A value as the engine's buffer holds it (texts are decoded by DecodeText, blobs by BlobValue).
QVariant DecodeFixed(const ColumnCodec &codec, const char *data);
// A CHAR comes back to its declared width whether it arrives padded or trimmed.
QVariant DecodeText(const ColumnCodec &codec, const char *bytes, int length);
QVariant BlobValue(const ColumnCodec &codec, const QByteArray &bytes);
bool IsText(const ColumnCodec &codec);

// Large chunks, so a row costs its bytes and not an allocation. Rows are never freed one by one:
// all at once, or whole chunks behind a reader that only moves forward.
class Arena
{
public:
    explicit Arena(size_t largestChunk = size_t(1) << 20) : largest_(largestChunk) {}
    char *Allocate(size_t bytes);
    void Clear();
    // Frees every chunk allocated before the one that holds `keep`.
    void ReleaseBefore(const char *keep);
    size_t BytesReserved() const { return reserved_; }

private:
    struct Chunk
    {
        std::unique_ptr<char[]> bytes;
        size_t size = 0;
        size_t used = 0;
    };
    std::deque<Chunk> chunks_;
    size_t largest_;
    size_t next_ = size_t(16) << 10;
    size_t reserved_ = 0;
};

class RowFormat
{
public:
    RowFormat(const XSQLDA &out, const std::vector<ColumnCodec> &codecs);

    // Copies the fetched values of `out` (as described at construction) into the arena.
    const char *Pack(const XSQLDA &out, Arena &arena) const;

    int ColumnCount() const { return int(columns_.size()); }
    bool IsNull(const char *row, int column) const;
    bool IsBlob(int column) const { return columns_[size_t(column)].codec.type == SQL_BLOB; }
    // Any column but a blob, whose value is read through BlobId.
    QVariant Value(const char *row, int column) const;
    ISC_QUAD BlobId(const char *row, int column) const;
    const ColumnCodec &Codec(int column) const { return columns_[size_t(column)].codec; }

private:
    struct Column
    {
        ColumnCodec codec;
        int slot = 0;        // offset of the fixed slot from the row's start
        int text = -1;       // index among the text columns
        int previous = -1;   // slot of the text column before it, whose end is where its bytes begin
    };
    std::vector<Column> columns_;
    int bitmapBytes_ = 0;
    int fixedEnd_ = 0;       // where the texts' bytes start
    int texts_ = 0;
};

} // namespace db::detail
