#include "net/http.h"

#include <mutex>

#include <curl/curl.h>
#include <openssl/crypto.h>

#include <QFile>
#include <QSaveFile>
#include <QUrl>

#include "certs/certs.h"

namespace net {

namespace {

void Wipe(std::string &secret)
{
    if (!secret.empty())
        OPENSSL_cleanse(secret.data(), secret.size());
    secret.clear();
}

size_t Collect(char *data, size_t size, size_t count, void *target)
{
    static_cast<QByteArray *>(target)->append(data, qsizetype(size * count));
    return size * count;
}

bool IsSecretHeader(const QByteArray &line)
{
    const QByteArray lower = line.trimmed().toLower();
    return lower.startsWith("authorization:") || lower.startsWith("proxy-authorization:");
}

// What goes to the session log: curl's notes, the headers with authorisation values hidden, and
// the bodies. The TLS records (SSL_DATA_*) are left out: they are ciphertext and handshake.
int Trace(CURL *, curl_infotype type, char *data, size_t size, void *target)
{
    auto *log = static_cast<QByteArray *>(target);
    const QByteArray bytes(data, qsizetype(size));
    switch (type) {
    case CURLINFO_TEXT:
        log->append("* ").append(bytes);
        break;
    case CURLINFO_HEADER_OUT:
        for (const QByteArray &line : bytes.split('\n')) {
            if (line.trimmed().isEmpty())
                continue;
            log->append("> ").append(IsSecretHeader(line) ? line.left(line.indexOf(':') + 1) + " (oculto)" : line.trimmed());
            log->append('\n');
        }
        break;
    case CURLINFO_HEADER_IN:
        log->append("< ").append(bytes);
        break;
    case CURLINFO_DATA_OUT:
        log->append(bytes).append('\n');
        break;
    case CURLINFO_DATA_IN:
        log->append(bytes);
        break;
    default:
        break;
    }
    return 0;
}

QString Reason(CURLcode code, const char *detail, const QString &host)
{
    const QString why = QString::fromUtf8(*detail ? detail : curl_easy_strerror(code));
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return QStringLiteral("la dirección del servicio no es válida (%1)").arg(why);
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("no se encuentra el servidor %1 (%2)").arg(host, why);
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("el servidor %1 no responde (%2)").arg(host, why);
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("el servidor %1 no ha respondido a tiempo (%2)").arg(host, why);
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("el certificado del servidor %1 no es de confianza (%2)").arg(host, why);
    case CURLE_SSL_CERTPROBLEM:
        return QStringLiteral("no se puede usar el certificado de cliente (%1)").arg(why);
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("ha fallado la conexión segura con %1 (%2)").arg(host, why);
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return QStringLiteral("el servidor %1 ha cortado la conexión sin responder (%2)").arg(host, why);
    default:
        return QStringLiteral("fallo de la comunicación con %1 (%2)").arg(host, why);
    }
}

struct EasyFree { void operator()(CURL *curl) const { curl_easy_cleanup(curl); } };
struct ListFree { void operator()(curl_slist *list) const { curl_slist_free_all(list); } };

void WriteLog(const QString &fileName, const QByteArray &log)
{
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(log);
        if (file.commit())
            QFile::setPermissions(fileName, QFile::ReadOwner | QFile::WriteOwner);
    }
}

} // namespace

Http::Http()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

Http::~Http() { ClearSslClientCert(); }

void Http::SetSslClientCert(const certs::Certificate &certificate)
{
    ClearSslClientCert();
    clientPkcs12_ = certificate.Pkcs12();
    clientPassword_ = certificate.Password();
}

void Http::ClearSslClientCert()
{
    Wipe(clientPkcs12_);
    Wipe(clientPassword_);
}

void Http::ClearHeaders() { headers_.clear(); }

void Http::SetRequestHeader(const QString &name, const QString &value) { headers_.emplace_back(name, value); }

void Http::SetSessionLogFilename(const QString &fileName) { logFile_ = fileName; }

void Http::SetCaFile(const QString &fileName) { caFile_ = fileName; }

void Http::SetTimeouts(int connectSeconds, int totalSeconds)
{
    connectTimeout_ = connectSeconds;
    totalTimeout_ = totalSeconds;
}

std::optional<Response> Http::Fail(const QString &reason)
{
    errorText_ = reason;
    return std::nullopt;
}

std::optional<Response> Http::PostText(const QString &url, const QString &body, const QString &contentType,
                                       const QString &charset)
{
    success_ = false;
    errorText_.clear();
    if (charset.compare(QStringLiteral("utf-8"), Qt::CaseInsensitive) == 0)
        return Post(url, body.toUtf8(), contentType, charset);
    if (charset.compare(QStringLiteral("iso-8859-1"), Qt::CaseInsensitive) == 0)
        return Post(url, body.toLatin1(), contentType, charset);
    return Fail(QStringLiteral("el juego de caracteres %1 no está previsto").arg(charset));
}

std::optional<Response> Http::PostBytes(const QString &url, const QByteArray &body, const QString &contentType)
{
    success_ = false;
    errorText_.clear();
    return Post(url, body, contentType, {});
}

std::optional<Response> Http::Post(const QString &url, const QByteArray &payload, const QString &contentType,
                                   const QString &charset)
{
    const auto fail = [this](const QString &reason) { return Fail(reason); };
    if (url.trimmed().isEmpty())
        return fail(QStringLiteral("no se ha configurado la dirección del servicio"));
    const QString charsetSuffix = charset.isEmpty() ? QString() : QStringLiteral("; charset=") + charset;
    std::unique_ptr<CURL, EasyFree> curl(curl_easy_init());
    if (!curl)
        return fail(QStringLiteral("no se puede preparar la comunicación"));
    CURL *c = curl.get();
    char detail[CURL_ERROR_SIZE] = {};
    QByteArray answer;
    QByteArray log;
    const QByteArray address = url.trimmed().toUtf8();

    std::unique_ptr<curl_slist, ListFree> list;
    const auto add = [&list](const QByteArray &line) { list.reset(curl_slist_append(list.release(), line.constData())); };
    bool typed = false;
    for (const auto &[name, value] : headers_) {
        QByteArray line = name.toUtf8();
        if (name.compare(QStringLiteral("Content-Type"), Qt::CaseInsensitive) == 0) {
            typed = true;
            QString type = value;
            if (!type.contains(QStringLiteral("charset="), Qt::CaseInsensitive))
                type += charsetSuffix;
            line += ": " + type.toUtf8();
        } else {
            // "Name;" is curl's way of sending a header with no value.
            line += value.isEmpty() ? QByteArray(";") : ": " + value.toUtf8();
        }
        add(line);
    }
    if (!typed)
        add("Content-Type: " + (contentType + charsetSuffix).toUtf8());
    add("Expect:");              // no 100-continue round trip

    curl_easy_setopt(c, CURLOPT_URL, address.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https,http");
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, payload.constData());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(payload.size()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, list.get());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, connectTimeout_);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, totalTimeout_);
    if (!caFile_.isEmpty()) {
        const QByteArray ca = QFile::encodeName(caFile_);
        curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    }
    if (!logFile_.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, Trace);
        curl_easy_setopt(c, CURLOPT_DEBUGDATA, &log);
    }
    // The certificate is handed over in memory, without a copy of curl's own, and never reaches
    // a file.
    curl_blob blob{clientPkcs12_.data(), clientPkcs12_.size(), CURL_BLOB_NOCOPY};
    if (!clientPkcs12_.empty()) {
        curl_easy_setopt(c, CURLOPT_SSLCERT_BLOB, &blob);
        curl_easy_setopt(c, CURLOPT_SSLCERTTYPE, "P12");
        curl_easy_setopt(c, CURLOPT_KEYPASSWD, clientPassword_.c_str());
    }

    const CURLcode code = curl_easy_perform(c);
    if (!logFile_.isEmpty())
        WriteLog(logFile_, log);
    if (code != CURLE_OK)
        return fail(Reason(code, detail, QUrl(url.trimmed()).host()));
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    success_ = true;
    return Response{int(status), answer};
}

} // namespace net
