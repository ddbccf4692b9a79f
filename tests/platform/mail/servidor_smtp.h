#pragma once
// A local SMTP server for tests (Debian's aiosmtpd, run by /usr/bin/python3) on 127.0.0.1 with a
// certificate of the test's own authority, and the messages it received, parsed.

#include <memory>
#include <vector>

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class AutoridadPrueba;

// One part of a received message, its headers by lower-case name and its body decoded.
struct ParteRecibida
{
    QString tipo;                // "multipart/mixed", "text/plain"...
    QByteArray cabecera(const QByteArray &nombre) const;
    QList<QPair<QByteArray, QByteArray>> cabeceras;
    QByteArray cuerpo;           // transfer encoding undone
    std::vector<ParteRecibida> hijas;
};

struct MensajeRecibido
{
    QString login;
    QString remitente;           // MAIL FROM
    QStringList destinatarios;   // RCPT TO
    QByteArray bruto;
    ParteRecibida raiz;
};

// Parses a MIME message (headers unfolded, multiparts split, base64 and quoted-printable undone).
ParteRecibida AnalizaMime(const QByteArray &bytes);

class ServidorSmtpPrueba
{
public:
    enum Modo { ConStarttls, SinTls, SoloTls11 };
    // The certificate is the authority's for 127.0.0.1 and localhost unless `otroHost` names the host
    // it is for instead.
    ServidorSmtpPrueba(const AutoridadPrueba &autoridad, Modo modo = ConStarttls, const QString &otroHost = QString(),
                       const QString &usuario = QStringLiteral("usuario"), const QString &contrasena = QStringLiteral("secreta"));
    ~ServidorSmtpPrueba();

    bool Activo() const { return puerto_ > 0; }
    QString Fallo() const { return fallo_; }
    int Puerto() const { return puerto_; }
    // The authority's certificate, as a file for the client.
    QString FicheroCa() const { return ca_; }
    // The messages received so far, in order of arrival.
    std::vector<MensajeRecibido> Recibidos() const;
    int NumeroRecibidos() const;

private:
    QTemporaryDir carpeta_;
    QProcess proceso_;
    int puerto_ = 0;
    QString ca_;
    QString fallo_;
};
