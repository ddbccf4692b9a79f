#pragma once
// HTTPS requests to the tax agencies' services: a text body POSTed with the issuer's client
// certificate and the service's headers, answered by a status and a body. One request at a time,
// blocking until the answer or the failure.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

namespace certs {
class Certificate;
}

namespace net {

struct Response
{
    int statusCode = 0;
    QByteArray body;
    QString BodyText() const { return QString::fromUtf8(body); }
};

class Http
{
public:
    Http();
    ~Http();                     // wipes the client certificate's copy
    Http(const Http &) = delete;
    Http &operator=(const Http &) = delete;

    // The client certificate of the TLS connection, copied in memory for the next requests.
    void SetSslClientCert(const certs::Certificate &certificate);
    void ClearSslClientCert();
    void ClearHeaders();
    // A header of the next requests; an empty value is sent as an empty header ("SOAPAction:").
    void SetRequestHeader(const QString &name, const QString &value);
    // Each request rewrites this file (owner only) with the whole exchange: what was connected,
    // both sides' headers and bodies. The client certificate, its password and authorisation
    // headers are left out. Empty: no log.
    void SetSessionLogFilename(const QString &fileName);
    // The roots the server's certificate must chain to; empty: the system's (ca-certificates).
    void SetCaFile(const QString &fileName);
    // Limits of the connection and of the whole request, in seconds; 0: none.
    void SetTimeouts(int connectSeconds, int totalSeconds);

    // POSTs `body` encoded in `charset` (only "utf-8" and "iso-8859-1"). Content-Type is a header
    // set with SetRequestHeader, or `contentType`, with "; charset=..." added. Nothing when no
    // answer came; LastErrorText() then tells why, in Spanish. Any HTTP status is an answer.
    std::optional<Response> PostText(const QString &url, const QString &body, const QString &contentType,
                                     const QString &charset = QStringLiteral("utf-8"));
    // POSTs `body` as it stands (compressed, binary...) with `contentType` unless a Content-Type
    // header was set.
    std::optional<Response> PostBytes(const QString &url, const QByteArray &body, const QString &contentType);
    std::optional<Response> PostXml(const QString &url, const QString &xml, const QString &charset = QStringLiteral("utf-8"))
    {
        return PostText(url, xml, QStringLiteral("text/xml"), charset);
    }
    bool LastMethodSuccess() const { return success_; }
    const QString &LastErrorText() const { return errorText_; }

private:
    // An empty `charset` adds none to the content type.
    std::optional<Response> Post(const QString &url, const QByteArray &payload, const QString &contentType,
                                 const QString &charset);
    std::optional<Response> Fail(const QString &reason);

    std::vector<std::pair<QString, QString>> headers_;
    std::string clientPkcs12_;
    std::string clientPassword_;
    QString logFile_;
    QString caFile_;
    long connectTimeout_ = 30;
    long totalTimeout_ = 120;
    bool success_ = false;
    QString errorText_;
};

} // namespace net
