// The grid over a large dataset: rows fetched as it scrolls, selection and scroll kept through
// changes, footers of the whole result exact in cents, and columns as wide as what they show.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>

#include "basedatos_temporal.h"
#include "ui/dbgrid.h"
#include "ui/formats.h"

namespace {

// The footer test has this number worked into its expected texts: 1 + 2 + ... + 2000 cents is 2000
// * 2001 / 2 = 2.001.000 cents, or 20.010,00. Changing it means changing those too.
constexpr int kFilas = 2000;

// The block fills the table on the server in one statement. Row i holds i cents, so the row with
// CODIGO 1000 is worth 10,00.
const QStringList kEsquemaRejilla = {
    "create table LINEAS (CODIGO integer not null primary key, NOMBRE varchar(60), IMPORTE numeric(15,2))",
    QStringLiteral("execute block as declare i integer = 1; begin while (i <= %1) do begin "
                   "insert into LINEAS values (:i, 'Inquilino de nombre bastante largo ' || :i, :i * 0.01); "
                   "i = i + 1; end end")
        .arg(kFilas),
};

class Rejilla : public ::testing::Test
{
protected:
    Rejilla() : base(kEsquemaRejilla), puesto(base.Ruta()), lineas(puesto.transaccion)
    {
        ui::Formats() = ui::FormatSettings();
        lineas.SetSQL("select CODIGO, NOMBRE, IMPORTE from LINEAS order by CODIGO");
        lineas.SetInsertSQL("insert into LINEAS values (:CODIGO, :NOMBRE, :IMPORTE)");
        lineas.SetModifySQL("update LINEAS set NOMBRE = :NOMBRE, IMPORTE = :IMPORTE where CODIGO = :OLD_CODIGO");
        lineas.SetDeleteSQL("delete from LINEAS where CODIGO = :OLD_CODIGO");
        // Changes stay in memory until ApplyUpdates, which lets a test drop them all with
        // CancelUpdates.
        lineas.SetCachedUpdates(true);
        grid.SetDataset(&lineas);
        grid.resize(600, 300);
    }
    // Called after the columns and the selection mode are set. One round of events can post work
    // for the next, such as a layout that follows a resize, hence several.
    void Muestra()
    {
        lineas.Open();
        grid.show();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    // Rows the model holds so far, not those of the whole result.
    int Filas() const { return grid.View()->model()->rowCount(); }
    QList<int> Seleccionadas() const
    {
        QList<int> filas;
        for (const QModelIndex &i : grid.View()->selectionModel()->selectedRows())
            filas << i.row();
        // selectedRows promises no order, and the tests compare with sorted lists.
        std::sort(filas.begin(), filas.end());
        return filas;
    }

    // The order of these members matters: puesto needs the path of base, and lineas the
    // transaction of puesto. Destruction runs backwards, so the grid goes before the dataset it
    // points to.
    BaseDatosTemporal base;
    Puesto puesto;
    db::Dataset lineas;
    ui::DBGrid grid;
};

TEST_F(Rejilla, LeeLasFilasSegunSeDesplaza)
{
    Muestra();
    const int primeras = Filas();
    EXPECT_GT(primeras, 5) << "the first screenful";
    EXPECT_LT(primeras, kFilas);
    QScrollBar *barra = grid.View()->verticalScrollBar();
    // Stops at the first growth, since going on to the end of the rows would defeat the check that
    // only part of them is read.
    for (int i = 0; i < 5 && Filas() == primeras; ++i) {
        barra->setValue(barra->maximum());
        QApplication::processEvents();
    }
    EXPECT_GT(Filas(), primeras);
    EXPECT_LT(Filas(), kFilas);
    EXPECT_EQ(lineas.RecNo(), 1) << "scrolling is no move of the dataset";
}

TEST_F(Rejilla, SeleccionYDesplazamientoSobrevivenALosCambios)
{
    grid.SetMultiSelect(true);
    Muestra();
    QItemSelectionModel *seleccion = grid.View()->selectionModel();
    QAbstractItemModel *m = grid.View()->model();
    // RecNo counts from one and the view from zero, so record 6 is row 5. Select without Clear
    // then adds row 3 to it.
    lineas.SetRecNo(6);
    seleccion->select(m->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_EQ(Seleccionadas(), (QList<int>{3, 5}));
    QScrollBar *barra = grid.View()->verticalScrollBar();
    barra->setValue(2);
    // The cases build on each other and must keep this order. Deleting record 6 takes row 5 out of
    // the selection and brings CODIGO 7 up to that row; the insert then puts 5000 at row 5 and
    // pushes 7 back to row 6.
    const struct { const char *cambio; std::function<void()> hace; QList<int> seleccion; } casos[] = {
        {"an edit posted", [&] { lineas.Edit(); lineas.FieldByName("NOMBRE") = "OTRO"; lineas.Post(); }, {3, 5}},
        {"rows fetched", [&] { lineas.FetchMore(100); }, {3, 5}},
        {"the current row deleted", [&] { lineas.Delete(); }, {3}},
        {"updates applied", [&] { lineas.ApplyUpdates(); }, {3}},
        // The new row becomes the current one; the rows chosen stay chosen.
        {"a row inserted", [&] { lineas.Insert(); lineas.FieldByName("CODIGO") = 5000; lineas.Post(); }, {3}},
    };
    for (const auto &c : casos) {
        c.hace();
        QApplication::processEvents();
        EXPECT_EQ(Seleccionadas(), c.seleccion) << c.cambio;
        EXPECT_EQ(barra->value(), 2) << c.cambio;
        EXPECT_EQ(grid.View()->currentIndex().row(), lineas.CurrentRow()) << c.cambio;
    }
    EXPECT_EQ(m->data(m->index(5, 0)).toString(), "5000");
    EXPECT_EQ(m->data(m->index(6, 0)).toString(), "7") << "the row after the deleted one";
}

TEST_F(Rejilla, ElPieSumaTodoElResultadoAlCentimo)
{
    // The last true brings the euro sign; the sums of the next test go without it and show none.
    grid.SetColumns({{"CODIGO", "Código", 70, ui::Summary::Count},
                     {"NOMBRE", "Nombre"},
                     {"IMPORTE", "Importe", 0, ui::Summary::Sum, true}});
    grid.SetFooterVisible(true);
    Muestra();
    // 0,01 + 0,02 + ... + 20,00
    EXPECT_EQ(grid.FooterText(0), "2000");
    EXPECT_EQ(grid.FooterText(2), "20.010,00 €");
    lineas.SetRecNo(1000);
    // The 300th round is even, so the row ends at 0,70. A total kept by adding and taking away
    // doubles could drift over so many changes.
    for (int vuelta = 1; vuelta <= 300; ++vuelta) {         // typed, posted, typed again
        lineas.Edit();
        lineas.FieldByName("IMPORTE") = vuelta % 2 ? 0.1 : 0.7;
        lineas.Post();
    }
    EXPECT_EQ(grid.FooterText(2), "20.000,70 €") << "-10,00 + 0,70";
    lineas.Edit();
    lineas.FieldByName("IMPORTE") = 10.05;                  // the row being typed counts
    EXPECT_EQ(grid.FooterText(2), "20.010,05 €");
    // Cancel brings back the posted 0,70, which Delete then takes off: 20.000,70 - 0,70 =
    // 20.000,00.
    lineas.Cancel();
    lineas.Delete();
    EXPECT_EQ(grid.FooterText(0), "1999");
    EXPECT_EQ(grid.FooterText(2), "20.000,00 €");
    lineas.Append();
    lineas.FieldByName("CODIGO") = 3000;
    lineas.FieldByName("IMPORTE") = 2.675;                   // 2.67499... in binary: still 2,68
    lineas.Post();
    EXPECT_EQ(grid.FooterText(0), "2000");
    EXPECT_EQ(grid.FooterText(2), "20.002,68 €");
    // Nothing was applied, so the edits, the deletion and the new row all go at once.
    lineas.CancelUpdates();
    EXPECT_EQ(grid.FooterText(2), "20.010,00 €");
}

// The footer's cents are those its cells show, by the one rounding rule, however the binary sum of
// the amounts falls.
TEST(PieRejilla, SumaLosCentimosQueMuestranSusCeldas)
{
    ui::Formats() = ui::FormatSettings();
    // double precision keeps half cents such as 0.005, which a numeric(15,2) column could not
    // hold.
    BaseDatosTemporal base({"create table IMPORTES (CASO integer not null, N integer not null, IMPORTE double precision, "
                            "primary key (CASO, N))"});
    Puesto puesto(base.Ruta());
    // Amounts are rounded to cents first and added afterwards: three times 0.005 is 1 + 1 + 1
    // cents, whereas rounding their sum, 0.015, could not give 0,03.
    const struct { const char *caso; std::vector<double> importes; const char *pie; } casos[] = {
        {"0.1 + 0.2 is 0.30000000000000004 in binary", {0.1, 0.2}, "0,30"},
        {"a hundred 0.01 add up to 1.0000000000000007", std::vector<double>(100, 0.01), "1,00"},
        {"negative amounts cancel to the cent", {-0.1, -0.2, 0.3}, "0,00"},
        {"each half cent shows as 0,01: the footer adds what is shown", {0.005, 0.005, 0.005}, "0,03"},
        {"halves below zero go away from it: -1,01 and -2,68", {-1.005, -2.675}, "-3,69"},
        {"short of the half by more than the guard: its cell shows 12,50", {12.504999999999}, "12,50"},
        {"short of the half cent by a hair: its cell shows 0,00", {0.0049999999999996}, "0,00"},
        {"large amounts keep their cents", {9999999.99, 0.01, -0.02}, "9.999.999,98"},
    };
    int caso = 0;
    for (const auto &c : casos) {
        ++caso;
        db::Dataset alta(puesto.transaccion);
        alta.SetSQL("insert into IMPORTES values (:CASO, :N, :IMPORTE)");
        for (size_t n = 0; n < c.importes.size(); ++n) {
            alta.ParamByName("CASO") = caso;
            alta.ParamByName("N") = int(n);
            alta.ParamByName("IMPORTE") = c.importes[n];
            alta.ExecSQL();
        }
        // Reads through the transaction that inserted the rows, so it sees them without a commit.
        db::Dataset importes(puesto.transaccion);
        importes.SetSQL(QStringLiteral("select N, IMPORTE from IMPORTES where CASO = %1 order by N").arg(caso));
        ui::DBGrid grid;
        grid.SetDataset(&importes);
        grid.SetColumns({{"N", "N", 0, ui::Summary::Count}, {"IMPORTE", "Importe", 0, ui::Summary::Sum}});
        grid.SetFooterVisible(true);
        // The grid is not shown in this test, so the footers have to be right without any
        // painting.
        importes.Open();
        EXPECT_EQ(grid.FooterText(0), QString::number(c.importes.size())) << c.caso;
        EXPECT_EQ(grid.FooterText(1).toStdString(), c.pie) << c.caso;
    }
}

TEST_F(Rejilla, ColumnasAjustadasASuContenido)
{
    grid.SetColumns({{"CODIGO", "Código"}, {"NOMBRE", "Nombre"}, {"IMPORTE", "Importe", 90}, {"CODIGO", "Último"}});
    Muestra();
    const QHeaderView *cabecera = grid.View()->horizontalHeader();
    // Measured with the view's own font, so the checks hold whichever font the platform gives.
    const QFontMetrics medida = grid.View()->fontMetrics();
    EXPECT_GE(cabecera->sectionSize(1), medida.horizontalAdvance("Inquilino de nombre bastante largo 1"))
        << "the name is not wrapped nor cut";
    EXPECT_LT(cabecera->sectionSize(0), cabecera->sectionSize(1) / 2) << "a code needs little";
    EXPECT_GE(cabecera->sectionSize(0), medida.horizontalAdvance("Código")) << "the caption fits";
    EXPECT_EQ(cabecera->sectionSize(2), 90) << "a given width stays";
    // The right edge of the last column meets that of the viewport: no gap, and nothing to scroll
    // sideways.
    EXPECT_EQ(cabecera->sectionViewportPosition(3) + cabecera->sectionSize(3), grid.View()->viewport()->width())
        << "the last one takes the width left";
}

} // namespace
