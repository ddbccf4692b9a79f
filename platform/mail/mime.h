#pragma once
// Internet mail messages (RFC 5322 with MIME): a plain and an HTML alternative of one body, the
// body's pictures by Content-ID and attached files, written as the bytes an SMTP server receives.

#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "sys/error.h"

namespace mail {

// A message that cannot be written or sent; the text is Spanish, for the user.
class Error : public platform::Error
{
public:
    explicit Error(const QString &text) : platform::Error(text) {}
};

// A picture of the HTML body, referred to there as "cid:" followed by its Content-ID.
struct InlinePicture
{
    QString file;
    QString contentId;           // without the angle brackets
};

struct Message
{
    QString fromName;
    QString fromAddress;
    QString to;
    QString subject;
    QString plainText;
    QString html;
    std::vector<InlinePicture> pictures;
    QStringList attachments;     // file paths, in order
};

// The whole message, lines ended by CRLF: a multipart/alternative of the two texts (UTF-8,
// quoted-printable) alone, or inside a multipart/mixed followed by the pictures (their type read
// from their content, base64, inline) and the attachments. Throws Error when a file cannot be read
// or an address is not one.
QByteArray WriteMessage(const Message &message);

// A header's text as RFC 2047 encoded words when it is not plain ASCII; CR and LF become blanks.
QByteArray EncodeHeaderText(const QString &text);
// Quoted-printable (RFC 2045) of UTF-8 text with CRLF line ends, lines of at most 76 characters.
QByteArray QuotedPrintable(const QString &text);
// The MIME type of a file from its content, then its name; "application/octet-stream" when unknown.
QByteArray MimeTypeOfFile(const QString &file);
// Whether `address` is a bare address that can go into a header and an SMTP command.
bool IsPlainAddress(const QString &address);

} // namespace mail
