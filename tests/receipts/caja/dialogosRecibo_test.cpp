// What the receipt dialogs add to their checks: the keys they let through, the field that gets the
// focus, what reaches the database, and what is shown back.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "core/base/moduloDatos.h"
#include "core/comun/cuentas.h"
#include "core/comun/umensajes.h"
#include "db/dataset.h"
#include "receipts/caja/uCambiaDomiciliacion.h"
#include "receipts/caja/uCambiaFactura.h"
#include "receipts/caja/uDevolucion.h"
#include "receipts/caja/uMotivoBaja.h"
#include "support/entorno_prueba.h"

namespace {

class DialogosRecibo : public ::testing::Test
{
protected:
    EntornoPrueba entorno;

    QString Texto(const QString &sql)
    {
        return db::VariantToString(db::ReadValue(dm->datos, dm->transacion, sql)).trimmed();
    }
};

TEST_F(DialogosRecibo, TheAccountChangeZeroFillsASpanishAccountAndFocusesTheWrongGroup)
{
    TfrmCambiaDomiciliacion frm;
    frm.Carga(9002);
    frm.show();
    const QString dc = CalculaDC(QStringLiteral("2100"), QStringLiteral("0418"), QStringLiteral("0200051332"));
    const QString iban = CalculaIBAN(QStringLiteral("21000418") + dc + QStringLiteral("0200051332"), QStringLiteral("ES"));
    frm.edIban->setText(iban.left(4));
    frm.AjustaEntrada();
    EXPECT_EQ(frm.edCuenta3->maxLength(), 4) << "a Spanish account's last group has four digits";
    frm.edSucursal->clear();
    QTest::keyClicks(frm.edSucursal, QStringLiteral("4a18"));
    EXPECT_EQ(frm.edSucursal->text(), QStringLiteral("418")) << "digits only";
    frm.edBanco->setText(QStringLiteral("2100"));
    frm.edCuenta1->setText(dc + QStringLiteral("02"));
    frm.edCuenta2->setText(QStringLiteral("0005"));
    frm.edCuenta3->setText(QStringLiteral("9999"));
    {
        GuionMensajes guion({});
        frm.btnGrabarClick();
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, QStringLiteral("El número de cuenta IBAN no es correcto"));
        EXPECT_EQ(frm.focusWidget(), frm.edIban);
        EXPECT_FALSE(frm.Grabado);
    }
    frm.edCuenta3->setText(QStringLiteral("1332"));
    GuionMensajes guion({});
    frm.btnGrabarClick();
    EXPECT_TRUE(frm.Grabado);
    EXPECT_EQ(guion.Mostrados().back().texto, QStringLiteral("La domiciliación se ha cambiado correctamente"));
    EXPECT_EQ(Texto("SELECT SUCURSAL || CUENTA FROM ALQ_VOLUNTA WHERE CODRECAUDACION = 9002"),
              QStringLiteral("04180200051332"));
}

TEST_F(DialogosRecibo, AnAccountWithoutBankIsSavedUnchecked)
{
    TfrmCambiaDomiciliacion frm;
    frm.Carga(9002);
    frm.edIban->setText(QStringLiteral("ES00"));
    frm.edBanco->clear();
    frm.edSucursal->setText(QStringLiteral("1"));
    GuionMensajes guion({});
    frm.btnGrabarClick();
    EXPECT_TRUE(frm.Grabado) << "the receipt stops being domiciled";
    EXPECT_EQ(Texto("SELECT COALESCE(BANCO, '') || '/' || SUCURSAL FROM ALQ_VOLUNTA WHERE CODRECAUDACION = 9002"),
              QStringLiteral("/1"));
}

TEST_F(DialogosRecibo, TheInvoiceNumberTakesDigitsOnlyAndIsSavedZeroFilled)
{
    TfrmCambiaFactura frm;
    frm.Carga(9002, 1);
    frm.show();
    frm.edFactura->clear();
    {
        GuionMensajes guion({});
        frm.btnGrabarClick();
        EXPECT_FALSE(frm.Grabado);
        EXPECT_EQ(guion.Mostrados().at(0).texto, QStringLiteral("Debe indicar el número de factura"));
    }
    QTest::keyClicks(frm.edFactura, QStringLiteral("5x7"));
    EXPECT_EQ(frm.edFactura->text(), QStringLiteral("57"));
    GuionMensajes guion({});
    frm.btnGrabarClick();
    EXPECT_TRUE(frm.Grabado);
    EXPECT_EQ(Texto("SELECT ULTFACTURA FROM ALQ_VOLUNTA WHERE CODRECAUDACION = 9002"), QStringLiteral("0000000057"));
}

TEST_F(DialogosRecibo, TheReturnDialogEmptiesAnUnknownAccountAndNeedsOneForACharge)
{
    TfrmDevolucion frm;
    frm.show();
    frm.edCuenta->setText(QStringLiteral("9999999"));
    {
        GuionMensajes guion({});
        frm.edCuentaExit();
        EXPECT_EQ(guion.Mostrados().at(0).texto, QStringLiteral("La cuenta no está dada de alta"));
        EXPECT_TRUE(frm.edCuenta->text().isEmpty());
    }
    frm.edBase->setText(QStringLiteral("10"));
    frm.edIva->setText(QStringLiteral("2.1"));
    EXPECT_EQ(frm.edTotal->text(), QStringLiteral("12,10"));
    {
        GuionMensajes guion({});
        frm.btnAceptarClick();
        EXPECT_FALSE(frm.Acepta);
        EXPECT_EQ(guion.Mostrados().at(0).texto, QStringLiteral("Debe indicar la cuenta contable"));
    }
    frm.edCuenta->setText(QStringLiteral("6220000"));
    frm.edMotivo->setText(QStringLiteral("SIN FONDOS"));
    frm.btnAceptarClick();
    EXPECT_TRUE(frm.Acepta);
    const TDevolucion d = frm.Devolucion();
    EXPECT_EQ(d.gasto.cuenta, QStringLiteral("6220000"));
    EXPECT_DOUBLE_EQ(d.gasto.Total(), 12.1);
}

TEST_F(DialogosRecibo, TheCancellationShownIsReadOnlyWithOnlyClose)
{
    TfrmMotivoBaja frm;
    frm.SoloVer(QStringLiteral("ERROR"), QDateTime(QDate(2024, 5, 2), QTime(0, 0)));
    EXPECT_TRUE(frm.FlatButton2->isHidden());
    EXPECT_EQ(frm.FlatButton3->text(), QStringLiteral("&Cerrar"));
    EXPECT_TRUE(frm.edMotivo->isReadOnly());
    frm.edMotivo->setReadOnly(false);
    frm.edMotivo->setPlainText(QString(70, u'x'));
    EXPECT_EQ(frm.Motivo().size(), 60) << "the reason's column holds 60 characters";
}

} // namespace
