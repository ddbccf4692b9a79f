#include "platform/mail/servidor_smtp.h"

#include <chrono>
#include <thread>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "platform/certs/certificados_prueba.h"

namespace {

QByteArray LeeFichero(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray DeshazQuotedPrintable(const QByteArray &texto)
{
    QByteArray salida;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto[i] != '=') {
            salida += texto[i];
            continue;
        }
        if (texto.mid(i + 1, 2) == "\r\n") {
            i += 2;
            continue;
        }
        salida += char(texto.mid(i + 1, 2).toInt(nullptr, 16));
        i += 2;
    }
    return salida;
}

QByteArray Parametro(const QByteArray &cabecera, const QByteArray &nombre)
{
    const QRegularExpression patron(QStringLiteral("(?:^|;)\\s*%1=\"?([^\";]*)\"?").arg(QString::fromLatin1(nombre)),
                                    QRegularExpression::CaseInsensitiveOption);
    const auto m = patron.match(QString::fromLatin1(cabecera));
    return m.hasMatch() ? m.captured(1).toLatin1() : QByteArray();
}

} // namespace

QByteArray ParteRecibida::cabecera(const QByteArray &nombre) const
{
    for (const auto &[n, v] : cabeceras)
        if (n == nombre.toLower())
            return v;
    return {};
}

ParteRecibida AnalizaMime(const QByteArray &bytes)
{
    ParteRecibida parte;
    const qsizetype fin = bytes.indexOf("\r\n\r\n");
    const QByteArray cabeza = fin < 0 ? bytes : bytes.left(fin);
    QByteArray cuerpo = fin < 0 ? QByteArray() : bytes.mid(fin + 4);
    for (const QByteArray &linea : cabeza.split('\n')) {
        const QByteArray l = linea.endsWith('\r') ? linea.chopped(1) : linea;
        if ((l.startsWith(' ') || l.startsWith('\t')) && !parte.cabeceras.isEmpty())
            parte.cabeceras.back().second += l;
        else if (const qsizetype dos = l.indexOf(':'); dos > 0)
            parte.cabeceras.append({l.left(dos).trimmed().toLower(), l.mid(dos + 1).trimmed()});
    }
    const QByteArray tipo = parte.cabecera("content-type");
    parte.tipo = QString::fromLatin1(tipo.split(';').first().trimmed().toLower());
    if (parte.tipo.startsWith(u"multipart/")) {
        const QByteArray limite = "--" + Parametro(tipo, "boundary");
        const QList<QByteArray> trozos = cuerpo.split('\n');
        QByteArray actual;
        bool dentro = false;
        for (const QByteArray &linea : trozos) {
            const QByteArray l = linea.endsWith('\r') ? linea.chopped(1) : linea;
            if (l == limite || l == limite + "--") {
                if (dentro)
                    parte.hijas.push_back(AnalizaMime(actual.chopped(std::min<qsizetype>(2, actual.size()))));
                actual.clear();
                dentro = l == limite;
                continue;
            }
            if (dentro)
                actual += linea + '\n';
        }
        return parte;
    }
    const QByteArray codificacion = parte.cabecera("content-transfer-encoding").toLower();
    if (codificacion == "base64")
        parte.cuerpo = QByteArray::fromBase64(cuerpo);
    else if (codificacion == "quoted-printable")
        parte.cuerpo = DeshazQuotedPrintable(cuerpo);
    else
        parte.cuerpo = cuerpo;
    return parte;
}

ServidorSmtpPrueba::ServidorSmtpPrueba(const AutoridadPrueba &autoridad, Modo modo, const QString &otroHost,
                                       const QString &usuario, const QString &contrasena)
{
    if (!carpeta_.isValid()) {
        fallo_ = QStringLiteral("sin carpeta temporal");
        return;
    }
    const QString dir = carpeta_.path();
    const std::string nombres = otroHost.isEmpty() ? std::string("IP:127.0.0.1,DNS:localhost") : "DNS:" + otroHost.toStdString();
    const CertificadoPrueba certificado = autoridad.EmiteServidor(QStringLiteral("smtp.prueba"), nombres.c_str());
    ca_ = dir + QStringLiteral("/ca.pem");
    EscribeFichero(ca_, QByteArray::fromStdString(autoridad.CertificadoPem()));
    EscribeFichero(dir + QStringLiteral("/servidor.pem"), QByteArray::fromStdString(certificado.certificadoPem));
    EscribeFichero(dir + QStringLiteral("/servidor.key"), QByteArray::fromStdString(certificado.clavePem));
    QDir().mkpath(dir + QStringLiteral("/buzon"));
    const QString fuente = qEnvironmentVariable("QUORVANTE_SOURCE_DIR");
    const QString modos[] = {QStringLiteral("starttls"), QStringLiteral("sin-tls"), QStringLiteral("tls11")};
    proceso_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proceso_.start(QStringLiteral("/usr/bin/python3"),
                   {fuente + QStringLiteral("/tests/platform/mail/servidor_smtp.py"), QStringLiteral("--puerto"), dir + QStringLiteral("/puerto"),
                    QStringLiteral("--carpeta"), dir + QStringLiteral("/buzon"), QStringLiteral("--modo"), modos[modo],
                    QStringLiteral("--certificado"), dir + QStringLiteral("/servidor.pem"), QStringLiteral("--clave"),
                    dir + QStringLiteral("/servidor.key"), QStringLiteral("--usuario"), usuario, QStringLiteral("--contrasena"), contrasena});
    // The server writes its port once it listens.
    for (int i = 0; i < 500 && puerto_ == 0; ++i) {
        if (proceso_.state() == QProcess::NotRunning) {
            fallo_ = QStringLiteral("el servidor SMTP de prueba no arranca (¿python3-aiosmtpd?)");
            return;
        }
        puerto_ = LeeFichero(dir + QStringLiteral("/puerto")).toInt();
        if (puerto_ == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (puerto_ == 0)
        fallo_ = QStringLiteral("el servidor SMTP de prueba no escucha");
}

ServidorSmtpPrueba::~ServidorSmtpPrueba()
{
    proceso_.terminate();
    if (!proceso_.waitForFinished(5000)) {
        proceso_.kill();
        proceso_.waitForFinished();
    }
}

int ServidorSmtpPrueba::NumeroRecibidos() const
{
    return int(QDir(carpeta_.path() + QStringLiteral("/buzon")).entryList({QStringLiteral("*.eml")}, QDir::Files).size());
}

std::vector<MensajeRecibido> ServidorSmtpPrueba::Recibidos() const
{
    std::vector<MensajeRecibido> mensajes;
    const QString buzon = carpeta_.path() + QStringLiteral("/buzon/");
    for (int n = 1; QFile::exists(buzon + QString::number(n) + QStringLiteral(".eml")); ++n) {
        MensajeRecibido m;
        m.bruto = LeeFichero(buzon + QString::number(n) + QStringLiteral(".eml"));
        m.raiz = AnalizaMime(m.bruto);
        for (const QByteArray &linea : LeeFichero(buzon + QString::number(n) + QStringLiteral(".sobre")).split('\n')) {
            const QString l = QString::fromUtf8(linea);
            if (l.startsWith(u"login "))
                m.login = l.mid(6);
            else if (l.startsWith(u"from "))
                m.remitente = l.mid(5);
            else if (l.startsWith(u"rcpt "))
                m.destinatarios << l.mid(5);
        }
        mensajes.push_back(std::move(m));
    }
    return mensajes;
}
