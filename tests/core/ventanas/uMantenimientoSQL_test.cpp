#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "core/base/moduloDatos.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/uMantenimiento2SQL.h"
#include "core/ventanas/uMantenimientoSQL.h"
#include "core/ventanas/uMantenimientoSQLNuevo.h"
#include "support/entorno_prueba.h"
#include "support/modal.h"

namespace {

// The add/change dialog of the tests: continuous entry on, the next code typed in by the test.
class TwndAltaInquilino : public TwndAltaModiSQL
{
public:
    explicit TwndAltaInquilino(QWidget *owner) : TwndAltaModiSQL(owner) { Insert = true; DescTitu = QStringLiteral("inquilino"); }
};

class Listas : public ::testing::Test
{
protected:
    // The lists here are of the first four sample tenants: the rest of the sample administration's
    // (those of the units after 103) are set aside with their units.
    void SetUp() override
    {
        entorno.Ejecuta(QStringLiteral("DELETE FROM ALQ_INMUEBLES WHERE CODIGO > 103"));
        entorno.Ejecuta(QStringLiteral("DELETE FROM ALQ_INQUILINOS WHERE CODIGO > 4"));
    }
    static void PreparaInquilinos(TwndListaSQL &w)
    {
        w.qryDatos->SetSQL(QStringLiteral("select CODIGO, APEYNOM, CODFINCA from ALQ_INQUILINOS order by APEYNOM"));
        w.IBUpdateSQL1.SetInsertSQL(QStringLiteral("insert into ALQ_INQUILINOS (CODIGO, APEYNOM) values (:CODIGO, :APEYNOM)"));
        w.IBUpdateSQL1.SetModifySQL(QStringLiteral("update ALQ_INQUILINOS set APEYNOM = :APEYNOM where CODIGO = :OLD_CODIGO"));
        w.IBUpdateSQL1.SetDeleteSQL(QStringLiteral("delete from ALQ_INQUILINOS where CODIGO = :OLD_CODIGO"));
        w.Campos[0] = {QStringLiteral("APEYNOM"), QStringLiteral("Nombre")};
        w.Campos[1] = {QStringLiteral("CODIGO"), QStringLiteral("Código")};
        w.FormTipo = ftMantenimiento;
        w.qryDatos->Open();
    }
    static QStringList Codigos(db::Dataset &q)
    {
        QStringList r;
        for (int i = 0; i < q.RecordCount(); ++i)
            r << db::VariantToString(q.RowValue(i, q.FieldByName(QStringLiteral("CODIGO")).Index()));
        return r;
    }
    EntornoPrueba entorno;
};

TEST_F(Listas, BusquedaMientrasSeTeclea)
{
    TwndMantenimientoSQL w;
    PreparaInquilinos(w);
    w.show();
    EXPECT_EQ(w.CadenaSql, QStringLiteral("select CODIGO, APEYNOM, CODFINCA from ALQ_INQUILINOS "));
    EXPECT_EQ(w.CadenaOrden, QStringLiteral("order by APEYNOM"));
    EXPECT_EQ(w.cbCampos->count(), 2);
    EXPECT_TRUE(w.pmbuscar->isHidden());
    w.dxBarLargeButton6->Click();
    EXPECT_FALSE(w.pmbuscar->isHidden());

    QTest::keyClicks(w.edBuscar, QStringLiteral("ez"));            // contains, in the list's own order
    EXPECT_EQ(w.edBuscar->text(), QStringLiteral("EZ"));
    EXPECT_EQ(Codigos(*w.qryDatos), (QStringList{"2", "1"}));
    w.edBuscar->setText(QStringLiteral("PE"));                        // "PÉREZ" does not hold "PE"
    EXPECT_EQ(Codigos(*w.qryDatos), QStringList{"3"});
    QTest::keyClicks(w.edBuscar, QStringLiteral("r'"));             // a quote is text, not SQL
    EXPECT_EQ(Codigos(*w.qryDatos), QStringList());

    w.cbCampos->setCurrentIndex(1);                                  // integer column: prefix, digits only
    EXPECT_EQ(w.edBuscar->text(), QString());
    EXPECT_EQ(w.edBuscar->maxLength(), 12);
    EXPECT_EQ(w.qryDatos->RecordCount(), 4);
    QTest::keyClicks(w.edBuscar, QStringLiteral("2"));
    EXPECT_EQ(Codigos(*w.qryDatos), QStringList{"2"});
    QTest::keyClicks(w.edBuscar, QStringLiteral("3A"));             // the letter erases the 3
    EXPECT_EQ(w.edBuscar->text(), QStringLiteral("2"));

    w.dxBarLargeButton6->Click();                                    // hiding empties: every row, own order
    EXPECT_TRUE(w.pmbuscar->isHidden());
    EXPECT_EQ(Codigos(*w.qryDatos), (QStringList{"4", "2", "3", "1"}));
}

TEST_F(Listas, DialogoDeAltaYCambioYBorrado)
{
    TwndMantenimientoSQL w;
    PreparaInquilinos(w);
    w.show();
    {   // No dialog class: Nuevo and Modificar open nothing.
        w.dxBarLargeButton1->Click();
        w.dxBarLargeButton2->Click();
        EXPECT_EQ(w.qryDatos->State(), db::DatasetState::Browse);
    }
    w.TFormAltaModi = ClaseDe<TwndAltaInquilino>();
    // Continuous entry: Grabar saves and starts the next record; Terminar leaves no empty one.
    QString titulo;
    AlAbrirseModal([&](QWidget *v) {
        auto *d = static_cast<TwndAltaModiSQL *>(v);
        titulo = d->Titulo->text();
        d->Tabla->FieldByName(QStringLiteral("CODIGO")) = 50;
        d->Tabla->FieldByName(QStringLiteral("APEYNOM")) = "NUEVO UNO";
        d->SpeedButton2->click();
        EXPECT_EQ(d->Tabla->State(), db::DatasetState::Insert);
        d->SpeedButton1->click();
    });
    w.dxBarLargeButton1->Click();
    EXPECT_EQ(titulo, QStringLiteral("Alta de inquilino"));
    EXPECT_EQ(w.qryDatos->State(), db::DatasetState::Browse);
    EXPECT_EQ(entorno.Entero(QStringLiteral("select count(*) from ALQ_INQUILINOS")), 5);
    EXPECT_EQ(w.qryDatos->FieldByName(QStringLiteral("CODIGO")).AsInteger(), 50);   // back on the row

    // Modificar: the dialog closes on Grabar; the change is applied and committed.
    AlAbrirseModal([&](QWidget *v) {
        auto *d = static_cast<TwndAltaModiSQL *>(v);
        titulo = d->Titulo->text();
        d->Tabla->FieldByName(QStringLiteral("APEYNOM")) = "NUEVO DOS";
        d->SpeedButton2->click();
    });
    w.grTablaDblClick();
    EXPECT_EQ(titulo, QStringLiteral("Modificación de inquilino"));
    EXPECT_EQ(entorno.Entero(QStringLiteral("select count(*) from ALQ_INQUILINOS where APEYNOM = 'NUEVO DOS'")), 1);

    // Terminar with unposted changes asks; Sí drops them.
    {
        GuionMensajes guion({kSi});
        AlAbrirseModal([&](QWidget *v) {
            auto *d = static_cast<TwndAltaModiSQL *>(v);
            d->Tabla->FieldByName(QStringLiteral("APEYNOM")) = "NO SE GRABA";
            d->SpeedButton1->click();
        });
        w.dxBarLargeButton2->Click();
        EXPECT_EQ(guion.Mostrados().at(0).texto, QStringLiteral("¿Está seguro que desea cancelar los cambios?"));
        EXPECT_EQ(entorno.Entero(QStringLiteral("select count(*) from ALQ_INQUILINOS where APEYNOM = 'NO SE GRABA'")), 0);
    }
    {   // Borrar: asks with the trailing blank and deletes for good.
        GuionMensajes guion({kSi});
        w.dxBarLargeButton3->Click();
        EXPECT_EQ(guion.Mostrados().at(0).texto, QStringLiteral("¿Está seguro de eliminar el registro actual? "));
        EXPECT_EQ(entorno.Entero(QStringLiteral("select count(*) from ALQ_INQUILINOS where CODIGO = 50")), 0);
    }
    // Modificar on an empty list opens no dialog.
    w.qryDatos->SetSQL(QStringLiteral("select CODIGO, APEYNOM from ALQ_INQUILINOS where CODIGO < 0"));
    w.qryDatos->Open();
    w.dxBarLargeButton2->Click();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(Listas, MaestroDetalleTeclasPorPanelYBorradoRapidoAlCerrar)
{
    TwndMantenimiento2SQL w;
    w.qryDatos->SetSQL(QStringLiteral("select CODIGO, NOMBRE_FINCA from ALQ_FINCAS order by CODIGO"));
    w.IBUpdateSQL1.SetDeleteSQL(QStringLiteral("delete from ALQ_FINCAS where CODIGO = :OLD_CODIGO"));
    w.qryDatos2->SetSQL(QStringLiteral("select CODIGO, APEYNOM from ALQ_INQUILINOS where CODFINCA = :CODIGO order by CODIGO"));
    w.IBUpdateSQL2.SetDeleteSQL(QStringLiteral("delete from ALQ_INQUILINOS where CODIGO = :OLD_CODIGO"));
    w.Campos2[0] = {QStringLiteral("APEYNOM"), QStringLiteral("Nombre")};
    w.qryDatos->Open();
    w.qryDatos2->Open();
    w.show();
    ASSERT_TRUE(w.qryDatos->Locate(QStringLiteral("CODIGO"), 12));
    EXPECT_EQ(Codigos(*w.qryDatos2), (QStringList{"1", "2"}));

    {   // Before any panel had the focus, F10 does nothing.
        GuionMensajes guion({});
        QTest::keyClick(w.grTabla->View(), Qt::Key_F10);
        EXPECT_TRUE(guion.Mostrados().empty());
    }
    {   // Master focus: F10 is the master delete, refused for a building with tenants and undone.
        w.Panel1Enter();
        GuionMensajes guion({kSi});
        QTest::keyClick(w.grTabla->View(), Qt::Key_F10);
        ASSERT_EQ(guion.Mostrados().size(), 2u);
        EXPECT_EQ(guion.Mostrados()[1].texto, QStringLiteral("Imposible eliminar el registro porque está incluido en otras tablas"));
        EXPECT_EQ(w.qryDatos->RecordCount(), 5);
        EXPECT_EQ(w.qryDatos->FieldByName(QStringLiteral("CODIGO")).AsInteger(), 12);
        EXPECT_EQ(w.qryDatos2->RecordCount(), 2);
    }
    // The detail search keeps the master's condition.
    w.edBuscar2->setText(QStringLiteral("MART"));
    EXPECT_EQ(Codigos(*w.qryDatos2), QStringList{"2"});
    w.edBuscar2->clear();   // a search reopens the detail: it comes before the cached delete
    {   // Detail focus: F10 is the quick delete, only in the cache; Esc does nothing.
        w.Panel2Enter();
        GuionMensajes guion({kSi});
        QTest::keyClick(w.grTabla2->View(), Qt::Key_F10);
        EXPECT_EQ(guion.Mostrados().at(0).texto, QStringLiteral("¿Está seguro de eliminar el registro actual?"));
        EXPECT_EQ(w.qryDatos2->RecordCount(), 1);
        EXPECT_EQ(entorno.Entero(QStringLiteral("select count(*) from ALQ_INQUILINOS where CODFINCA = 12")), 2);
        QTest::keyClick(w.grTabla2->View(), Qt::Key_Escape);
        EXPECT_TRUE(w.isVisible());
    }
    // Closing writes the pending delete.
    w.Panel1Enter();
    QTest::keyClick(w.grTabla->View(), Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(entorno.Entero(QStringLiteral("select count(*) from ALQ_INQUILINOS where CODFINCA = 12")), 1);
}

TEST_F(Listas, VentanaNuevaTeclasSinFocoYSeLibraSola)
{
    auto *w = new TwndMANTENIMIENTOSQL_NUEVO;
    QPointer<TwndMANTENIMIENTOSQL_NUEVO> vivo(w);
    PreparaInquilinos(*w);
    int nuevos = 0;
    w->binsert->OnClick = [&] { ++nuevos; };
    w->show();
    EXPECT_FALSE(w->pmbuscar->isHidden());
    EXPECT_EQ(w->btnModi->Hint(), QStringLiteral("Modificación del registro actual (F3)"));
    QTest::keyClick(w->grTabla->View(), Qt::Key_F2);               // whatever Foco holds
    EXPECT_EQ(nuevos, 1);
    w->binsert->SetVisibility(ui::BarItem::Visibility::Never);     // a hidden item switches its key off
    QTest::keyClick(w->grTabla->View(), Qt::Key_F2);
    EXPECT_EQ(nuevos, 1);
    QTest::keyClick(w->grTabla->View(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(vivo.isNull());
}

TEST_F(Listas, VentanaNuevaOrdenaPorLasColumnasDeSusIndices)
{
    auto *w = new TwndMANTENIMIENTOSQL_NUEVO;
    QPointer<TwndMANTENIMIENTOSQL_NUEVO> vivo(w);
    PreparaInquilinos(*w);
    w->grTabla->SetColumns({{QStringLiteral("CODIGO"), QStringLiteral("Código")}, {QStringLiteral("APEYNOM"), QStringLiteral("Nombre")}});
    w->Indices = {QStringLiteral("CODFINCA"), QStringLiteral("CODIGO"), QStringLiteral("APEYNOM")};
    w->show();
    QStringList textos;
    for (const QAction *a : w->pmOrden->actions())
        textos << a->text();
    EXPECT_EQ(textos, QStringList({"Ordenar por CODFINCA", "Ordenar por Código", "Ordenar por Nombre"}))
        << "the grid's title where it shows the column, else the column itself";
    const auto enOrden = [](const char *donde, const char *orden) {
        db::Dataset q(dm->datos, dm->transacion);
        q.SetSQL(QStringLiteral("select CODIGO from ALQ_INQUILINOS %1 order by %2").arg(QLatin1String(donde), QLatin1String(orden)));
        q.Open();
        q.FetchAll();
        return Codigos(q);
    };
    const struct { int accion; const char *buscado; const char *donde, *orden; } casos[] = {
        {1, "", "", "CODIGO"},
        {2, "", "", "APEYNOM"},
        {1, "A", "where APEYNOM like '%A%'", "CODIGO"},    // the search in force stays
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(w->pmOrden->actions()[c.accion]->text().toStdString() + " / " + c.buscado);
        w->edBuscar->setText(QLatin1String(c.buscado));
        w->pmOrden->actions()[c.accion]->trigger();
        w->qryDatos->FetchAll();
        EXPECT_EQ(Codigos(*w->qryDatos), enOrden(c.donde, c.orden));
    }
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(vivo.isNull());
}

} // namespace
