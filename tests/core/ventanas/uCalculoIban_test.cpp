/*
 * Checks the step from a Spanish account in four parts to the start of its IBAN, first as a plain
 * calculation and then through the modal dialog that wraps it. The dialog tests register what to
 * do before calling IBANDesdeCCC, which returns once the window closes. Its outputs are written on
 * acceptance, while a cancel changes just the accepted flag.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/comun/cuentas.h"
#include "core/ventanas/uCalculoIban.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/uBancos.h"
#include "support/entorno_prueba.h"
#include "support/modal.h"

namespace {

// The leading space belongs to the text, since the comparisons are exact. kDigito ends where the
// right control digits are appended, as in kDigito + "55".
const QString kIncorrecta = " La cuenta de bancaria no es correcta";
const QString kDigito = " La cuenta de bancaria no es correcta, el dígito de control debería ser el: ";

TEST(CalculaIbanDesdeCCC, CompletaComprueba_YDaElInicioDelIban)
{
    // An empty partes means that the completed parts are not compared in that case. Short parts
    // are filled with zeros, so a control of 1 becomes 01 and is then refused in favour of 55, but
    // an empty or blank part is not filled and gives the general message. The focus goes to the
    // control digits just when they are what is wrong.
    const struct { TPartesCCC tecleadas; TPartesCCC partes; QString iban, mensaje; bool enfocaDC; } casos[] = {
        {{"2100", "0418", "45", "0200051332"}, {"2100", "0418", "45", "0200051332"}, "ES91", "", false},
        // Parts filled with zeros on the left; the control digits then checked on the filled parts.
        {{"49", "1", "1", "1"}, {"0049", "0001", "01", "0000000001"}, "", kDigito + "55", true},
        {{"49", "1", "55", "1"}, {"0049", "0001", "55", "0000000001"}, "ES84", "", false},
        {{"2100", "0418", "54", "0200051332"}, {}, "", kDigito + "45", true},
        {{"2100", "", "45", "0200051332"}, {"2100", "", "45", "0200051332"}, "", kIncorrecta, false},
        {{"2100", "0418", " ", "0200051332"}, {}, "", kIncorrecta, false},
    };
    for (const auto &c : casos) {
        const TCalculoIban r = CalculaIbanDesdeCCC(c.tecleadas);
        const auto &t = c.tecleadas;
        const std::string caso = (t.banco + " " + t.sucursal + " " + t.dc + " " + t.cuenta).toStdString();
        EXPECT_EQ(r.mensaje.toStdString(), c.mensaje.toStdString()) << caso;
        EXPECT_EQ(r.iban.toStdString(), c.iban.toStdString()) << caso;
        EXPECT_EQ(r.enfocaDC, c.enfocaDC) << caso;
        if (!c.partes.banco.isEmpty()) {
            EXPECT_EQ((r.partes.banco + r.partes.sucursal + r.partes.dc + r.partes.cuenta).toStdString(),
                      (c.partes.banco + c.partes.sucursal + c.partes.dc + c.partes.cuenta).toStdString())
                << caso;
        }
    }
    // The start returned is that of the full IBAN of the completed account.
    EXPECT_EQ(CalculaIBAN("00490001550000000001", "ES").left(4), "ES84");
}

// Each text starts as its own name, so an output the dialog left alone can be told from one it
// wrote. aceptado starts as true, which makes a cancel prove that it sets false.
struct Salidas
{
    QString iban = "iban", banco = "banco", sucursal = "sucursal", cuenta = "cuenta", dc = "dc";
    bool aceptado = true;
};

// Returns null for another kind of window after noting the failure. The caller must then close
// that window itself, or the modal call would keep the test waiting.
TfrmCalculoIban *Dialogo(QWidget *ventana)
{
    auto *frm = qobject_cast<TfrmCalculoIban *>(ventana);
    EXPECT_TRUE(frm);
    return frm;
}

TEST(IBANDesdeCCC, AceptaUnaCuentaCorrectaYAvisaDeUnDigitoErroneo)
{
    Salidas s;
    std::vector<MensajeMostrado> mostrados;
    AlAbrirseModal([&](QWidget *ventana) {
        TfrmCalculoIban *frm = Dialogo(ventana);
        if (!frm)
            { ventana->close(); return; }
        EXPECT_EQ(frm->focusWidget(), frm->edBanco);
        QTest::keyClicks(frm->edBanco, "49x");      // only digits get in
        EXPECT_EQ(frm->edBanco->text(), "49");
        QTest::keyClicks(frm->edSucursal, "1");
        QTest::keyClicks(frm->edDC, "12");
        QTest::keyClicks(frm->edCuenta, "1");
        {
            // The script covers this one click. Its messages are copied out because it ends with
            // the block, while they are checked after the dialog has closed.
            GuionMensajes guion({});
            frm->btnCalcular->click();
            mostrados = guion.Mostrados();
        }
        EXPECT_TRUE(frm->isVisible());
        EXPECT_EQ(frm->focusWidget(), frm->edDC);
        frm->edDC->setText("55");
        frm->btnCalcular->click();
        // Reached with the window open if the corrected digits were refused. Cancelling lets the
        // modal call return, and the checks below then report the failure.
        if (frm->isVisible())
            frm->btnCancelar->click();
    });
    IBANDesdeCCC(s.iban, s.banco, s.sucursal, s.aceptado, s.cuenta, s.dc);
    ASSERT_EQ(mostrados.size(), 1u);
    EXPECT_EQ(mostrados[0].texto, kDigito + "55");
    EXPECT_EQ(mostrados[0].tipo, kError);
    EXPECT_TRUE(s.aceptado);
    EXPECT_EQ(s.iban, "ES84");
    EXPECT_EQ(s.banco, "0049");
    EXPECT_EQ(s.sucursal, "0001");
    EXPECT_EQ(s.dc, "55");
    EXPECT_EQ(s.cuenta, "0000000001");
}

TEST(IBANDesdeCCC, CancelarSoloDevuelveQueNoSeAcepto)
{
    Salidas s;
    AlAbrirseModal([](QWidget *ventana) {
        TfrmCalculoIban *frm = Dialogo(ventana);
        if (!frm)
            { ventana->close(); return; }
        QTest::keyClicks(frm->edBanco, "2100");
        frm->btnCancelar->click();
    });
    IBANDesdeCCC(s.iban, s.banco, s.sucursal, s.aceptado, s.cuenta, s.dc);
    // A second, untouched set of defaults to compare with: the typed 2100 must not have reached
    // the outputs.
    const Salidas intactas;
    EXPECT_FALSE(s.aceptado);
    EXPECT_EQ(s.iban + s.banco + s.sucursal + s.cuenta + s.dc,
              intactas.iban + intactas.banco + intactas.sucursal + intactas.cuenta + intactas.dc);
}

TEST(IBANDesdeCCC, ElSelectorDeBancosRellenaBancoYSucursal)
{
    EntornoPrueba entorno;
    Salidas s;
    AlAbrirse<TfrmCalculoIban>([](TfrmCalculoIban *frm) {
        // Registered before the button is pressed, because the click opens the bank picker and
        // comes back when that has closed.
        AlAbrirse<TfrmBancos>([](TfrmBancos *bancos) {
            bancos->edCodBanco->setText("2100");
            // The branch typed as 58 reaches the form as 5820; it is not filled with zeros to
            // 0058.
            bancos->edCodSucursal->setText("58");
            bancos->close();
        });
        frm->btnBuscaBanco->click();
        EXPECT_EQ(frm->edBanco->text().toStdString(), "2100");
        EXPECT_EQ(frm->edSucursal->text(), "5820");
        EXPECT_EQ(frm->focusWidget(), frm->edDC);
        frm->btnCancelar->click();
    });
    IBANDesdeCCC(s.iban, s.banco, s.sucursal, s.aceptado, s.cuenta, s.dc);
    EXPECT_FALSE(s.aceptado);
}

} // namespace
