#include "rowformat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include <QDateTime>

namespace db::detail {

namespace {

template <typename T> T Read(const char *data)
{
    T v;
    std::memcpy(&v, data, sizeof v);
    return v;
}

QVariant Scaled(double v, short scale) { return QVariant(v / std::pow(10.0, -scale)); }

} // namespace

int FixedSize(short type)
{
    switch (type) {
    case SQL_SHORT: return sizeof(short);
    case SQL_LONG: return sizeof(ISC_LONG);
    case SQL_FLOAT: return sizeof(float);
    case SQL_TYPE_DATE: return sizeof(ISC_DATE);
    case SQL_TYPE_TIME: return sizeof(ISC_TIME);
    case SQL_BOOLEAN: return sizeof(FB_BOOLEAN);
    default: return 8;   // double, int64, timestamp, blob and array ids
    }
}

ColumnCodec CodecOf(const XSQLVAR &var, int bytesPerChar)
{
    ColumnCodec c;
    c.type = short(var.sqltype & ~1);
    c.scale = var.sqlscale;
    c.subtype = var.sqlsubtype;
    c.length = var.sqllen;
    if (c.type == SQL_TEXT || c.type == SQL_VARYING) {
        c.octets = (var.sqlsubtype & 0xFF) == kOctets;
        c.chars = var.sqllen / std::max(bytesPerChar, 1);
    }
    return c;
}

bool IsText(const ColumnCodec &codec) { return codec.type == SQL_TEXT || codec.type == SQL_VARYING; }

QVariant DecodeText(const ColumnCodec &codec, const char *bytes, int length)
{
    if (codec.octets)
        return QByteArray(bytes, length);
    QString text = QString::fromUtf8(bytes, length);
    // A CHAR of n characters arrives padded to n times the widest character, or is held trimmed: keep n.
    if (codec.type == SQL_TEXT && codec.chars > 0) {
        if (text.size() > codec.chars)
            text.truncate(codec.chars);
        else if (text.size() < codec.chars)
            text.append(QString(codec.chars - text.size(), u' '));
    }
    return text;
}

QVariant BlobValue(const ColumnCodec &codec, const QByteArray &bytes)
{
    if (codec.subtype == 1)
        return QString::fromUtf8(bytes);
    return bytes;
}

QVariant DecodeFixed(const ColumnCodec &codec, const char *data)
{
    switch (codec.type) {
    case SQL_SHORT: {
        const auto v = Read<short>(data);
        return codec.scale < 0 ? Scaled(v, codec.scale) : QVariant(int(v));
    }
    case SQL_LONG: {
        const auto v = Read<ISC_LONG>(data);
        return codec.scale < 0 ? Scaled(v, codec.scale) : QVariant(int(v));
    }
    case SQL_INT64: {
        const auto v = Read<ISC_INT64>(data);
        if (codec.scale < 0)
            return Scaled(double(v), codec.scale);
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            return QVariant(int(v));
        return QVariant(qlonglong(v));
    }
    case SQL_FLOAT: return QVariant(double(Read<float>(data)));
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return QVariant(Read<double>(data));
    case SQL_TIMESTAMP: {
        const auto ts = Read<ISC_TIMESTAMP>(data);
        const QDate date = QDate::fromJulianDay(qint64(ts.timestamp_date) + kMjdToJulian);
        return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ts.timestamp_time / 10)));
    }
    case SQL_TYPE_DATE: return QDate::fromJulianDay(qint64(Read<ISC_DATE>(data)) + kMjdToJulian);
    case SQL_TYPE_TIME: return QTime::fromMSecsSinceStartOfDay(int(Read<ISC_TIME>(data) / 10));
    case SQL_BOOLEAN: return QVariant(Read<FB_BOOLEAN>(data) != FB_FALSE);
    default: return {};
    }
}

char *Arena::Allocate(size_t bytes)
{
    if (chunks_.empty() || chunks_.back().size - chunks_.back().used < bytes) {
        const size_t size = std::max(next_, bytes);
        next_ = std::min(next_ * 2, largest_);
        chunks_.push_back({std::make_unique<char[]>(size), size, 0});
        reserved_ += size;
    }
    Chunk &c = chunks_.back();
    char *at = c.bytes.get() + c.used;
    c.used += bytes;
    return at;
}

void Arena::Clear()
{
    chunks_.clear();
    reserved_ = 0;
    next_ = size_t(16) << 10;
}

void Arena::ReleaseBefore(const char *keep)
{
    const auto holds = [keep](const Chunk &c) {
        return std::less_equal<const char *>()(c.bytes.get(), keep) && std::less<const char *>()(keep, c.bytes.get() + c.size);
    };
    if (std::none_of(chunks_.begin(), chunks_.end(), holds))
        return;
    while (!holds(chunks_.front())) {
        reserved_ -= chunks_.front().size;
        chunks_.pop_front();
    }
}

RowFormat::RowFormat(const XSQLDA &out, const std::vector<ColumnCodec> &codecs)
{
    const int n = out.sqld;
    bitmapBytes_ = (n + 7) / 8;
    int at = bitmapBytes_;
    int previous = -1;
    columns_.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        Column &c = columns_[size_t(i)];
        c.codec = codecs[size_t(i)];
        c.slot = at;
        if (IsText(c.codec)) {
            c.text = texts_++;
            c.previous = previous;
            previous = at;
            at += int(sizeof(quint32));
        } else {
            at += FixedSize(c.codec.type);
        }
    }
    fixedEnd_ = at;
}

const char *RowFormat::Pack(const XSQLDA &out, Arena &arena) const
{
    const int n = int(columns_.size());
    // Texts' lengths first: the row is allocated once, at its final size.
    int textBytes[64];
    std::vector<int> more;
    int *lengths = textBytes;
    if (texts_ > 64) {
        more.resize(size_t(texts_));
        lengths = more.data();
    }
    size_t total = size_t(fixedEnd_);
    for (int i = 0; i < n; ++i) {
        const Column &c = columns_[size_t(i)];
        if (c.text < 0)
            continue;
        const XSQLVAR &var = out.sqlvar[i];
        int len = 0;
        if (*var.sqlind != -1) {
            if (c.codec.type == SQL_VARYING) {
                len = Read<short>(var.sqldata);
            } else {
                len = var.sqllen;
                if (!c.codec.octets)
                    while (len > 0 && var.sqldata[len - 1] == ' ')
                        --len;
            }
        }
        lengths[c.text] = len;
        total += size_t(len);
    }
    char *row = arena.Allocate(total);
    std::memset(row, 0, size_t(bitmapBytes_));
    quint32 textAt = quint32(fixedEnd_);
    for (int i = 0; i < n; ++i) {
        const Column &c = columns_[size_t(i)];
        const XSQLVAR &var = out.sqlvar[i];
        const bool null = *var.sqlind == -1;
        if (null)
            row[i / 8] = char(row[i / 8] | (1 << (i % 8)));
        if (c.text >= 0) {
            const int len = lengths[c.text];
            const char *from = c.codec.type == SQL_VARYING ? var.sqldata + 2 : var.sqldata;
            if (len > 0)
                std::memcpy(row + textAt, from, size_t(len));
            textAt += quint32(len);
            std::memcpy(row + c.slot, &textAt, sizeof textAt);
        } else if (!null) {
            std::memcpy(row + c.slot, var.sqldata, size_t(FixedSize(c.codec.type)));
        }
    }
    return row;
}

bool RowFormat::IsNull(const char *row, int column) const { return (row[column / 8] >> (column % 8)) & 1; }

QVariant RowFormat::Value(const char *row, int column) const
{
    if (IsNull(row, column))
        return {};
    const Column &c = columns_[size_t(column)];
    if (c.text < 0)
        return DecodeFixed(c.codec, row + c.slot);
    const quint32 end = Read<quint32>(row + c.slot);
    const quint32 begin = c.previous < 0 ? quint32(fixedEnd_) : Read<quint32>(row + c.previous);
    return DecodeText(c.codec, row + begin, int(end - begin));
}

ISC_QUAD RowFormat::BlobId(const char *row, int column) const
{
    return Read<ISC_QUAD>(row + columns_[size_t(column)].slot);
}

} // namespace db::detail
