// The re-presentation window over the receipts of devoluciones_prueba.h: its lists, the ticks it
// sets and keeps, what it hands to the file writers, and its printed list.

#include <gtest/gtest.h>

#include <QTableWidget>

#include "core/comun/umensajes.h"
#include "receipts/devoluciones/devoluciones_prueba.h"
#include "receipts/devoluciones/uDiscoDevuelto.h"
#include "receipts/domiciliados/aplicaDomiciliados.h"
#include "receipts/remesas/uModificaRemesa.h"
#include "support/modal.h"
#include "ui/dateedit.h"

namespace {

class VentanaDevueltos : public ::testing::Test
{
protected:
    EntornoPrueba entorno;
    DevolucionesDePrueba datos{entorno};

    static QStringList Nombres(const TfrmDiscoDevuelto &v)
    {
        QStringList nombres;
        for (int fila = 0; fila < v.grRecibos->rowCount(); ++fila)
            nombres << v.grRecibos->item(fila, 0)->text();
        return nombres;
    }
    static std::vector<bool> Ticks(const TfrmDiscoDevuelto &v)
    {
        std::vector<bool> ticks;
        for (int fila = 0; fila < v.grRecibos->rowCount(); ++fila)
            ticks.push_back(v.grRecibos->item(fila, 5)->checkState() == Qt::Checked);
        return ticks;
    }
};

TEST_F(VentanaDevueltos, OpensTickingTheFirstBatchAndShowsStoredTicksElsewhere)
{
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_VOLUNTA SET MARCA = 'S' WHERE CODRECAUDACION = 9407"));
    TfrmDiscoDevuelto ventana;
    EXPECT_EQ(ventana.windowTitle(), QStringLiteral("Reenviar recibos devueltos "));
    ventana.Abre();
    EXPECT_EQ(ventana.qryDatos->FieldByName(QStringLiteral("CODREMESAS")).AsInteger(), 41);
    EXPECT_EQ(Nombres(ventana), QStringList{"GLORIA PAZ SANZ"});
    EXPECT_EQ(Ticks(ventana), std::vector<bool>{true});
    ventana.qryDatos->Next();
    EXPECT_EQ(Nombres(ventana), (QStringList{"CARLOS VIDAL REY", "FELIPE ROS LEON"}));
    EXPECT_EQ(Ticks(ventana), (std::vector<bool>{false, true})) << "as stored";

    ventana.grRecibos->item(0, 5)->setCheckState(Qt::Checked);
    ventana.grRecibos->item(1, 5)->setCheckState(Qt::Unchecked);
    const TOrigenFichero origen = ventana.Origen();
    EXPECT_EQ(origen.tipo, TTipoFichero::Reenvio);
    EXPECT_EQ(origen.codigo, 40);
    EXPECT_EQ(origen.marcados, QList<int>{9403});
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_VOLUNTA WHERE MARCA = 'S'")), 1)
        << "ticks reach the receipts only when printed";
}

TEST_F(VentanaDevueltos, ChangingTheChargeDateTicksEveryReceiptAgain)
{
    TfrmDiscoDevuelto ventana;
    ventana.Abre();
    ventana.qryDatos->Next();
    ASSERT_EQ(ventana.qryDatos->FieldByName(QStringLiteral("CODREMESAS")).AsInteger(), 40);
    EXPECT_EQ(Ticks(ventana), (std::vector<bool>{false, false}));
    GuionMensajes guion({kSi, kSi, kSi});
    AlAbrirseModal([](QWidget *v) {
        auto *d = static_cast<TfrmModificaFechas *>(v);
        d->edFechaCargo->setDate(QDate(2024, 9, 12));
        d->FlatButton2->click();
    });
    ventana.btnCambiarFechaClick();
    EXPECT_EQ(ventana.qryDatos->FieldByName(QStringLiteral("CODREMESAS")).AsInteger(), 40) << "same row";
    EXPECT_EQ(ventana.qryDatos->FieldByName(QStringLiteral("FECHACARGO")).AsDateTime().date(), QDate(2024, 9, 12));
    EXPECT_EQ(Ticks(ventana), (std::vector<bool>{true, true}));
}

TEST_F(VentanaDevueltos, ReceiptsCollectedAgainLeaveTheWindow)
{
    CobraReciboDevuelto(9408, QDate(2024, 10, 5));
    TfrmDiscoDevuelto ventana;
    ventana.Abre();
    EXPECT_EQ(ventana.qryDatos->FieldByName(QStringLiteral("CODREMESAS")).AsInteger(), 40);
    EXPECT_EQ(ventana.qryDatos->RecordCount(), 1);
    for (const int recibo : {9403, 9407})
        CobraReciboDevuelto(recibo, QDate(2024, 9, 5));
    TfrmDiscoDevuelto otra;
    otra.Abre();
    ASSERT_TRUE(otra.qryDatos->IsEmpty()) << "else printing would open its preview";
    EXPECT_EQ(otra.grRecibos->rowCount(), 0);
    EXPECT_TRUE(otra.Origen().marcados.isEmpty());
    GuionMensajes guion({});
    otra.btnImprimirClick();
    otra.btnCambiarFechaClick();
    EXPECT_TRUE(guion.Mostrados().empty()) << "an empty list does nothing";
}

} // namespace
