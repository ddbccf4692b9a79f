// The transfer window and its new-batch dialog over the sample data: what they list and propose,
// a batch made through the dialog, the line and batch deletes and the lines' spreadsheet.

#include <gtest/gtest.h>

#include <algorithm>

#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QUrl>

#include "core/base/moduloDatos.h"
#include "core/comun/umensajes.h"
#include "core/informes/hojaRejilla.h"
#include "receipts/registro.h"
#include "receipts/transferencias/uAltaRemesaCSB34.h"
#include "receipts/transferencias/uRemesaCSB34.h"
#include "support/escritorio_prueba.h"
#include "support/entorno_prueba.h"
#include "support/modal.h"
#include "ui/dateedit.h"
#include "ui/formats.h"

namespace {

class VentanaTransferencias : public ::testing::Test
{
protected:
    EntornoPrueba entorno;

    static QStringList Visibles(const TfrmRemesaCSB34 &w)
    {
        QStringList r;
        for (const ui::BarItem *item : w.dxBarManager1->Items())
            if (item->isVisible())
                r << item->Caption();
        return r;
    }
    static QStringList Cabeceras(const ui::DBGrid *grid)
    {
        QStringList r;
        for (int c = 0; c < grid->Model()->columnCount(); ++c)
            r << grid->Model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        return r;
    }
    static void Cuenta(TfrmAltaRemesaCSB34 &d, const QStringList &grupos)
    {
        QLineEdit *cajas[] = {d.edIban, d.edBanco, d.edSucursal, d.edCuenta1, d.edCuenta2, d.edCuenta3};
        for (int i = 0; i < 6; ++i)
            cajas[i]->setText(grupos[i]);
    }
};

TEST_F(VentanaTransferencias, ListaLasRemesasYLasLineasConSuSuma)
{
    TfrmRemesaCSB34 w;
    w.Abre();
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Generar fichero de transferencias"));
    EXPECT_EQ(Visibles(w), (QStringList{"Nuevo", "Borrar", "Anterior", "Siguiente", "Buscar", "Imprimir", "Cerrar"}));
    EXPECT_EQ(Cabeceras(w.grTabla), (QStringList{"Fecha Inicio", "Fecha Fin", "Texto de la remesa", "Iban", "Banco",
                                                 "Sucursal", "Dc", "Cuenta", "Fecha Emision", "Fecha Envio"}));
    EXPECT_EQ(Cabeceras(w.grTabla2),
              (QStringList{"Codigo", "Propietario", "Banco", "Sucursal", "Dc", "Cuenta", "Importe"}));
    EXPECT_EQ(w.lblLineas->text(), QStringLiteral("  Relación de registros incluidos en la remesa"));
    EXPECT_TRUE(w.btnAlta2->isHidden());
    EXPECT_TRUE(w.btnModi2->isHidden());
    EXPECT_EQ(w.btnBorrar2->text(), QStringLiteral("Elimina el registro seleccionado"));
    ASSERT_EQ(w.cbCampos->count(), 1);
    EXPECT_EQ(w.cbCampos->itemText(0), QStringLiteral("Texto de la remesa"));

    EXPECT_EQ(w.qryDatos->FieldByName(QStringLiteral("TEXTO")).AsString(), QStringLiteral("TRANSFERENCIAS DICIEMBRE 2024"));
    ASSERT_EQ(w.qryDatos2->RecordCount(), 2);
    EXPECT_EQ(w.qryDatos2->FieldByName(QStringLiteral("CODPROPIETARIO")).AsInteger(), 1) << "by ORDEN: by name";
    EXPECT_EQ(w.grTabla2->FooterText(6), ui::FormatCurrency(2343.55 + 1562.37));

    // A second, newer batch comes first and its own lines follow it.
    entorno.Ejecuta(QStringLiteral("INSERT INTO REMESACSB34 (CODREMESA, TEXTO, FECHAFIN) VALUES (900, 'VACIA', '2025-02-28')"));
    w.qryDatos->Reopen();
    EXPECT_EQ(w.qryDatos->FieldByName(QStringLiteral("CODREMESA")).AsInteger(), 900);
    EXPECT_EQ(w.qryDatos2->RecordCount(), 0);
}

TEST_F(VentanaTransferencias, NuevaRemesaDesdeLaVentana)
{
    entorno.Ejecuta(QStringLiteral("INSERT INTO LIQUIDACION (CODIGO, CODFINCA, FECHA_SALDO, SALDO_TOTAL, CERRADA)"
                                   " VALUES (921, 1234, '2025-06-30', 300, 'S')"));
    TfrmRemesaCSB34 w;
    w.Abre();
    w.show();
    bool abierto = false;
    AlAbrirseModal([&](QWidget *v) {
        auto *d = qobject_cast<TfrmAltaRemesaCSB34 *>(v);
        if (!d) {
            v->close();
            return;
        }
        abierto = true;
        const QDate hoy = QDate::currentDate();
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Seleccione las liquidaciones"));
        EXPECT_EQ(d->edFechaEmision->date(), hoy);
        EXPECT_EQ(d->edFechaEnvio->date(), hoy);
        EXPECT_EQ(d->edHasta->date(), hoy);
        EXPECT_EQ(d->edDesde->date(), QDate(2025, 1, 1)) << "the day after the sample batch's end";
        EXPECT_EQ(d->edBanco->text(), QStringLiteral("2100")) << "the company's account";
        EXPECT_EQ(d->edSucursal->text(), QStringLiteral("0001"));
        EXPECT_TRUE(d->rbOrdenante->isChecked());
        EXPECT_TRUE(d->edCodigoOrdenante->text().isEmpty() && d->edSufijo->text().isEmpty() && d->edTexto->text().isEmpty());
        EXPECT_EQ(d->focusWidget(), d->edTexto);
        EXPECT_EQ(d->edTexto->maxLength(), 100);
        EXPECT_EQ(d->edCodigoOrdenante->maxLength(), 10);
        EXPECT_EQ(d->edSufijo->maxLength(), 3);
        Cuenta(*d, {"", "", "", "", "", ""});
        // Digits only in the account; the IBAN start takes letters and digits, upper-cased.
        QTest::keyClicks(d->edIban, QStringLiteral("es-91"));
        QTest::keyClicks(d->edBanco, QStringLiteral("21a00"));
        QTest::keyClicks(d->edCuenta3, QStringLiteral("13x32"));
        EXPECT_EQ(d->edIban->text(), QStringLiteral("ES91"));
        EXPECT_EQ(d->edBanco->text(), QStringLiteral("2100"));
        EXPECT_EQ(d->edCuenta3->text(), QStringLiteral("1332"));
        d->edSucursal->setText(QStringLiteral("418"));
        d->edCuenta1->setText(QStringLiteral("4502"));
        d->edCuenta2->setText(QStringLiteral("5"));
        d->edCodigoOrdenante->setText(QStringLiteral("B00000000"));
        d->edSufijo->setText(QStringLiteral("000"));
        d->edTexto->setText(QStringLiteral("TRANSFERENCIAS JUNIO"));
        d->rbBeneficiario->setChecked(true);
        GuionMensajes guion({});
        d->btnGrabar->click();
        EXPECT_TRUE(guion.Mostrados().empty());
        EXPECT_FALSE(d->isVisible());
    });
    w.dxBarLargeButton1->Click();
    ASSERT_TRUE(abierto);
    EXPECT_EQ(w.qryDatos->FieldByName(QStringLiteral("TEXTO")).AsString(), QStringLiteral("TRANSFERENCIAS JUNIO"));
    EXPECT_EQ(w.qryDatos->FieldByName(QStringLiteral("SUCURSAL")).AsString(), QStringLiteral("0418"));
    EXPECT_EQ(w.qryDatos->FieldByName(QStringLiteral("GASTOS")).AsInteger(), 2);
    ASSERT_EQ(w.qryDatos2->RecordCount(), 1);
    EXPECT_EQ(w.qryDatos2->FieldByName(QStringLiteral("CODPROPIETARIO")).AsInteger(), 3);
    EXPECT_DOUBLE_EQ(w.qryDatos2->FieldByName(QStringLiteral("IMPORTE")).AsFloat(), 300.0);
}

TEST_F(VentanaTransferencias, UnRechazoDejaElDialogoAbiertoConLosValoresRellenos)
{
    TfrmAltaRemesaCSB34 d;
    d.Carga();
    d.show();
    Cuenta(d, {"ES91", "2100", "418", "4502", "5", "1332"});
    const struct { const char *texto; int tipo; QWidget *foco; } esperados[] = {
        {"Debe indicar el código del ordenante", 2, d.edCodigoOrdenante},
        {"Debe indicar el código del sufijo del ordenante", 2, d.edSufijo},
        {"Debe indicar el texto de la remesa", 2, d.edTexto},
        {"No existen liquidaciones cerradas con estos criterios", 2, d.edDesde}};
    QLineEdit *siguiente[] = {d.edCodigoOrdenante, d.edSufijo, d.edTexto, nullptr};
    for (size_t i = 0; i < std::size(esperados); ++i) {
        GuionMensajes guion({});
        d.btnGrabar->click();
        ASSERT_EQ(guion.Mostrados().size(), 1u) << i;
        EXPECT_EQ(guion.Mostrados()[0].texto, QString::fromUtf8(esperados[i].texto));
        EXPECT_EQ(guion.Mostrados()[0].tipo, esperados[i].tipo);
        // A date box hands its focus to its own text line.
        EXPECT_TRUE(d.focusWidget() == esperados[i].foco || esperados[i].foco->isAncestorOf(d.focusWidget()))
            << esperados[i].texto;
        EXPECT_TRUE(d.isVisible());
        if (siguiente[i])
            siguiente[i]->setText(QStringLiteral("1"));
    }
    EXPECT_EQ(d.edSucursal->text(), QStringLiteral("0418")) << "padded values stay padded";
    EXPECT_EQ(d.edCuenta2->text(), QStringLiteral("0005"));
    EXPECT_EQ(d.CodRemesa, 0);
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM REMESACSB34")), 1) << "nothing was created";
}

TEST_F(VentanaTransferencias, BorrarUnaLineaYLaRemesa)
{
    TfrmRemesaCSB34 w;
    w.Abre();
    w.show();
    ASSERT_TRUE(w.qryDatos2->Locate(QStringLiteral("CODPROPIETARIO"), 2));
    const struct { int respuesta; int lineas; } casos[] = {{7, 2}, {6, 1}};
    for (const auto &c : casos) {
        GuionMensajes guion({c.respuesta});
        w.btnBorrar2->click();
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, QStringLiteral("¿Está seguro de eliminar el registro seleccionado?"));
        EXPECT_EQ(guion.Mostrados()[0].tipo, kConfirmacion);
        EXPECT_EQ(w.qryDatos2->RecordCount(), c.lineas) << c.respuesta;
        EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM CSB34")), c.lineas) << c.respuesta;
    }
    EXPECT_EQ(w.qryDatos2->FieldByName(QStringLiteral("CODPROPIETARIO")).AsInteger(), 1);

    GuionMensajes guion({kSi, kSi});
    w.dxBarLargeButton3->Click();
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM REMESACSB34")), 0);
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM CSB34")), 0) << "its lines went with it";
}

TEST_F(VentanaTransferencias, ImprimirAbreLaHojaDeLasLineasOAvisa)
{
    TfrmRemesaCSB34 w;
    w.Abre();
    w.show();
    QString fichero;
    {
        EscritorioPrueba abridor;
        GuionMensajes guion({});
        fichero = w.btnImprimirClick();
        EXPECT_TRUE(guion.Mostrados().empty());
        ASSERT_EQ(abridor.abiertos.size(), 1);
        EXPECT_EQ(abridor.abiertos[0], QUrl::fromLocalFile(fichero));
    }
    EXPECT_TRUE(fichero.endsWith(QStringLiteral(".xlsx"))) << fichero.toStdString();
    QFile hoja(fichero);
    ASSERT_TRUE(hoja.open(QIODevice::ReadOnly));
    EXPECT_TRUE(hoja.read(2) == "PK") << "an .xlsx is a zip container";
    hoja.close();
    QFile::remove(fichero);

    // A handler with no such slot: the desktop could start nothing.
    EscritorioPrueba sinPrograma(QStringLiteral("file"), false);
    GuionMensajes guion({});
    fichero = w.btnImprimirClick();
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    EXPECT_EQ(guion.Mostrados()[0].texto, TextoSinHojaCalculo(fichero));
    EXPECT_EQ(guion.Mostrados()[0].tipo, kInformacion);
    QFile::remove(fichero);

    // No batch: nothing to export.
    entorno.Ejecuta(QStringLiteral("DELETE FROM REMESACSB34"));
    w.qryDatos->Reopen();
    EXPECT_TRUE(w.btnImprimirClick().isEmpty());
}

TEST_F(VentanaTransferencias, LaCintaAbreAmbasVentanas)
{
    const std::pair<const char *, const char *> ordenes[] = {{"AbreTransferencias", "frmRemesaCSB34"},
                                                             {"AbreCuentaEmpresa", "frmCuentaEmpresa"}};
    for (const auto &[orden, ventana] : ordenes) {
        const auto &acciones = AccionesRecibos();
        const auto accion = std::find_if(acciones.begin(), acciones.end(),
                                         [orden = orden](const auto &a) { return a.first == QLatin1String(orden); });
        ASSERT_NE(accion, acciones.end()) << orden;
        QString abierta;
        AlAbrirseModal([&](QWidget *v) {
            abierta = v->objectName();
            v->close();
        });
        EXPECT_TRUE(accion->second(QString())) << orden;
        EXPECT_EQ(abierta, QString::fromLatin1(ventana)) << orden;
    }
}

} // namespace
