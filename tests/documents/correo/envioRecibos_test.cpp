// A batch's receipts mailed to their payers through a local SMTP server, counted against the
// test's own table of which receipts have somewhere to go.
#include "tests/documents/correo/prueba_correo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include "core/comun/umensajes.h"
#include "documents/correo/uEnvioRecibos.h"
#include "documents/correo/uSeleccionaMail.h"
#include "receipts/comun/serviciosFacturacion.h"
#include "support/modal.h"
#include "support/servicios_prueba.h"

using pruebas::PruebaCorreo;

namespace {

// Batch code shared by the receipts and by the calls that mail them. The INSERT in SetUp spells
// the same 50 inside its SQL text, so both must change together.
constexpr int kRemesa = 50;

// One receipt with what decides its fate: the payer gives the address, the bank tells domiciled
// from non-domiciled. The refusado flag is not written to the database; it acts only in the test
// that installs the check.
struct TCaso
{
    int recibo;
    int pagador;
    QString banco;
    bool refusado;            // the VeriFactu check refuses it
};

// Fixture with one batch of six receipts for four payers. SetUp writes them from casos, and Correo
// and Esperados work out the expected results from that same table, so a new row changes both
// sides at once.
class EnvioRecibos : public PruebaCorreo
{
protected:
    void SetUp() override
    {
        PruebaCorreo::SetUp();
        entorno.Ejecuta(QStringLiteral("INSERT INTO ALQ_REMESAS (CODREMESAS, TEXTOREMESA, FECHAEMISION, FECHACARGO) "
                                       "VALUES (50, 'PRUEBA CORREO', '2024-03-01', '2024-03-05')"));
        // Clears every payer first, so that only the addresses set below exist. Payer 4 stays
        // NULL, unlike payer 3, whose address is an empty string.
        entorno.Ejecuta(QStringLiteral("UPDATE ALQ_INQUILINOS SET MAIL = NULL"));
        entorno.Ejecuta(QStringLiteral("UPDATE ALQ_INQUILINOS SET MAIL = 'uno@x.test' WHERE CODIGO = 1"));
        // The spaces around the address are deliberate: Correo gives it without them, so the run
        // has to trim what it reads.
        entorno.Ejecuta(QStringLiteral("UPDATE ALQ_INQUILINOS SET MAIL = ' dos@x.test ' WHERE CODIGO = 2"));
        entorno.Ejecuta(QStringLiteral("UPDATE ALQ_INQUILINOS SET MAIL = '' WHERE CODIGO = 3"));
        for (const TCaso &c : casos)
            Recibo({.codigo = c.recibo, .banco = c.banco, .pagador = c.pagador, .remesa = kRemesa});
    }
    // Restates the addresses of SetUp by hand, already trimmed; a change there has to be repeated
    // here.
    static QString Correo(int pagador) { return pagador == 1 ? QStringLiteral("uno@x.test") : pagador == 2 ? QStringLiteral("dos@x.test") : QString(); }
    // What the window should count: receipts whose payer has an address, without a bank account
    // when only non-domiciled ones go.
    int Esperados(bool soloNoDomiciliados) const
    {
        int n = 0;
        // With the rows below, false counts 9101, 9102, 9104 and 9105, that is 4; true drops 9102,
        // which has a bank, and leaves 3. The refused 9105 counts in both, because the window
        // announces its total before anything is sent.
        for (const TCaso &c : casos)
            n += !Correo(c.pagador).isEmpty() && (!soloNoDomiciliados || c.banco.isEmpty());
        return n;
    }

    // The order matters: the messages received are compared with these rows by position.
    const std::vector<TCaso> casos = {
        {9101, 1, {}, false},
        {9102, 2, QStringLiteral("0081"), false},
        {9103, 3, {}, false},            // an empty address: neither counted nor mailed
        {9104, 1, {}, false},            // the same payer again: a message of its own
        {9105, 2, {}, true},
        {9106, 4, {}, false},            // no address at all
    };
};

TEST_F(EnvioRecibos, CadaReciboConDireccionSaleEnSuMensajeConSuPdf)
{
    // Refuses 9105 alone; a code outside the table passes.
    const ServicioDePrueba<bool(int)> verifactu(ServicioComprobarEnvioVerifactu, [this](int codigo) {
        for (const TCaso &c : casos)
            if (c.recibo == codigo)
                return !c.refusado;
        return true;
    });
    // A PDF of the same receipt already in the program folder is never what goes out.
    QFile viejo(RutaPrograma + QStringLiteral("/documento_9105.pdf"));
    // 9105 is the receipt the check refuses, so with no fresh PDF made for it an old file under
    // its name could be picked up instead.
    ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
    viejo.write("%PDF-1.4 viejo\n");
    viejo.close();

    QStringList totales;
    QString enviados;
    // Registered before EnviaRecibosMail, which opens the window. The handler runs inside that
    // call, so totales and enviados are filled by the time it returns.
    AlAbrirse<TfrmEnvioRecibos>([&](TfrmEnvioRecibos *frm) {
        totales << frm->lblTotal->text();
        // Ticked and unticked again: the three readings should be 4, 3 and 4, so the total follows
        // the box both ways.
        frm->chkNoDomiciliados->click();
        totales << frm->lblTotal->text();
        frm->chkNoDomiciliados->click();
        totales << frm->lblTotal->text();
        frm->edAsunto->setText(QStringLiteral("Recibo de marzo"));
        EXPECT_EQ(frm->FormatoRecibo(), u"alq_recibo57");
        // The choice of mail program opens from within btnEnviarClick, so its handler has to be
        // ready before that click.
        AlAbrirse<TfrmSeleccionaMail>([](TfrmSeleccionaMail *d) {
            d->rbQuorvante->setChecked(true);
            d->btnAceptar->click();
        });
        frm->btnEnviarClick();
        enviados = frm->lblEnviados->text();
        frm->close();
    });
    GuionMensajes guion({});
    EnviaRecibosMail(kRemesa);

    EXPECT_EQ(totales, (QStringList{QStringLiteral("Total de correos a enviar: %1").arg(Esperados(false)),
                                    QStringLiteral("Total de correos a enviar: %1").arg(Esperados(true)),
                                    QStringLiteral("Total de correos a enviar: %1").arg(Esperados(false))}));
    // Works out to 9101, 9102 and 9104, in that order: 3 messages against the 4 announced, as 9105
    // has an address but gets no PDF.
    std::vector<std::pair<int, QString>> esperados;
    for (const TCaso &c : casos)
        if (!Correo(c.pagador).isEmpty() && !c.refusado)
            esperados.emplace_back(c.recibo, Correo(c.pagador));
    // The receipt refused by the check sends nothing and is not counted.
    EXPECT_EQ(enviados, QStringLiteral("Correos enviados: %1").arg(esperados.size()));
    const auto recibidos = servidor().Recibidos();
    // Stops here on a mismatch, since the loop indexes esperados by the position of each message
    // received.
    ASSERT_EQ(recibidos.size(), esperados.size());
    for (std::size_t i = 0; i < recibidos.size(); ++i) {
        const MensajeRecibido &m = recibidos[i];
        EXPECT_EQ(m.destinatarios, QStringList{esperados[i].second});
        EXPECT_EQ(m.remitente, cuenta.mail);
        ASSERT_EQ(m.raiz.tipo, u"multipart/mixed");
        ASSERT_EQ(m.raiz.hijas.size(), 2u);
        const ParteRecibida &pdf = m.raiz.hijas[1];
        EXPECT_EQ(pdf.tipo, u"application/pdf");
        EXPECT_TRUE(pdf.cabecera("content-disposition").contains(QStringLiteral("documento_%1.pdf").arg(esperados[i].first).toUtf8()));
        EXPECT_TRUE(pdf.cuerpo.startsWith("%PDF"));
        EXPECT_FALSE(pdf.cuerpo.contains("viejo"));
    }
    const QStringList log = LineasLog();
    EXPECT_TRUE(log.contains(QStringLiteral("dos@x.test=> No se envía el recibo 9105: no se ha podido generar su PDF"))) << log.join(u'\n').toStdString();
    // Receipts 9101 and 9104 share payer 1 and still leave a line each.
    EXPECT_EQ(log.count(QStringLiteral("uno@x.test=> Envío correcto ")), 2);
    EXPECT_EQ(log.last(), u"Sesión finalizada");
}

// A payer's addresses are cut as the composer cuts them, a message each; the count is of messages
// that went out, and the log names each address refused.
TEST_F(EnvioRecibos, CadaDireccionDelPagadorSuMensajeYSoloCuentanLosEnviados)
{
    // These replace the addresses of SetUp, so Correo and Esperados no longer apply and the counts
    // below are literals.
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_INQUILINOS SET MAIL = 'tres@x.test; cuatro@x.test' WHERE CODIGO = 1"));
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_INQUILINOS SET MAIL = 'rechazado@x.test' WHERE CODIGO = 2"));
    // Not blank, yet there is no address around its separator: it adds nothing to the total but
    // does leave a line in the log.
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_INQUILINOS SET MAIL = ' ; ' WHERE CODIGO = 3"));
    QString total, enviados;
    AlAbrirse<TfrmEnvioRecibos>([&](TfrmEnvioRecibos *frm) {
        total = frm->lblTotal->text();
        frm->edAsunto->setText(QStringLiteral("Recibo"));
        AlAbrirse<TfrmSeleccionaMail>([](TfrmSeleccionaMail *d) {
            d->rbQuorvante->setChecked(true);
            d->btnAceptar->click();
        });
        frm->btnEnviarClick();
        enviados = frm->lblEnviados->text();
        frm->close();
    });
    GuionMensajes guion({});
    EnviaRecibosMail(kRemesa);

    // Payer 1: receipts 9101 and 9104 to two addresses; payer 2: 9102 and 9105 to one refused.
    EXPECT_EQ(total, u"Total de correos a enviar: 6");
    // Two receipts by two addresses give 4. The 2 messages to the refused address were part of the
    // 6 announced but do not count as sent.
    EXPECT_EQ(enviados, u"Correos enviados: 4");
    QStringList destinatarios;
    for (const MensajeRecibido &m : servidor().Recibidos())
        destinatarios << m.destinatarios.join(u',');
    // Both addresses of 9101 come before those of 9104, so the run goes receipt by receipt. A
    // single message to both would show as one entry joined by a comma.
    EXPECT_EQ(destinatarios, (QStringList{QStringLiteral("tres@x.test"), QStringLiteral("cuatro@x.test"),
                                          QStringLiteral("tres@x.test"), QStringLiteral("cuatro@x.test")}));
    const QStringList log = LineasLog();
    EXPECT_EQ(log.filter(QRegularExpression(QStringLiteral("^rechazado@x\\.test=> El servidor ha rechazado el envío"))).size(), 2)
        << log.join(u'\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral(";=> No se envía el recibo 9103: la dirección no es válida")))
        << log.join(u'\n').toStdString();
    EXPECT_EQ(log.count(QStringLiteral("tres@x.test=> Envío correcto ")), 2);
}

TEST_F(EnvioRecibos, SoloNoDomiciliadosDejaFueraLosQueTienenBanco)
{
    AlAbrirse<TfrmEnvioRecibos>([&](TfrmEnvioRecibos *frm) {
        frm->chkNoDomiciliados->click();
        frm->edAsunto->setText(QStringLiteral("Recibo"));
        // Accepts without choosing, so the option already marked has to be the program's own
        // sender for the server to receive anything.
        AlAbrirse<TfrmSeleccionaMail>([](TfrmSeleccionaMail *d) { d->btnAceptar->click(); });
        frm->btnEnviarClick();
        frm->close();
    });
    GuionMensajes guion({});
    EnviaRecibosMail(kRemesa);
    const auto recibidos = servidor().Recibidos();
    // Every receipt passes the check here.
    ASSERT_EQ(int(recibidos.size()), Esperados(true));
    // The count alone could hide a swap, so the domiciled 9102 is also looked for by its file
    // name.
    for (const MensajeRecibido &m : recibidos)
        EXPECT_FALSE(m.raiz.hijas[1].cabecera("content-disposition").contains("documento_9102.pdf"));
}

} // namespace
