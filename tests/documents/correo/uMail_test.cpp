// The composer against a local SMTP server: what each recipient receives, the log of the run, the
// refusals and the password asked once.
#include "tests/documents/correo/prueba_correo.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QWindow>

#include "core/comun/umensajes.h"
#include "documents/correo/editorCorreo.h"
#include "documents/correo/envioCorreo.h"
#include "documents/correo/uEnviarMail.h"
#include "documents/correo/uMail.h"
#include "documents/correo/uSeleccionaMail.h"
#include "support/modal.h"

using pruebas::PruebaCorreo;

namespace {

// Fixture for both ways of sending: directly, by calling EnviaCorreo or EnviaCorreoTexto, and
// through the composer window, which EnviaDesdeComposer fills in and sends when NuevoCorreo opens
// it. Either way the results are read from the local server, the run's log and the messages shown.
class Composer : public PruebaCorreo
{
protected:
    // Writes a file in the test's output folder and returns its path. The QFile closes on return,
    // so the bytes are on disk before the caller attaches it.
    QString Fichero(const QString &nombre, const QByteArray &bytes)
    {
        const QString ruta = Salida(nombre);
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return ruta;
    }
    // Runs `rellena` on the composer once it is shown, then "Enviar" answered with `outlook`, then closes it.
    static void EnviaDesdeComposer(const std::function<void(TfrmMail *)> &rellena, bool outlook = false)
    {
        // Captured by value: this function only registers the handler and returns, and the handler
        // runs later, when NuevoCorreo opens the composer. What rellena itself captures by
        // reference must still be alive then.
        AlAbrirse<TfrmMail>([rellena, outlook](TfrmMail *frm) {
            rellena(frm);
            AlAbrirse<TfrmSeleccionaMail>([outlook](TfrmSeleccionaMail *d) {
                (outlook ? d->rbOutlook : d->rbQuorvante)->setChecked(true);
                d->btnAceptar->click();
            });
            // Remembers the log of an earlier run, so that only a new one is examined below. When
            // the run opens none, those checks are skipped.
            const QPointer<TfrmEnviarMail> anterior = TfrmEnviarMail::Ultima();
            frm->btnEnviarClick();
            // The run's log stands in front of the composer, which is modal itself.
            if (TfrmEnviarMail *log = TfrmEnviarMail::Ultima(); log && log != anterior) {
                EXPECT_TRUE(log->isVisible());
                EXPECT_EQ(log->windowModality(), Qt::ApplicationModal);
                EXPECT_EQ(log->windowHandle()->transientParent(), frm->windowHandle());
            }
            // Closed whatever the outcome of the sending, so that the call that opened the
            // composer can return.
            frm->close();
        });
    }
};

TEST_F(Composer, CadaDestinatarioRecibeSuMensajeDesdeLaCuentaElegida)
{
    const QByteArray pdf = "%PDF-1.4\n1 0 obj\n<<>>\nendobj\n%%EOF\n";
    const QString adjunto = Fichero(QStringLiteral("liquidación.pdf"), pdf);
    GuionMensajes guion({});
    // The empty pieces between semicolons are dropped, so the list gives two recipients. The blank
    // second attachment is ignored too, which is why each message has just two parts, the body and
    // the PDF.
    EnviaCorreo(QStringLiteral("a@x.test; ; b@x.test;;"), adjunto, QStringLiteral("  "), {}, QStringLiteral("Liquidación de año"),
                QStringLiteral("Adjunto la liquidación."), false, false);
    EXPECT_TRUE(guion.Mostrados().empty());

    const auto recibidos = servidor().Recibidos();
    ASSERT_EQ(recibidos.size(), 2u);
    const QStringList para = {QStringLiteral("a@x.test"), QStringLiteral("b@x.test")};
    for (std::size_t i = 0; i < recibidos.size(); ++i) {
        const MensajeRecibido &m = recibidos[i];
        EXPECT_EQ(m.login, u"usuario");
        EXPECT_EQ(m.remitente, cuenta.mail);
        EXPECT_EQ(m.destinatarios, QStringList{para[int(i)]});
        // The To header names only its own recipient, so nobody sees the other addresses of the
        // list.
        EXPECT_EQ(m.raiz.cabecera("to"), para[int(i)].toUtf8());
        EXPECT_TRUE(m.raiz.cabecera("from").endsWith("<oficina@x.test>"));
        ASSERT_EQ(m.raiz.tipo, u"multipart/mixed");
        ASSERT_EQ(m.raiz.hijas.size(), 2u);
        // The first part is itself an alternative, with the plain text first and the HTML second.
        // The trim drops the line breaks at the ends of the text.
        EXPECT_EQ(QString::fromUtf8(m.raiz.hijas[0].hijas[0].cuerpo).trimmed(), u"Adjunto la liquidación.");
        EXPECT_EQ(m.raiz.hijas[1].tipo, u"application/pdf");
        EXPECT_EQ(m.raiz.hijas[1].cuerpo, pdf);
    }
    EXPECT_EQ(LineasLog(), (QStringList{QStringLiteral("Iniciando envío..."), QStringLiteral("a@x.test=> Envío correcto "),
                                        QStringLiteral("b@x.test=> Envío correcto "), QStringLiteral("Sesión finalizada")}));
}

// Sent at once, with no composer, a text goes out in the parts the composer's editor makes of it.
TEST_F(Composer, UnTextoSinComposerSaleComoLoHariaElComposer)
{
    // The text has characters that HTML must escape, a blank line and leading spaces, the places
    // where a second way of building the body would differ from the editor's.
    const QString texto = QStringLiteral("Adjunto la liquidación <de marzo> & más.\n\nUn saludo,\n  la administración");
    // A blank attachment name must not count as an attachment, or the message would turn into
    // multipart/mixed.
    ASSERT_TRUE(EnviaCorreoTexto(QStringLiteral(" a@x.test; "), QStringLiteral("Aviso"), texto, {QStringLiteral("  ")}, false, cuenta.codigo));
    const auto recibidos = servidor().Recibidos();
    ASSERT_EQ(recibidos.size(), 1u);
    ASSERT_EQ(recibidos[0].raiz.tipo, u"multipart/alternative");
    ASSERT_EQ(recibidos[0].raiz.hijas.size(), 2u);
    // The reference is a separate editor given the same text: Exporta returns the plain text and
    // leaves the HTML in mailv.html inside the folder.
    TEditorCorreo editor;
    editor.setPlainText(texto);
    QTemporaryDir carpeta;
    const TCuerpoExportado esperado = editor.Exporta(carpeta.path());
    QFile html(QDir(carpeta.path()).filePath(QStringLiteral("mailv.html")));
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    // Mail lines end in CRLF and the exported ones in LF, so the line ends are made equal before
    // comparing.
    const auto parte = [&](int i) { return QString::fromUtf8(recibidos[0].raiz.hijas[i].cuerpo).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed(); };
    EXPECT_EQ(parte(0), esperado.texto.trimmed());
    EXPECT_EQ(parte(1), QString::fromUtf8(html.readAll()).trimmed());
}

TEST_F(Composer, UnaFotoDelCuerpoViajaComoParteConSuContentId)
{
    QImage imagen(8, 8, QImage::Format_RGB32);
    imagen.fill(Qt::blue);
    const QString foto = Salida(QStringLiteral("logo.png"));
    ASSERT_TRUE(imagen.save(foto, "PNG"));
    EnviaDesdeComposer([&](TfrmMail *frm) {
        frm->edDestinatario->setText(QStringLiteral("a@x.test"));
        frm->edAsunto->setText(QStringLiteral("Con logo"));
        frm->edCuerpo->setPlainText(QStringLiteral("Saludos "));
        // setPlainText leaves the cursor at the start; without this move the picture would go
        // before the greeting.
        frm->edCuerpo->moveCursor(QTextCursor::End);
        ASSERT_TRUE(frm->edCuerpo->InsertaImagen(foto).isEmpty());
    });
    NuevoCorreo();

    const auto recibidos = servidor().Recibidos();
    ASSERT_EQ(recibidos.size(), 1u);
    const ParteRecibida &raiz = recibidos[0].raiz;
    ASSERT_EQ(raiz.tipo, u"multipart/mixed");
    ASSERT_EQ(raiz.hijas.size(), 2u);
    // The mixed message holds the alternative and then the picture; inside the alternative, index
    // 1 is the HTML.
    const QString html = QString::fromUtf8(raiz.hijas[0].hijas[1].cuerpo);
    const ParteRecibida &parte = raiz.hijas[1];
    EXPECT_EQ(parte.tipo, u"image/png");
    const QByteArray id = parte.cabecera("content-id");
    ASSERT_TRUE(id.startsWith('<') && id.endsWith('>'));
    // The header carries the id in angle brackets and the HTML does not: from <abc>, mid(1, 3)
    // takes abc, and the source must read cid:abc.
    EXPECT_TRUE(html.contains(QStringLiteral("src=\"cid:") + QString::fromLatin1(id.mid(1, id.size() - 2)) + u'"')) << html.toStdString();
    // The editor's export points at files in a local folder, which would mean nothing to whoever
    // receives the message.
    EXPECT_FALSE(html.contains(u"mailv_files/"));
    EXPECT_FALSE(QImage::fromData(parte.cuerpo).isNull());
    // The choice is remembered.
    QSettings ini(FicheroProgramaCorreo(), QSettings::IniFormat);
    EXPECT_TRUE(ini.value(QStringLiteral("frmSeleccionaMail/rbQuorvante.Checked")).toBool());
}

// Counterpart of the picture test: with nothing to attach, the alternative is the root itself and
// no mixed wrapper is added.
TEST_F(Composer, SinFotosNiAdjuntosEsUnAlternative)
{
    EXPECT_TRUE(EnviaCorreo(QStringLiteral("a@x.test"), {}, {}, {}, QStringLiteral("Aviso"), QStringLiteral("Texto"), false, false,
                            cuenta.codigo));
    const auto recibidos = servidor().Recibidos();
    ASSERT_EQ(recibidos.size(), 1u);
    EXPECT_EQ(recibidos[0].remitente, cuenta.mail);
    EXPECT_EQ(recibidos[0].raiz.tipo, u"multipart/alternative");
    ASSERT_EQ(recibidos[0].raiz.hijas.size(), 2u);
}

TEST_F(Composer, UnServidorInseguroNoRecibeNadaYSeAvisaUnaVezPorTanda)
{
    // Each case pairs a server with the reason the user must be given. In the last one the
    // encryption is right but the certificate is for otro.test, while the account connects to
    // 127.0.0.1.
    const struct { ServidorSmtpPrueba::Modo modo; QString otroHost; QString motivo; } casos[] = {
        {ServidorSmtpPrueba::SinTls, {}, QStringLiteral("no ofrece conexión cifrada (STARTTLS)")},
        {ServidorSmtpPrueba::SoloTls11, {}, QStringLiteral("no admite TLS 1.2 ni posterior")},
        {ServidorSmtpPrueba::ConStarttls, QStringLiteral("otro.test"), QStringLiteral("El certificado del servidor no es de 127.0.0.1")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.motivo.toStdString());
        // Servidor replaces the previous server and points the sender at the new one, so each case
        // starts with no messages received. The reference is good only until the next call.
        ServidorSmtpPrueba &inseguro = Servidor(c.modo, c.otroHost);
        GuionMensajes guion({});
        EXPECT_FALSE(EnviaCorreo(QStringLiteral("a@x.test;b@x.test"), {}, {}, {}, QStringLiteral("Aviso"), QStringLiteral("Texto"),
                                 false, false))
            << "never taken as sent";
        EXPECT_EQ(inseguro.NumeroRecibidos(), 0);
        // One message on screen although there are two recipients; the log still gives the reason
        // for each of them.
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_TRUE(guion.Mostrados()[0].texto.startsWith(u"Error al conectar con servidor SMTP: ")) << guion.Mostrados()[0].texto.toStdString();
        EXPECT_TRUE(guion.Mostrados()[0].texto.contains(c.motivo)) << guion.Mostrados()[0].texto.toStdString();
        const QStringList log = LineasLog();
        // The start line, one line per recipient and the closing line. It must hold before the
        // positions below are read.
        ASSERT_EQ(log.size(), 4);
        EXPECT_TRUE(log[1].startsWith(u"a@x.test=> ") && log[1].contains(c.motivo)) << log[1].toStdString();
        EXPECT_TRUE(log[2].startsWith(u"b@x.test=> ") && log[2].contains(c.motivo)) << log[2].toStdString();
        EXPECT_EQ(log[3], u"Sesión finalizada");
    }
}

// Each block has a message script of its own, so the number of messages shown starts again from
// zero.
TEST_F(Composer, LasComprobacionesParanAntesDeEnviar)
{
    {
        GuionMensajes guion({});
        // A blank recipient opens nothing at all.
        EnviaCorreo(QStringLiteral("  "), {}, {}, {}, QStringLiteral("Aviso"), QStringLiteral("Texto"), true, false);
        CorreoADestinatario(QStringLiteral(" "));
        EXPECT_TRUE(guion.Mostrados().empty());
    }
    {
        GuionMensajes guion({});
        EXPECT_FALSE(EnviaCorreo(QStringLiteral("a@x.test"), {}, {}, {}, QStringLiteral(" "), QStringLiteral("Texto"), false, false));
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, u"Debe indicar el asunto");
    }
    {
        // An account asked for that is not there: none is taken in its place.
        GuionMensajes guion({});
        EXPECT_FALSE(EnviaCorreo(QStringLiteral("a@x.test"), {}, {}, {}, QStringLiteral("Aviso"), QStringLiteral("Texto"), false, false,
                                 cuenta.codigo + 1));
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, u"Debe seleccionar una cuenta");
        EXPECT_EQ(servidor().NumeroRecibidos(), 0);
    }
    {
        // An address typed that no account has: nothing goes out from another one.
        GuionMensajes guion({});
        EnviaDesdeComposer([](TfrmMail *frm) {
            // Made editable so that the box can hold an address that matches none of its accounts.
            frm->edCuenta->setEditable(true);
            frm->edCuenta->setEditText(QStringLiteral("otra@x.test"));
            frm->edDestinatario->setText(QStringLiteral("a@x.test"));
            frm->edAsunto->setText(QStringLiteral("Aviso"));
        });
        NuevoCorreo();
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, u"No existe la cuenta de correo otra@x.test");
    }
    EXPECT_EQ(servidor().NumeroRecibidos(), 0);
}

// Two accounts share address and server and differ in code and user, so only the code can tell
// which one was chosen.
TEST_F(Composer, DosCuentasConLaMismaDireccionSalenCadaUnaConSuUsuario)
{
    const TCuentaCorreo otra{8, QStringLiteral("Otra"), cuenta.mail, QStringLiteral("otro"), cuenta.servidorSal};
    db::ExecSql(dm->datos, dm->transacion,
                QStringLiteral("INSERT INTO CUENTASMAIL (CODIGO, NOMBREUSUARIO, MAIL, USUARIO, SERVIDOR_ENT, SERVIDOR_SAL) "
                               "VALUES (8, 'Otra', :M, 'otro', 'imap.x.test', :S)"),
                {{QStringLiteral("M"), otra.mail}, {QStringLiteral("S"), otra.servidorSal}});
    // Stored beforehand, since SetUp leaves no way of asking for a password and the attempt has to
    // reach the server's login.
    GuardaContrasenaCorreo(otra, QStringLiteral("la de otro"));
    for (const int codigo : {8, 7}) {
        GuionMensajes guion({});
        EnviaDesdeComposer([codigo](TfrmMail *frm) {
            // Looked up by the code kept as the item's data, because the address would fit both
            // accounts.
            frm->edCuenta->setCurrentIndex(frm->edCuenta->findData(codigo));
            frm->edDestinatario->setText(QStringLiteral("a@x.test"));
            frm->edAsunto->setText(QStringLiteral("Aviso"));
        });
        NuevoCorreo();
    }
    // Done before the checks, so that a failed one cannot leave this password behind.
    BorraContrasenaCorreo(otra);
    // The server knows only the first account's login: the other's message is refused, not sent as the first.
    const auto recibidos = servidor().Recibidos();
    // Of the two attempts only the one with code 7 gets in. Had the account been found by its
    // address, both could have gone out under the first user and the count would be 2.
    ASSERT_EQ(recibidos.size(), 1u);
    EXPECT_EQ(recibidos[0].login, u"usuario");
}

TEST_F(Composer, UnPuestoSinLaContrasenaLaPideUnaVezYLaGuarda)
{
    // Undoes what SetUp stored, to stand for a workstation that has the account but not its
    // password.
    BorraContrasenaCorreo(cuenta);
    int preguntas = 0;
    // The return type is spelled out because the plain QString returned has to become an optional;
    // an empty optional stands for a user who gives none.
    EstablecePideContrasena([&](const TCuentaCorreo &c) -> std::optional<QString> {
        ++preguntas;
        EXPECT_EQ(c.mail, cuenta.mail);
        return QStringLiteral("secreta");
    });
    // The first run asks and stores the answer, and the second finds it there: two messages for
    // one question.
    for (int i = 0; i < 2; ++i)
        EnviaCorreo(QStringLiteral("a@x.test"), {}, {}, {}, QStringLiteral("Aviso"), QStringLiteral("Texto"), false, false);
    EXPECT_EQ(preguntas, 1);
    EXPECT_EQ(servidor().NumeroRecibidos(), 2);
    EXPECT_EQ(LeeContrasenaCorreo(cuenta), QStringLiteral("secreta"));
    // The table keeps none.
    EXPECT_TRUE(db::ReadValue(dm->datos, dm->transacion, QStringLiteral("SELECT CONTRASENA FROM CUENTASMAIL WHERE CODIGO = 7")).isNull());

    // Given none, nothing is sent.
    BorraContrasenaCorreo(cuenta);
    // From here the question is answered with nothing, so the count on the server has to stay at
    // the 2 messages sent above.
    EstablecePideContrasena([](const TCuentaCorreo &) { return std::optional<QString>(); });
    GuionMensajes guion({});
    EnviaCorreo(QStringLiteral("a@x.test"), {}, {}, {}, QStringLiteral("Aviso"), QStringLiteral("Texto"), false, false);
    EXPECT_EQ(servidor().NumeroRecibidos(), 2);
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    EXPECT_EQ(guion.Mostrados()[0].texto, u"No se envía nada sin la contraseña de la cuenta oficina@x.test");
}

TEST_F(Composer, LaFirmaGuardadaAbreElMensajeNuevo)
{
    QImage imagen(4, 4, QImage::Format_RGB32);
    imagen.fill(Qt::green);
    const QString foto = Salida(QStringLiteral("firma.png"));
    ASSERT_TRUE(imagen.save(foto, "PNG"));
    {
        // Editor and script end with this block, so what the composer shows later can come only
        // from the saved signature.
        TEditorCorreo editor;
        editor.setPlainText(QStringLiteral("Un saludo, la administración"));
        editor.moveCursor(QTextCursor::End);
        ASSERT_TRUE(editor.InsertaImagen(foto).isEmpty());
        GuionMensajes guion({});
        GuardaFirma(editor);
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, u"Firma guardada correctamente");
    }
    QString texto;
    QStringList imagenes;
    AlAbrirse<TfrmMail>([&](TfrmMail *frm) {
        texto = frm->edCuerpo->toPlainText();
        // The folder is deleted when the handler ends, so the exported pictures have to be opened
        // here and not after NuevoCorreo.
        QTemporaryDir carpeta;
        const TCuerpoExportado cuerpo = frm->edCuerpo->Exporta(carpeta.path());
        QFile html(carpeta.filePath(QStringLiteral("mailv.html")));
        EXPECT_TRUE(html.open(QIODevice::ReadOnly));
        imagenes = ImagenesReferidas(QString::fromUtf8(html.readAll()));
        for (const QString &i : imagenes)
            EXPECT_FALSE(QImage(carpeta.filePath(QStringLiteral("mailv_files/") + i)).isNull()) << i.toStdString();
        frm->close();
    });
    NuevoCorreo();
    EXPECT_TRUE(texto.startsWith(u"Un saludo, la administración")) << texto.toStdString();
    // One picture in the signature must come back as exactly one reference, neither lost nor
    // repeated.
    EXPECT_EQ(imagenes.size(), 1);
}

TEST_F(Composer, QuitarUnAdjuntoSinSeleccionQuitaElPrimero)
{
    TfrmMail frm;
    // With an empty list this does nothing. After the two additions the same call, with none
    // selected, takes out /a.pdf and leaves /b.pdf.
    frm.QuitaAdjunto();
    frm.AnadeAdjunto(QStringLiteral("/a.pdf"));
    frm.AnadeAdjunto(QStringLiteral("/b.pdf"));
    frm.QuitaAdjunto();
    EXPECT_EQ(frm.Adjuntos(), QStringList{QStringLiteral("/b.pdf")});
}

TEST_F(Composer, LaEleccionDelProgramaSeRecuerdaAunqueSeCancele)
{
    // Removes the remembered choice, so the first dialog has to open on its default, the program's
    // own sender.
    QFile::remove(FicheroProgramaCorreo());
    // aceptado starts as true so that cancelling has to set it to false, not merely leave it
    // alone.
    bool outlook = true, aceptado = true;
    AlAbrirse<TfrmSeleccionaMail>([](TfrmSeleccionaMail *d) {
        EXPECT_TRUE(d->rbQuorvante->isChecked());
        d->rbOutlook->setChecked(true);
        d->btnCancelar->click();
    });
    SeleccionaProgramaCorreo(outlook, aceptado);
    EXPECT_FALSE(aceptado);
    // Cancelling still hands back the option marked, so the caller must look at aceptado before
    // using it.
    EXPECT_TRUE(outlook);
    bool marcado = false;
    AlAbrirse<TfrmSeleccionaMail>([&](TfrmSeleccionaMail *d) {
        // Read before accepting: the mark must come from what the cancelled dialog saved, as
        // nothing in this handler sets it.
        marcado = d->rbOutlook->isChecked();
        d->btnAceptar->click();
    });
    SeleccionaProgramaCorreo(outlook, aceptado);
    EXPECT_TRUE(marcado);
    EXPECT_TRUE(aceptado);
}

} // namespace
