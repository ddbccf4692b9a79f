#include <gtest/gtest.h>

#include <QTest>

#include "core/comun/umensajes.h"
#include "receipts/remesas/uBuscaRemesa.h"
#include "receipts/recibos_prueba.h"
#include "support/modal.h"

namespace {

QStringList Listadas(TTfrmBuscar &d)
{
    QStringList r;
    db::Dataset &q = *d.qrybuscar;
    for (int i = 0; i < q.RecordCount(); ++i)
        r << db::VariantToString(q.RowValue(i, q.FieldByName(QStringLiteral("CODREMESAS")).Index())).trimmed();
    return r;
}

class BuscaRemesa : public ::testing::Test
{
protected:
    BuscaRemesa()
    {
        pruebas::Remesa(entorno, 5);                 // empty
        pruebas::Remesa(entorno, 6);
        pruebas::Recibo(entorno, 61, 6);
        entorno.Ejecuta(QStringLiteral("UPDATE ALQ_REMESAS SET TEXTOREMESA = 'AGUA ABRIL' WHERE CODREMESAS = 6"));
    }
    EntornoPrueba entorno;
};

TEST_F(BuscaRemesa, TodasOSoloLasQueTienenRecibosYSeBuscaPorElTexto)
{
    const struct { bool soloConRecibos; const char *tecleado; QStringList listadas; QString elegida; } casos[] = {
        {false, "", {"6", "5", "1"}, "6"},          // newest first
        {true, "", {"6", "1"}, "6"},                 // 5 holds no receipt
        {false, "rec", {"1"}, "RECIBOS MARZO 2024"},
        {true, "pru", {}, {}},                       // only the empty batch's text: nothing to choose
    };
    for (const auto &c : casos) {
        QStringList listadas;
        QString titulo, columna;
        AlAbrirseModal([&](QWidget *v) {
            auto *d = static_cast<TfrmBuscaRemesa *>(v);
            titulo = d->windowTitle();
            columna = d->cbCampos->itemText(0);
            QTest::keyClicks(d->edBuscar, QString::fromLatin1(c.tecleado));
            listadas = Listadas(*d);
            QTest::keyClick(d->edBuscar, Qt::Key_Return);
            if (d->isVisible())
                d->FlatButton2->click();
        });
        QString campo = QString::fromLatin1(c.tecleado).isEmpty() ? QStringLiteral("CODREMESAS") : QStringLiteral("TEXTOREMESA");
        const QString antes = campo;
        bool aceptado = false;
        (c.soloConRecibos ? TfrmBuscaRemesa::DameCampo2 : TfrmBuscaRemesa::DameCampo)(campo, aceptado);
        EXPECT_EQ(titulo, QStringLiteral("Selección de Remesas"));
        EXPECT_EQ(columna, QStringLiteral("Texto de la Remesa"));
        EXPECT_EQ(listadas, c.listadas) << c.tecleado;
        EXPECT_EQ(aceptado, !c.elegida.isEmpty()) << c.tecleado;
        EXPECT_EQ(campo, c.elegida.isEmpty() ? antes : c.elegida) << c.tecleado;
    }
}

TEST_F(BuscaRemesa, ColumnaQueNoExisteSeAvisaYNoCambiaNada)
{
    GuionMensajes guion({});
    AlAbrirseModal([](QWidget *v) { static_cast<TfrmBuscaRemesa *>(v)->FlatButton1->click(); });
    QString campo = QStringLiteral("NO_EXISTE");
    bool aceptado = true;
    TfrmBuscaRemesa::DameCampo2(campo, aceptado);
    EXPECT_FALSE(aceptado);
    EXPECT_EQ(campo, QStringLiteral("NO_EXISTE"));
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    EXPECT_TRUE(guion.Mostrados()[0].texto.startsWith(QStringLiteral("Ha ocurrido el siguiente error: ")));
    EXPECT_EQ(guion.Mostrados()[0].tipo, kError);
}

} // namespace
