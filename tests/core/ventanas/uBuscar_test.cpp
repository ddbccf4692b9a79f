/*
 * Drives the search dialogs with keys and clicks, and checks what they list, what they hand back
 * and what they leave alone. A picker runs modally inside its call, so a test registers a callback
 * first and calls the picker after; the callback types, reads the rows and closes the dialog, and
 * the results are checked once the call returns. The caller's string works both ways: it goes in
 * as the name of the wanted column and comes back as its value, or unchanged after a cancel. The
 * building picker also keeps its choice in the global FincaActual.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "core/base/defines.h"
#include "core/base/moduloDatos.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/uBuscaConsumo.h"
#include "core/ventanas/uBuscaFinca.h"
#include "core/ventanas/uBuscaInquilino.h"
#include "core/ventanas/uBuscaPropietario.h"
#include "core/ventanas/uBuscaProveedor.h"
#include "core/ventanas/uSelecServicio.h"
#include "support/entorno_prueba.h"
#include "support/modal.h"

namespace {

// Asks for the rows by number instead of stepping through them, so that the listing does not
// disturb the current row, which is the one Return will select. An empty result gives an empty
// list.
QStringList Columna(db::Dataset &q, const char *campo)
{
    QStringList r;
    for (int i = 0; i < q.RecordCount(); ++i)
        r << db::VariantToString(q.RowValue(i, q.FieldByName(QString::fromUtf8(campo)).Index())).trimmed();
    return r;
}

// Types `texto` into the open picker, checks what it lists and then selects (or cancels).
void Elige(const QString &texto, QStringList *listados, bool seleccionar, const char *campo = "CODIGO")
{
    // Captured by value because the callback runs after Elige has returned and its parameters are
    // gone. The listados pointer is copied, not the list, so the caller's list must live until the
    // picker closes. The cast is unchecked: use this with pickers derived from TTfrmBuscar.
    AlAbrirseModal([=](QWidget *v) {
        auto *d = static_cast<TTfrmBuscar *>(v);
        QTest::keyClicks(d->edBuscar, texto);
        if (listados)
            *listados = Columna(*d->qrybuscar, campo);
        if (seleccionar)
            QTest::keyClick(d->edBuscar, Qt::Key_Return);
        else
            QTest::keyClick(d->edBuscar, Qt::Key_Escape);
    });
}

// FincaActual is a global that outlives a test, so it is cleared here; otherwise a building chosen
// in one test would be the starting row of the next. Members are built first, so the environment
// already exists when this happens.
class Buscadores : public ::testing::Test
{
protected:
    Buscadores() { FincaActual.clear(); }
    EntornoPrueba entorno;
};

TEST_F(Buscadores, FincaPorCodigoRecuerdaLaElegidaYCancelarNoCambiaNada)
{
    QStringList listados;
    QString campo = QStringLiteral("NOMBRE_FINCA");
    bool encontrado = false;
    Elige(QStringLiteral("12"), &listados, true);
    BuscaFinca(campo, false, encontrado);
    EXPECT_EQ(listados, (QStringList{"120", "12", "1234"}));      // prefix of the code, by name; not 212
    EXPECT_TRUE(encontrado);
    EXPECT_EQ(FincaActual, QStringLiteral("120"));                 // the first row listed
    EXPECT_EQ(campo, QStringLiteral("AVENIDA DEL PUERTO 3"));

    // The next opening starts on it; cancelling keeps everything.
    QString actual;
    // Capturing by reference works here because the dialog opens and closes inside the BuscaFinca
    // call below, while these locals are alive.
    AlAbrirseModal([&](QWidget *v) {
        auto *d = static_cast<TTfrmBuscar *>(v);
        actual = d->qrybuscar->FieldByName(QStringLiteral("CODIGO")).AsString();
        EXPECT_EQ(d->cbCampos->itemText(0), QStringLiteral("Código"));
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Localiza una Finca"));
        d->FlatButton2->click();
    });
    campo = QStringLiteral("CODIGO");
    BuscaFinca(campo, true, encontrado);
    EXPECT_EQ(actual, QStringLiteral("120"));
    EXPECT_FALSE(encontrado);
    EXPECT_EQ(campo, QStringLiteral("CODIGO"));
    EXPECT_EQ(FincaActual, QStringLiteral("120"));

    // Searching by the owner's name works on the owner table's column; "N" puts the name first.
    entorno.Ejecuta(QStringLiteral("update CONFIGURACION set BUSQUEDA_FINCA_CODIGO = 'N'"));
    AlAbrirseModal([&](QWidget *v) {
        auto *d = static_cast<TTfrmBuscar *>(v);
        EXPECT_EQ(d->cbCampos->itemText(0), QStringLiteral("Finca"));
        // Entry 2 is the owner's name. The search then works on the owner, yet the rows listed are
        // still buildings, here 12 and 212.
        d->cbCampos->setCurrentIndex(2);
        d->edBuscar->setText(QStringLiteral("GARCÍA"));   // typed upper-cased; QTest types ASCII only
        listados = Columna(*d->qrybuscar, "CODIGO");
        d->FlatButton2->click();
    });
    BuscaFinca(campo, false, encontrado);
    EXPECT_EQ(listados, (QStringList{"12", "212"}));
}

// What the footer under the code column shows, as the user reads it.
QString Cuenta(TTfrmBuscar *d)
{
    // A grid without a footer label gives an empty string, which fails the comparison of counts
    // instead of crashing on first().
    const QList<QLabel *> pie = d->cxGrid1->findChildren<QLabel *>();
    return pie.isEmpty() ? QString() : pie.first()->text();
}

// The count under the grid follows the rows as the text narrows them, down to none and back.
TEST_F(Buscadores, LaCuentaSigueALasFilasTambienSinNinguna)
{
    QStringList cuentas;
    AlAbrirseModal([&](QWidget *v) {
        auto *d = static_cast<TTfrmBuscar *>(v);
        QTest::keyClicks(d->edBuscar, "12");
        cuentas << Cuenta(d);
        // The text becomes 129, which matches nothing, so both the footer and the dataset must say
        // 0. Backspace returns it to 12 and the count to 3.
        QTest::keyClicks(d->edBuscar, "9");
        cuentas << Cuenta(d) << QString::number(d->qrybuscar->RecordCount());
        QTest::keyClick(d->edBuscar, Qt::Key_Backspace);
        cuentas << Cuenta(d);
        d->FlatButton2->click();
    });
    QString campo = QStringLiteral("CODIGO");
    bool encontrado = false;
    BuscaFinca(campo, true, encontrado);
    EXPECT_EQ(cuentas, (QStringList{"3", "0", "0", "3"}));
}

TEST_F(Buscadores, CadaBuscadorDevuelveLaColumnaPedida)
{
    QStringList listados;
    bool encontrado = false;
    {   // Tenants of one building: the search keeps that condition; the building comes back.
        QString campo = QStringLiteral("APEYNOM");
        int finca = 12;
        Elige(QStringLiteral("mart"), &listados, true);
        BuscaInquilino(campo, finca, encontrado);
        EXPECT_EQ(listados, QStringList{"2"});
        EXPECT_TRUE(encontrado);
        EXPECT_EQ(campo, QStringLiteral("MARTÍNEZ RUIZ, ELENA"));
        EXPECT_EQ(finca, 12);
        campo = QStringLiteral("CODIGO");
        finca = 0;
        // With building 0 the search is not held to one building, and finca comes back as that of
        // the chosen tenant, 1234. The apostrophe has to count as a letter to look for, not as the
        // end of an SQL string.
        Elige(QStringLiteral("d'a"), &listados, true);
        BuscaInquilino(campo, finca, encontrado);
        EXPECT_EQ(campo, QStringLiteral("4"));
        EXPECT_EQ(finca, 1234);
    }
    {
        QString campo = QStringLiteral("CODIGO");
        Elige(QStringLiteral("p01"), &listados, true);               // the owner's own code, first by default
        BuscaPropietario(campo, encontrado);
        EXPECT_EQ(campo, QStringLiteral("3"));
        campo = QStringLiteral("NOMBRECOMERCIAL");
        Elige(QStringLiteral("sol"), &listados, true);
        BuscaProveedor(campo, encontrado);
        EXPECT_EQ(campo, QStringLiteral("LIMPIEZAS SOL"));
        campo = QStringLiteral("CODIGO");
        bool aceptado = false;
        Elige(QStringLiteral("portal"), &listados, true);
        TfrmSelecServicio::DameCampo(campo, aceptado);
        EXPECT_TRUE(aceptado);
        EXPECT_EQ(campo, QStringLiteral("2"));
    }
    {   // Consumptions of a building, newest code first; without a building, none.
        QString campo = QStringLiteral("CODIGO");
        Elige(QString(), &listados, true);
        BuscaConsumo(campo, 12, encontrado);
        EXPECT_EQ(listados, (QStringList{"2", "1"}));
        EXPECT_EQ(campo, QStringLiteral("2"));
        Elige(QString(), &listados, true);                           // Enter on an empty grid: nothing
        // Enter selects nothing in an empty grid and leaves the picker open, so a second callback
        // is registered to close it; without it the BuscaConsumo call would not return. campo
        // still holds the "2" of the search before and must keep it.
        AlAbrirseModal([](QWidget *v) { static_cast<TTfrmBuscar *>(v)->FlatButton2->click(); });
        BuscaConsumo(campo, 0, encontrado);
        EXPECT_TRUE(listados.isEmpty());
        EXPECT_FALSE(encontrado);
        EXPECT_EQ(campo, QStringLiteral("2"));
    }
}

TEST_F(Buscadores, ColumnaInexistenteSeAvisaYNoSeDaPorEncontrada)
{
    // The two callers word the start of the message differently, one with a colon and one without,
    // so the expected start travels with the case. cual 0 is the supplier search and 1 the service
    // picker.
    const struct { int cual; const char *inicio; } casos[] = {
        {0, "Ha ocurrido el siguiente error: "}, {1, "Ha ocurrido el siguiente error "}};
    for (const auto &c : casos) {
        QString campo = QStringLiteral("NO_EXISTE");
        // Starts as true, so the false expected below proves that the call wrote it.
        bool encontrado = true;
        GuionMensajes guion({});
        Elige(QString(), nullptr, true);
        if (c.cual == 0)
            BuscaProveedor(campo, encontrado);
        else
            TfrmSelecServicio::DameCampo(campo, encontrado);
        EXPECT_FALSE(encontrado);
        EXPECT_EQ(campo, QStringLiteral("NO_EXISTE"));
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_TRUE(guion.Mostrados()[0].texto.startsWith(QString::fromUtf8(c.inicio))) << guion.Mostrados()[0].texto.toStdString();
        EXPECT_EQ(guion.Mostrados()[0].tipo, kError);
        EXPECT_TRUE(guion.Mostrados()[0].texto.contains(QStringLiteral("Error interno del programa")))
            << "a column the caller named wrongly is the program's fault: " << guion.Mostrados()[0].texto.toStdString();
    }
}

} // namespace
