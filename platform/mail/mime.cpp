#include "mail/mime.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace mail {

namespace {

constexpr const char *kCrlf = "\r\n";

QByteArray Boundary()
{
    // Random and never inside a quoted-printable or base64 body: "=_" cannot occur in either.
    return "=_quorvante_" + QByteArray::number(QRandomGenerator::global()->generate64(), 36) +
           QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

QByteArray Base64Lines(const QByteArray &bytes)
{
    const QByteArray text = bytes.toBase64();
    QByteArray out;
    out.reserve(text.size() + text.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < text.size(); i += 76)
        out += text.mid(i, 76) + kCrlf;
    return out;
}

bool Ascii(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() > 126 || (c.unicode() < 32 && c != u'\t'))
            return false;
    return true;
}

QString OneLine(QString text)
{
    text.replace(u'\r', u' ').replace(u'\n', u' ');
    return text;
}

// A quoted string of a header parameter (ASCII only), with its quotes and backslashes escaped.
QByteArray Quoted(const QString &text)
{
    QByteArray out = "\"";
    for (char c : text.toLatin1()) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

// A file name parameter: plain when it is ASCII, otherwise RFC 2231 with an encoded-word beside it
// for readers that only know the older form.
QByteArray NameParameters(const char *parameter, const QString &name)
{
    const QString clean = OneLine(name);
    if (Ascii(clean))
        return QByteArray(parameter) + '=' + Quoted(clean);
    return QByteArray(parameter) + "*=UTF-8''" + clean.toUtf8().toPercentEncoding() + ";\r\n\t" + parameter + "=\"" +
           EncodeHeaderText(clean) + '"';
}

QByteArray ReadFile(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("No se puede leer el fichero %1: %2").arg(file, f.errorString()));
    return f.readAll();
}

QByteArray Mailbox(const QString &name, const QString &address)
{
    if (!IsPlainAddress(address))
        throw Error(QStringLiteral("La dirección de correo \"%1\" no es válida").arg(address));
    const QString display = OneLine(name).trimmed();
    if (display.isEmpty())
        return address.toUtf8();
    if (Ascii(display))
        return Quoted(display) + " <" + address.toUtf8() + '>';
    return EncodeHeaderText(display) + " <" + address.toUtf8() + '>';
}

QByteArray TextPart(const char *subtype, const QString &text)
{
    return QByteArray("Content-Type: text/") + subtype + "; charset=UTF-8\r\n"
           "Content-Transfer-Encoding: quoted-printable\r\n\r\n" + QuotedPrintable(text);
}

QByteArray Alternative(const Message &m)
{
    const QByteArray b = Boundary();
    QByteArray out = "Content-Type: multipart/alternative;\r\n boundary=\"" + b + "\"\r\n\r\n";
    out += "--" + b + kCrlf + TextPart("plain", m.plainText) + kCrlf;
    out += "--" + b + kCrlf + TextPart("html", m.html) + kCrlf;
    out += "--" + b + "--\r\n";
    return out;
}

QByteArray FilePart(const QString &file, const QString &contentId)
{
    const QByteArray bytes = ReadFile(file);
    const QString name = contentId.isEmpty() ? QFileInfo(file).fileName() : contentId;
    QByteArray out = "Content-Type: " + MimeTypeOfFile(file) + "; " + NameParameters("name", name) + kCrlf;
    out += "Content-Transfer-Encoding: base64\r\n";
    if (!contentId.isEmpty())
        out += "Content-ID: <" + OneLine(contentId).toUtf8() + ">\r\n";
    out += QByteArray("Content-Disposition: ") + (contentId.isEmpty() ? "attachment" : "inline") + "; " +
           NameParameters("filename", name) + "\r\n\r\n";
    out += Base64Lines(bytes);
    return out;
}

} // namespace

bool IsPlainAddress(const QString &address)
{
    static const QRegularExpression form(QStringLiteral("^[^@\\s<>()\\[\\],;:\"\\\\]+@[^@\\s<>()\\[\\],;:\"\\\\]+$"));
    return form.match(address).hasMatch() && Ascii(address);
}

QByteArray EncodeHeaderText(const QString &text)
{
    const QString clean = OneLine(text);
    if (Ascii(clean))
        return clean.toLatin1();
    // Encoded words short enough for a header line of 78 characters, each holding whole characters (RFC 2047 section 5),
    // separated by folding white space.
    QByteArray out;
    QByteArray chunk;
    const auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < clean.size(); ++i) {
        QString one(clean[i]);
        if (clean[i].isHighSurrogate() && i + 1 < clean.size())
            one += clean[++i];
        const QByteArray bytes = one.toUtf8();
        if ((chunk.size() + bytes.size() + 2) / 3 * 4 > 52)
            flush();
        chunk += bytes;
    }
    flush();
    return out;
}

QByteArray QuotedPrintable(const QString &text)
{
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const QByteArray bytes = normal.toUtf8();
    QByteArray out;
    QByteArray line;
    const auto add = [&](const QByteArray &token) {
        if (line.size() + token.size() > 75) {
            out += line + "=\r\n";
            line.clear();
        }
        line += token;
    };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '\n') {
            // A blank or tab before a line end would be dropped in transit: encoded.
            if (!line.isEmpty() && (line.endsWith(' ') || line.endsWith('\t'))) {
                const char last = line.back();
                line.chop(1);
                add(last == ' ' ? "=20" : "=09");
            }
            out += line + kCrlf;
            line.clear();
        } else if ((c >= 33 && c <= 126 && c != '=') || c == ' ' || c == '\t') {
            // A leading "." or "From " are safe as the SMTP client dot-stuffs the data.
            add(QByteArray(1, char(c)));
        } else {
            add("=" + QByteArray::number(c, 16).rightJustified(2, '0').toUpper());
        }
    }
    if (!line.isEmpty() && (line.endsWith(' ') || line.endsWith('\t'))) {
        const char last = line.back();
        line.chop(1);
        add(last == ' ' ? "=20" : "=09");
    }
    out += line + kCrlf;
    return out;
}

QByteArray MimeTypeOfFile(const QString &file)
{
    // The content says what a picture really is whatever its name; the name only refines a generic
    // content type (text/plain for a .csv).
    static const QMimeDatabase database;
    const QMimeType content = database.mimeTypeForFile(file, QMimeDatabase::MatchContent);
    const QMimeType byName = database.mimeTypeForFile(file, QMimeDatabase::MatchExtension);
    QMimeType type = content;
    if (!content.isValid() || content.isDefault() || (byName.isValid() && byName.inherits(content.name())))
        type = byName;
    if (!type.isValid() || type.isDefault())
        return "application/octet-stream";
    return type.name().toLatin1();
}

QByteArray WriteMessage(const Message &m)
{
    const QString to = m.to.trimmed();
    QByteArray head = "From: " + Mailbox(m.fromName, m.fromAddress.trimmed()) + kCrlf;
    head += "To: " + Mailbox(QString(), to) + kCrlf;
    head += "Subject: " + EncodeHeaderText(m.subject) + kCrlf;
    head += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + kCrlf;
    const QString domain = m.fromAddress.section(u'@', 1).trimmed();
    head += "Message-ID: <" + QByteArray::number(QDateTime::currentMSecsSinceEpoch(), 36) + '.' +
            QByteArray::number(QRandomGenerator::global()->generate64(), 36) + '@' + domain.toUtf8() + ">\r\n";
    head += "MIME-Version: 1.0\r\n";

    if (m.pictures.empty() && m.attachments.isEmpty())
        return head + Alternative(m);

    const QByteArray b = Boundary();
    QByteArray out = head + "Content-Type: multipart/mixed;\r\n boundary=\"" + b + "\"\r\n\r\n";
    out += "--" + b + kCrlf + Alternative(m) + kCrlf;
    for (const InlinePicture &p : m.pictures)
        out += "--" + b + kCrlf + FilePart(p.file, p.contentId) + kCrlf;
    for (const QString &file : m.attachments)
        out += "--" + b + kCrlf + FilePart(file, QString()) + kCrlf;
    out += "--" + b + "--\r\n";
    return out;
}

} // namespace mail
