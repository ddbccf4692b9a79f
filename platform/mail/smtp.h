#pragma once
// SMTP submission over one connection per message: the greeting, STARTTLS (required: a server
// that does not offer it gets nothing), TLS 1.2 or newer with the server's certificate and host
// name verified, the login, the envelope and the message. Blocks until it ends or the time runs out.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace mail {

struct SmtpServer
{
    QString host;
    int port = 587;
    QString user;                // empty: no login
    QString password;
    QString caFile;              // the roots the certificate must chain to; empty: the system's
    int timeoutSeconds = 60;     // for the whole exchange
};

struct SmtpResult
{
    enum Failure { None, Connection, Delivery };
    Failure failure = None;
    // Spanish, for the user: why it failed; empty when sent.
    QString text;
    bool Sent() const { return failure == None; }
};

// Sends `message` (the bytes of WriteMessage) from `from` to each of `recipients`.
SmtpResult SendMessage(const SmtpServer &server, const QString &from, const QStringList &recipients,
                       const QByteArray &message);

} // namespace mail
