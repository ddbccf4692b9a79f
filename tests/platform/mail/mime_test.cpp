/*
 * Writes mail messages to bytes, parses them back into a tree of parts and checks that tree, along
 * with the raw lines that would travel. The fixture supplies a message full of awkward text and a
 * folder for files to attach. Messages that cannot be sent properly must throw instead of giving
 * bytes.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "mail/mime.h"
#include "platform/mail/servidor_smtp.h"

namespace {

// Undoes the encoded words of a header, as a mail reader shows it.
QString Decodifica(const QByteArray &cabecera)
{
    // The blanks after an encoded word are swallowed only when another one follows, since they
    // just separate the two. Thus =?UTF-8?B?QQ==?= =?UTF-8?B?Qg==?= reads AB, while a blank before
    // plain text stays.
    static const QRegularExpression palabra(QStringLiteral("=\\?UTF-8\\?B\\?([^?]*)\\?=(?:\\s+(?==\\?))?"));
    QString texto = QString::fromLatin1(cabecera);
    QString salida;
    qsizetype desde = 0;
    for (auto it = palabra.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        salida += texto.mid(desde, m.capturedStart() - desde);
        // Each word is decoded by itself, so a letter of two bytes split between two words would
        // come out broken and fail the comparison.
        salida += QString::fromUtf8(QByteArray::fromBase64(m.captured(1).toLatin1()));
        desde = m.capturedEnd();
    }
    // What follows the last word is copied as it is. With no encoded word at all, this is the
    // whole header.
    return salida + texto.mid(desde);
}

class Mime : public ::testing::Test
{
protected:
    QTemporaryDir carpeta;
    // The file is closed when the function returns, so its bytes are on disk before the path is
    // used.
    QString Fichero(const QString &nombre, const QByteArray &bytes)
    {
        const QString ruta = carpeta.filePath(nombre);
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return ruta;
    }
    // The text is chosen to be hard to encode: accents in the name, blanks around the address and
    // at the end of a line, a subject too long for one encoded word, and a line of 200 letters
    // that has to be folded. The HTML names its picture by the identifier that the picture's part
    // must carry.
    mail::Message Mensaje()
    {
        mail::Message m;
        m.fromName = QStringLiteral("Administración Peña");
        m.fromAddress = QStringLiteral("oficina@x.test");
        m.to = QStringLiteral(" inquilino@x.test ");
        m.subject = QStringLiteral("Recibo de diciembre: año 2026, señor Muñoz, con un asunto largo que no cabe en una palabra");
        m.plainText = QStringLiteral("Estimado señor:\nAdjunto el recibo.   \n") + QString(200, u'x');
        m.html = QStringLiteral("<p style=\"color:#000\">Estimado señor:</p><img src=\"cid:image1.jpg\">");
        return m;
    }
};

TEST_F(Mime, SinFotosNiAdjuntosDosTextosAlternativosEnUtf8)
{
    const mail::Message m = Mensaje();
    const QByteArray bytes = mail::WriteMessage(m);
    const ParteRecibida raiz = AnalizaMime(bytes);
    EXPECT_EQ(raiz.tipo, u"multipart/alternative");
    ASSERT_EQ(raiz.hijas.size(), 2u);
    EXPECT_EQ(raiz.hijas[0].tipo, u"text/plain");
    EXPECT_EQ(raiz.hijas[1].tipo, u"text/html");
    for (const ParteRecibida &texto : raiz.hijas) {
        EXPECT_TRUE(texto.cabecera("content-type").contains("charset=UTF-8"));
        EXPECT_EQ(texto.cabecera("content-transfer-encoding"), "quoted-printable");
    }
    // The replacement works in place, so it is done on a copy. The part must come back with CRLF
    // breaks and one more at its end.
    QString plano = m.plainText;
    EXPECT_EQ(QString::fromUtf8(raiz.hijas[0].cuerpo), plano.replace(QStringLiteral("\n"), QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    EXPECT_TRUE(QString::fromUtf8(raiz.hijas[1].cuerpo).startsWith(m.html));
    EXPECT_EQ(Decodifica(raiz.cabecera("subject")), m.subject);
    EXPECT_EQ(Decodifica(raiz.cabecera("from")), u"Administración Peña <oficina@x.test>");
    EXPECT_EQ(raiz.cabecera("to"), "inquilino@x.test");
    // Every line is plain ASCII, ended by CRLF and within SMTP's limit.
    for (const QByteArray &linea : bytes.split('\n')) {
        // Splitting at the line feed leaves the carriage return in the line, so the limit of 78
        // allows 77 characters of text.
        EXPECT_LE(linea.size(), 78) << linea.constData();
        // A plain char may be signed, and then a byte above 127 would be negative and pass the
        // comparison without the cast.
        for (char c : linea)
            ASSERT_LT(static_cast<unsigned char>(c), 128) << linea.constData();
    }
    // The two counts are equal only if no line feed stands without its carriage return.
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
}

TEST_F(Mime, FotosConSuTipoRealYAdjuntosEnUnMixed)
{
    QImage imagen(4, 4, QImage::Format_RGB32);
    imagen.fill(Qt::red);
    // A PNG named .jpg: the part says what it is.
    const QString foto = carpeta.filePath(QStringLiteral("image1.jpg"));
    ASSERT_TRUE(imagen.save(foto, "PNG"));
    // The byte E9 repeated is not valid UTF-8, so the file survives only if it is carried as bytes
    // and not as text.
    const QByteArray pdf = "%PDF-1.4\n% recibo\n" + QByteArray(5000, '\xe9') + "\n%%EOF\n";
    const QString adjunto = Fichero(QStringLiteral("recibo ñ 1.pdf"), pdf);

    mail::Message m = Mensaje();
    m.pictures.push_back({foto, QStringLiteral("image1.jpg")});
    m.attachments << adjunto;
    const ParteRecibida raiz = AnalizaMime(mail::WriteMessage(m));
    EXPECT_EQ(raiz.tipo, u"multipart/mixed");
    ASSERT_EQ(raiz.hijas.size(), 3u);
    EXPECT_EQ(raiz.hijas[0].tipo, u"multipart/alternative");
    EXPECT_EQ(raiz.hijas[0].hijas.size(), 2u);

    const ParteRecibida &imagenParte = raiz.hijas[1];
    EXPECT_EQ(imagenParte.tipo, u"image/png");
    // The angle brackets belong to the header alone. Inside them is the name that the HTML gives
    // after cid:, and the two must match for the picture to show.
    EXPECT_EQ(imagenParte.cabecera("content-id"), "<image1.jpg>");
    EXPECT_TRUE(imagenParte.cabecera("content-disposition").startsWith("inline"));
    QFile leida(foto);
    ASSERT_TRUE(leida.open(QIODevice::ReadOnly));
    EXPECT_EQ(imagenParte.cuerpo, leida.readAll());

    const ParteRecibida &pdfParte = raiz.hijas[2];
    EXPECT_EQ(pdfParte.tipo, u"application/pdf");
    EXPECT_TRUE(pdfParte.cabecera("content-disposition").startsWith("attachment"));
    // The name is sent as percent-encoded UTF-8: each blank becomes %20 and ñ its two bytes,
    // %C3%B1.
    EXPECT_TRUE(pdfParte.cabecera("content-disposition").contains("filename*=UTF-8''recibo%20%C3%B1%201.pdf"));
    EXPECT_EQ(pdfParte.cuerpo, pdf);
}

TEST_F(Mime, UnFicheroQueFaltaOUnaDireccionFalsaNoDaMensaje)
{
    mail::Message m = Mensaje();
    m.attachments << carpeta.filePath(QStringLiteral("no-existe.pdf"));
    EXPECT_THROW(mail::WriteMessage(m), mail::Error);

    // One address carries a line break and a header after it, one has no at sign, and one is
    // really two addresses. Each goes into a fresh message, so nothing else can be the cause of
    // the error.
    for (const QString &mala : {QStringLiteral("a@x.test\r\nBcc: b@x.test"), QStringLiteral("sin-arroba"), QStringLiteral("a@x.test, b@x.test")}) {
        mail::Message otro = Mensaje();
        otro.to = mala;
        EXPECT_THROW(mail::WriteMessage(otro), mail::Error) << mala.toStdString();
    }
}

TEST(CabecerasCorreo, UnSaltoDeLineaNoAbreOtraCabecera)
{
    mail::Message m;
    m.fromAddress = QStringLiteral("a@x.test");
    m.to = QStringLiteral("b@x.test");
    m.subject = QStringLiteral("Hola\r\nBcc: c@x.test");
    const ParteRecibida raiz = AnalizaMime(mail::WriteMessage(m));
    EXPECT_TRUE(raiz.cabecera("bcc").isEmpty());
    // The carriage return and the line feed become one blank each, hence the two blanks, and the
    // rest stays in the subject as plain text.
    EXPECT_EQ(raiz.cabecera("subject"), "Hola  Bcc: c@x.test");
}

} // namespace
