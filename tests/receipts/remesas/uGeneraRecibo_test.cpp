// The one-off receipt dialog as a user fills it: lines, the total, the question, one write only.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/comun/umensajes.h"
#include "receipts/remesas/uGeneraRecibo.h"
#include "receipts/recibos_prueba.h"
#include "support/modal.h"
#include "ui/dateedit.h"

namespace {


class DialogoRecibo : public ::testing::Test
{
protected:
    EntornoPrueba entorno;

    int Remesas() { return pruebas::Cuenta(QStringLiteral("select count(*) from ALQ_REMESAS")); }
    int Recibos() { return pruebas::Cuenta(QStringLiteral("select count(*) from ALQ_VOLUNTA")); }

    static void Concepto(TfrmGeneraRecibo *d, int linea, const QString &texto, const QString &base)
    {
        d->cbConcepto[size_t(linea)]->setCurrentText(texto);
        QLineEdit *e = d->edBase[size_t(linea)];
        e->clear();
        QTest::keyClicks(e, base);
    }
};

TEST_F(DialogoRecibo, LineasTotalYPreguntaConElNombreDado)
{
    GuionMensajes guion({kSi});
    QString total;
    bool baseSinConcepto = true, baseConConcepto = false;
    AlAbrirseModal([&](QWidget *v) {
        auto *d = static_cast<TfrmGeneraRecibo *>(v);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Genera un recibo individual"));
        EXPECT_EQ(d->edFecha->date(), QDate::currentDate());
        baseSinConcepto = d->edBase[1]->isEnabled();
        EXPECT_EQ(d->cbIva[0]->currentText(), QStringLiteral("0")) << "rates start on 0 %";
        QTest::keyClicks(d->edTexto, QStringLiteral("derrama"));
        Concepto(d, 1, QStringLiteral("COMUNIDAD"), QStringLiteral("33.33"));    // "." is the decimal comma
        baseConConcepto = d->edBase[1]->isEnabled();
        d->cbIva[1]->setCurrentText(QStringLiteral("21"));
        Concepto(d, 6, QStringLiteral("RENTA"), QStringLiteral("-3,33"));
        Concepto(d, 4, QStringLiteral("BASURAS"), QStringLiteral("99"));
        d->cbConcepto[4]->setCurrentIndex(0);                                  // emptied: base 0 and off
        EXPECT_FALSE(d->edBase[4]->isEnabled());
        d->chLiquidable[6]->setChecked(true);
        total = d->edTotalBase->text();
        d->bAceptar->click();
    });
    const int remesas = Remesas();
    EXPECT_TRUE(GeneraReciboIndividual(202, QStringLiteral("SÁNCHEZ, ANA"), 1));
    EXPECT_FALSE(baseSinConcepto);
    EXPECT_TRUE(baseConConcepto);
    EXPECT_EQ(total, QStringLiteral("30,00"));
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    EXPECT_EQ(guion.Mostrados()[0].texto, QStringLiteral("¿Está seguro de generar la factura a nombre de SÁNCHEZ, ANA?"));
    EXPECT_EQ(guion.Mostrados()[0].tipo, kConfirmacion);
    EXPECT_EQ(Remesas(), remesas + 1);
    const int recibo = pruebas::Cuenta(QStringLiteral("select CODRECAUDACION from ALQ_VOLUNTA where CODREMESAS = "
                                                      "(select max(CODREMESAS) from ALQ_REMESAS)"));
    EXPECT_DOUBLE_EQ(pruebas::Valor(QStringLiteral("select EUROIMPORTE from ALQ_VOLUNTA where CODRECAUDACION = %1").arg(recibo)).toDouble(),
                     37.00);    // 33.33 + 7.00 of VAT - 3.33
    EXPECT_EQ(pruebas::Cuenta(QStringLiteral("select count(*) from ALQ_ATRIVAR_R where CODRECAUDACION = %1 and LIQUIDABLE = 'S'").arg(recibo)), 1);
    EXPECT_EQ(pruebas::Valor(QStringLiteral("select TEXTOREMESA from ALQ_REMESAS where CODREMESAS = "
                                            "(select CODREMESAS from ALQ_VOLUNTA where CODRECAUDACION = %1)").arg(recibo)).toString(),
              QStringLiteral("DERRAMA"));
}

TEST_F(DialogoRecibo, ComprobacionesYNoALaPreguntaNoEscribenNada)
{
    GuionMensajes guion({kOk, kOk, kNo});
    bool abierto = false;
    AlAbrirseModal([&](QWidget *v) {
        auto *d = static_cast<TfrmGeneraRecibo *>(v);
        d->bAceptar->click();                                    // no text
        QTest::keyClicks(d->edTexto, QStringLiteral("x"));
        d->bAceptar->click();                                    // no amount
        Concepto(d, 0, QStringLiteral("RENTA"), QStringLiteral("10"));
        d->bAceptar->click();                                    // No
        abierto = d->isVisible();
        d->bCancelar->click();
    });
    const int remesas = Remesas(), recibos = Recibos();
    EXPECT_FALSE(GeneraReciboIndividual(101, QStringLiteral("X"), 1));
    EXPECT_TRUE(abierto);
    QStringList textos;
    for (const auto &m : guion.Mostrados())
        textos << m.texto;
    EXPECT_EQ(textos, (QStringList{QStringLiteral("Debe indicar el texto de la remesa"), QStringLiteral("La factura debe tener importe"),
                                   QStringLiteral("¿Está seguro de generar la factura a nombre de X?")}));
    EXPECT_EQ(Remesas(), remesas);
    EXPECT_EQ(Recibos(), recibos);
}

TEST_F(DialogoRecibo, SinPagadorSeDiceAntesDePreguntar)
{
    GuionMensajes guion({kOk});
    AlAbrirseModal([&](QWidget *v) {
        auto *d = static_cast<TfrmGeneraRecibo *>(v);
        QTest::keyClicks(d->edTexto, QStringLiteral("x"));
        Concepto(d, 0, QStringLiteral("RENTA"), QStringLiteral("10"));
        d->bAceptar->click();
        d->bCancelar->click();
    });
    const int remesas = Remesas();
    EXPECT_FALSE(GeneraReciboIndividual(102, QStringLiteral("NADIE"), 1));    // an empty unit
    ASSERT_EQ(guion.Mostrados().size(), 1u) << "no question asked";
    EXPECT_EQ(guion.Mostrados()[0].texto, QString::fromUtf8(TextoSinPagador));
    EXPECT_EQ(Remesas(), remesas);
}

// A second click that arrives while the first one is writing (the dialog lets the window repaint)
// and one after it wrote find the receipt made and write nothing.
TEST_F(DialogoRecibo, UnSegundoAceptarNoEscribeOtraRemesa)
{
    GuionMensajes guion({kSi, kSi, kSi});
    AlAbrirseModal([&](QWidget *v) {
        auto *d = static_cast<TfrmGeneraRecibo *>(v);
        QTest::keyClicks(d->edTexto, QStringLiteral("x"));
        Concepto(d, 0, QStringLiteral("RENTA"), QStringLiteral("10"));
        QTimer::singleShot(0, d->bAceptar, [d] { d->bAceptar->click(); });
        d->bAceptar->click();
        d->bAceptar->click();
    });
    const int remesas = Remesas();
    EXPECT_TRUE(GeneraReciboIndividual(101, QStringLiteral("X"), 1));
    QTest::qWait(50);
    EXPECT_EQ(Remesas(), remesas + 1);
    EXPECT_EQ(guion.Pendientes(), 2u) << "asked once";
}

// A refused save is said, leaves nothing and the dialog open; once mended it writes one receipt.
TEST_F(DialogoRecibo, FalloAlGrabarDejaElDialogoYNadaEscrito)
{
    entorno.Ejecuta(QStringLiteral("ALTER TABLE ALQ_ATRIVAR_R ADD CONSTRAINT CK_PRUEBA_BASE CHECK (EUROBASE <> 13)"));
    GuionMensajes guion({kSi, kOk, kSi});
    int tras = -1;
    AlAbrirseModal([&](QWidget *v) {
        auto *d = static_cast<TfrmGeneraRecibo *>(v);
        QTest::keyClicks(d->edTexto, QStringLiteral("x"));
        Concepto(d, 0, QStringLiteral("RENTA"), QStringLiteral("5"));
        Concepto(d, 1, QStringLiteral("COMUNIDAD"), QStringLiteral("13"));
        d->bAceptar->click();
        tras = Remesas();
        Concepto(d, 1, QStringLiteral("COMUNIDAD"), QStringLiteral("14"));
        d->bAceptar->click();
    });
    const int remesas = Remesas();
    EXPECT_TRUE(GeneraReciboIndividual(101, QStringLiteral("X"), 1));
    EXPECT_EQ(tras, remesas);
    EXPECT_EQ(Remesas(), remesas + 1);
    ASSERT_EQ(guion.Mostrados().size(), 3u);
    EXPECT_EQ(guion.Mostrados()[1].tipo, kError);
}

TEST_F(DialogoRecibo, SinTipoCeroSeEmpiezaPorElUltimo)
{
    entorno.Ejecuta(QStringLiteral("UPDATE COMUN_IVA SET PORCENTAJE = 5 WHERE PORCENTAJE = 0"));
    TfrmGeneraRecibo d;
    for (QComboBox *c : d.cbIva)
        EXPECT_EQ(c->currentText(), QStringLiteral("21"));
    EXPECT_EQ(d.cbIrpf[7]->currentText(), QStringLiteral("0"));
}

} // namespace
