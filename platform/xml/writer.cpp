#include "xml/writer.h"

namespace xml {

namespace {

bool Allowed(char32_t c)
{
    return c == 0x09 || c == 0x0A || c == 0x0D || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

} // namespace

QString XmlChars(QStringView text)
{
    // Mostly there is nothing to drop: the text is copied whole.
    const char16_t *units = text.utf16();
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = units[i];
        if (c >= 0x20 && c < 0xD800)
            continue;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(units[i + 1]))
            ++i;
        else if (QChar::isSurrogate(c) || !Allowed(c))
            break;
    }
    if (i == text.size())
        return text.toString();
    QString out;
    out.reserve(text.size());
    out += text.left(i);
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
        } else if (!c.isSurrogate() && Allowed(c.unicode())) {
            out += c;
        }
    }
    return out;
}

QByteArray Escape(QStringView text)
{
    const QByteArray utf8 = XmlChars(text).toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

void Writer::closeStart()
{
    if (inStart_) {
        out_ += '>';
        inStart_ = false;
    }
}

Writer &Writer::Start(const char *tag)
{
    closeStart();
    out_ += '<';
    out_ += tag;
    open_.push_back(tag);
    inStart_ = true;
    return *this;
}

Writer &Writer::Attribute(const char *name, const QString &value)
{
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    out_ += Escape(value);
    out_ += '"';
    return *this;
}

Writer &Writer::Attribute(const char *name, qint64 value) { return Attribute(name, QString::number(value)); }

Writer &Writer::Text(const QString &text)
{
    closeStart();
    out_ += Escape(text);
    return *this;
}

Writer &Writer::End()
{
    if (open_.empty())
        return *this;
    if (inStart_) {
        out_ += "/>";
        inStart_ = false;
    } else {
        out_ += "</";
        out_ += open_.back();
        out_ += '>';
    }
    open_.pop_back();
    return *this;
}

Writer &Writer::Empty(const char *tag, std::initializer_list<std::pair<const char *, QString>> attributes)
{
    Start(tag);
    for (const auto &[name, value] : attributes)
        Attribute(name, value);
    return End();
}

QByteArray Writer::Bytes()
{
    while (!open_.empty())
        End();
    return out_;
}

} // namespace xml
