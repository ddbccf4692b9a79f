// The company's bank account: the checks of "&Aceptar" in their order, what is saved of it, what the
// dialog shows as the account changes and the IBAN calculator's answer taken into the boxes.

#include <gtest/gtest.h>

#include <functional>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/base/moduloDatos.h"
#include "core/ventanas/uCalculoIban.h"
#include "core/comun/umensajes.h"
#include "db/dataset.h"
#include "receipts/domiciliados/cuentaEmpresa.h"
#include "receipts/domiciliados/uCuentaEmpresa.h"
#include "support/entorno_prueba.h"
#include "support/modal.h"

namespace {

// Checks the account rules on two levels: CompruebaCuentaEmpresa called directly on TCuentaEmpresa
// values, and TfrmCuentaEmpresa driven through its boxes and buttons. Valida supplies a correct
// account, and a test damages a copy of it to reach the check it is after. Guardada reads back
// what the dialog stored in EMPRESA, while GuionMensajes supplies the answers to message boxes and
// keeps what they said. The IBAN calculator is modal, so its handler has to be installed before
// the click that opens it.
class CuentaEmpresa : public ::testing::Test
{
protected:
    EntornoPrueba entorno;

    // The branch 418, the account group 5 and the suffix 1 lack their leading zeros, so tests that
    // save this account also exercise the padding. Padded, it reads ES91 2100 0418 4502 0005 1332.
    static TCuentaEmpresa Valida()
    {
        return {QStringLiteral("ES91"), QStringLiteral("2100"), QStringLiteral("418"), QStringLiteral("4502"),
                QStringLiteral("5"),    QStringLiteral("1332"), QStringLiteral("1")};
    }
    // Reads through the application's own transaction, so it sees changes made there even before a
    // commit. The column order is the order of the expected lists.
    static QStringList Guardada()
    {
        db::Dataset q(dm->datos, dm->transacion);
        q.SetSQL(QStringLiteral("SELECT IBAN, BANCO, SUCURSAL, DC, CUENTA, CUENTA1, CUENTA2, CUENTA3, SUFIJO FROM EMPRESA"));
        q.Open();
        QStringList r;
        for (int i = 0; i < 9; ++i)
            r << q.Fields(i).AsString();
        return r;
    }
};

TEST_F(CuentaEmpresa, LasComprobacionesDeAceptarEnSuOrden)
{
    using Cambio = std::function<void(TCuentaEmpresa &)>;
    // Rows that break two fields prove the order: with branch and suffix both empty, only the
    // branch is reported. The last row shows that a missing final group has no message of its own
    // and falls to the IBAN check.
    const struct { Cambio cambio; const char *mensaje; const char *campo; } casos[] = {
        {[](auto &) {}, nullptr, nullptr},
        {[](auto &c) { c.iban = QStringLiteral(" "); c.banco.clear(); }, "Debe rellenar el código iban", "IBAN"},
        {[](auto &c) { c.banco.clear(); c.sucursal.clear(); }, "Debe rellenar el banco", "BANCO"},
        {[](auto &c) { c.sucursal.clear(); c.sufijo.clear(); }, "Debe rellenar la sucursal bancria", "SUCURSAL"},
        {[](auto &c) { c.sufijo.clear(); c.iban = QStringLiteral("ES00"); }, "Debe rellenar el sufijo, por defecto es 001",
         "SUFIJO"},
        {[](auto &c) { c.iban = QStringLiteral("ES00"); }, "El número de cuenta IBAN no es correcto", "IBAN"},
        {[](auto &c) { c.cuenta3.clear(); }, "El número de cuenta IBAN no es correcto", "IBAN"}};
    for (const auto &c : casos) {
        TCuentaEmpresa cuenta = Valida();
        c.cambio(cuenta);
        GuionMensajes guion({});
        const auto rechazo = CompruebaCuentaEmpresa(cuenta);
        ASSERT_EQ(rechazo.has_value(), c.mensaje != nullptr) << (c.mensaje ? c.mensaje : "valid");
        if (!rechazo)
            continue;
        EXPECT_EQ(rechazo->texto, QString::fromUtf8(c.mensaje));
        EXPECT_EQ(rechazo->campo, QString::fromLatin1(c.campo)) << c.mensaje;
    }

    TCuentaEmpresa extranjera = Valida();
    extranjera.iban = QStringLiteral("FR76");
    GuionMensajes guion({kOk});
    EXPECT_FALSE(CompruebaCuentaEmpresa(extranjera).has_value()) << "accepted after the warning";
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    EXPECT_EQ(guion.Mostrados()[0].texto, QStringLiteral("IBAN no español , no se verificará dicha cuenta"));
}

TEST_F(CuentaEmpresa, AceptarGuardaLaCuentaRellenaYCerrarNada)
{
    const QStringList antes = Guardada();
    {
        TfrmCuentaEmpresa d;
        d.Carga(LeeCuentaEmpresa());
        d.show();
        d.edSucursal->setText(QStringLiteral("418"));
        d.close();
        EXPECT_EQ(Guardada(), antes) << "closing without Aceptar saves nothing";
    }
    TfrmCuentaEmpresa d;
    d.Carga(LeeCuentaEmpresa());
    d.show();
    d.Carga(Valida());
    GuionMensajes guion({});
    // The groups are padded first, then 4502 0005 1332 is cut after two digits: 45 goes to DC and
    // 0200051332 to CUENTA.
    d.btnAceptar->click();
    EXPECT_TRUE(guion.Mostrados().empty());
    EXPECT_TRUE(d.Grabado);
    // CCC from the groups as saved; a suffix typed "1" is stored "001".
    EXPECT_EQ(Guardada(), (QStringList{"ES91", "2100", "0418", "45", "0200051332", "4502", "0005", "1332", "001"}));
    EXPECT_EQ(LeeCuentaEmpresa().sufijo, QStringLiteral("001"));
}

TEST_F(CuentaEmpresa, UnRechazoDejaLosValoresRellenosYElFocoEnSuCampo)
{
    TfrmCuentaEmpresa d;
    d.Carga(Valida());
    d.show();
    d.edIban->setText(QStringLiteral("ES00"));
    {
        GuionMensajes guion({});
        d.btnAceptar->click();
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].tipo, kError);
    }
    EXPECT_FALSE(d.Grabado);
    EXPECT_TRUE(d.isVisible());
    // Loaded as 418: the zeros are filled in before the checks run and stay in the box after a
    // refusal.
    EXPECT_EQ(d.edSucursal->text(), QStringLiteral("0418"));
    EXPECT_EQ(d.focusWidget(), d.edIban);
    // The IBAN is still ES00, so this second refusal also shows the branch being checked first,
    // and an empty branch not being padded to 0000.
    d.edSucursal->clear();
    {
        GuionMensajes guion({});
        d.btnAceptar->click();
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, QStringLiteral("Debe rellenar la sucursal bancria"));
    }
    EXPECT_EQ(d.focusWidget(), d.edSucursal);
}

TEST_F(CuentaEmpresa, CccYSwiftSiguenALaCuenta)
{
    TfrmCuentaEmpresa d;
    d.Carga(LeeCuentaEmpresa());
    d.show();
    // The sample company has its bank and branch but no IBAN groups yet.
    EXPECT_EQ(d.edCcc->text(), QStringLiteral("2100 0001   "));
    EXPECT_EQ(d.edSwift->text(), QStringLiteral("CAIXESBB"));
    // The blanks around 45 are trimmed in the CCC, while the separators of the empty groups stay:
    // one space before 45 and two after it.
    d.edCuenta1->setText(QStringLiteral(" 45 "));
    d.edBanco->setText(QStringLiteral("9999"));
    EXPECT_EQ(d.edCcc->text(), QStringLiteral("9999 0001 45  "));
    EXPECT_EQ(d.edSwift->text(), QString()) << "no bank has that code";
    EXPECT_EQ(d.edCcc->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(d.edSwift->focusPolicy(), Qt::NoFocus);
    // Bank, branch and suffix take digits only.
    d.edBanco->clear();
    d.edSufijo->clear();
    // Key presses pass through the box's input filter, which setText can bypass: of 2a1b only 21
    // is left.
    QTest::keyClicks(d.edBanco, QStringLiteral("2a1b"));
    QTest::keyClicks(d.edSufijo, QStringLiteral("x1"));
    EXPECT_EQ(d.edBanco->text(), QStringLiteral("21"));
    EXPECT_EQ(d.edSufijo->text(), QStringLiteral("1"));
}

TEST_F(CuentaEmpresa, LaCalculadoraDeIbanRellenaLosGruposOCanceladaNoToca)
{
    TfrmCuentaEmpresa d;
    d.Carga(Valida());
    d.show();
    // The click on btnCalculaIban does not return until the calculator closes, so this handler
    // must end it, whatever window turns up.
    AlAbrirseModal([](QWidget *v) {
        auto *frm = qobject_cast<TfrmCalculoIban *>(v);
        if (!frm) {
            v->close();
            return;
        }
        frm->btnCancelar->click();
    });
    d.btnCalculaIban->click();
    // ES91, 418 and 5 joined give ES914185: the groups are still unpadded, so cancelling wrote
    // nothing at all.
    EXPECT_EQ(d.Cuenta().iban + d.Cuenta().sucursal + d.Cuenta().cuenta2, QStringLiteral("ES914185"));

    AlAbrirseModal([](QWidget *v) {
        auto *frm = qobject_cast<TfrmCalculoIban *>(v);
        if (!frm) {
            v->close();
            return;
        }
        frm->edBanco->setText(QStringLiteral("2100"));
        frm->edSucursal->setText(QStringLiteral("0418"));
        frm->edDC->setText(QStringLiteral("45"));
        frm->edCuenta->setText(QStringLiteral("0200051332"));
        frm->btnCalcular->click();
        // A calculator still open here would block the test, so it is cancelled and the
        // expectations below fail instead.
        if (frm->isVisible())
            frm->btnCancelar->click();
    });
    d.btnCalculaIban->click();
    const TCuentaEmpresa c = d.Cuenta();
    EXPECT_EQ(QStringList({c.iban, c.banco, c.sucursal, c.cuenta1, c.cuenta2, c.cuenta3}),
              (QStringList{"ES91", "2100", "0418", "4502", "0005", "1332"}));
}

} // namespace
