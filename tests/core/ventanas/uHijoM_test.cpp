/*
 * Exercises the base child windows TfrmHijoM, TfrmHijo3 and TfrmHijo2A through their buttons and
 * keys, the first two over the buildings table. PreparaFincas opens the window's query, a button
 * or key acts on it, and the result is read from the query's state, from the toolbar through
 * Estado and from the table through Nombre. The answers to the questions are scripted in a
 * GuionMensajes, which has to exist before the key or click that asks. Windows that free
 * themselves need their deferred delete run by hand, as no event loop is running here.
 */
#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>

#include "core/base/moduloDatos.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/uHijo2A.h"
#include "core/ventanas/uHijo3.h"
#include "core/ventanas/uHijoM.h"
#include "support/entorno_prueba.h"
#include "ui/dbcontrols.h"

namespace {


// Buildings as a derived window would keep them: its SQL, update statements and one editor.
template <class Base> void PreparaFincas(Base &w)
{
    // The order matters: Open leaves the query on the first row, building 7, and the toolbar test
    // edits that row without locating it.
    w.qryDatos->SetSQL(QStringLiteral("select CODIGO, NOMBRE_FINCA, CODPROPIETARIO, ACTIVA from ALQ_FINCAS order by CODIGO"));
    w.qryDatos->SetInsertSQL(QStringLiteral("insert into ALQ_FINCAS (CODIGO, NOMBRE_FINCA, ACTIVA) values (:CODIGO, :NOMBRE_FINCA, :ACTIVA)"));
    // Only the name is written. The row is found by OLD_CODIGO, the key as it was read, not by the
    // current field.
    w.qryDatos->SetModifySQL(QStringLiteral("update ALQ_FINCAS set NOMBRE_FINCA = :NOMBRE_FINCA where CODIGO = :OLD_CODIGO"));
    w.qryDatos->SetDeleteSQL(QStringLiteral("delete from ALQ_FINCAS where CODIGO = :OLD_CODIGO"));
    w.qryDatos->Open();
}

class Hijos : public ::testing::Test
{
protected:
    QString Nombre(int codigo)
    {
        // A query of its own reads the table, so a change held only in the window's query doesn't
        // show. A missing row gives "<ninguna>", which can't be mistaken for a blank name.
        db::Dataset q(dm->datos, dm->transacion);
        q.SetSQL(QStringLiteral("select NOMBRE_FINCA from ALQ_FINCAS where CODIGO = %1").arg(codigo));
        q.Open();
        return q.IsEmpty() ? QStringLiteral("<ninguna>") : q.Fields(0).AsString();
    }
    // Enabled state of Grabar, Cancelar and the others of the window's toolbar.
    static std::vector<bool> Estado(TfrmHijoM &w)
    {
        // The order of this list is the order of navegando and editando: Grabar and Cancelar
        // first, then the nine others. A button added here needs its place in both.
        std::vector<bool> r;
        for (ui::BarItem *b : {w.btnpost, w.btncancel, w.btnInsert, w.btnDelete, w.banterior, w.bsiguiente, w.bBuscar,
                               w.bimprimir, w.bsalir, w.bInternet, w.bNointernet})
            r.push_back(b->isEnabled());
        return r;
    }
    const std::vector<bool> navegando{false, false, true, true, true, true, true, true, true, true, true};
    const std::vector<bool> editando{true, true, false, false, false, false, false, false, false, false, false};
    EntornoPrueba entorno;
};

TEST_F(Hijos, BarraTextosYEstadosConCadaEvento)
{
    auto *w = new TfrmHijoM;
    // Becomes null when the window is destroyed, which is how the end of the test can tell that
    // closing freed it. The plain pointer would be left dangling.
    QPointer<TfrmHijoM> vivo(w);
    const std::vector<std::pair<ui::BarItem *, std::pair<const char *, const char *>>> textos = {
        {w->btnInsert, {"Nuevo", "Inserta un nuevo registro (F2)"}},
        {w->btnDelete, {"Borrar", "Eliminar el registro actual (F10)"}},
        {w->btnpost, {"Grabar", "Graba los datos (F3)"}},
        {w->btncancel, {"Cancelar", "Cancelar los cambios (F5)"}},
        {w->banterior, {"Anterior", "Registro anterior"}},
        {w->bsiguiente, {"Siguiente", "Registro siguiente"}},
        {w->bBuscar, {"Buscar", "Busca un registro"}},
        {w->bimprimir, {"Imprimir", "Imprimir los datos"}},
        {w->bsalir, {"Cerrar", "Cerrar la pantalla"}},
        {w->bInternet, {"Publicar", "Publicar en Internet"}},
        {w->bNointernet, {"No publicar", "Eliminar los datos de Internet"}}};
    for (const auto &[boton, t] : textos) {
        EXPECT_EQ(boton->Caption(), QString::fromUtf8(t.first));
        EXPECT_EQ(boton->Hint(), QString::fromUtf8(t.second));
    }
    EXPECT_EQ(w->menuBar1->actions().size(), 9);
    PreparaFincas(*w);
    EXPECT_EQ(Estado(*w), navegando);

    // An editor starts the edit: the two groups flip.
    auto *nombre = new ui::DBEdit(w->Panel3);
    nombre->SetDataSource(w->dsDatos.DataSet);
    nombre->SetDataField(QStringLiteral("NOMBRE_FINCA"));
    w->show();
    // No call to Edit: the first key typed has to start the edit by itself. The X goes at the end,
    // so RONDA NORTE 8 becomes RONDA NORTE 8X.
    QTest::keyClicks(nombre, QStringLiteral("X"));
    EXPECT_EQ(Estado(*w), editando);

    {   // F10 while editing does nothing; F3 asks, and No keeps the edit with its change.
        GuionMensajes guion({kNo});
        QTest::keyClick(nombre, Qt::Key_F10);
        QTest::keyClick(nombre, Qt::Key_F3);
        // A single message for two keys: had F10 asked about deleting, there would be another one.
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, QStringLiteral("¿Está seguro de grabar los cambios?"));
        EXPECT_EQ(guion.Mostrados()[0].tipo, kConfirmacion);
        EXPECT_EQ(w->qryDatos->State(), db::DatasetState::Edit);
        EXPECT_TRUE(w->qryDatos->FieldByName(QStringLiteral("NOMBRE_FINCA")).AsString().endsWith(u'X'));
    }
    {   // Sí posts, writes and commits: another connection would see it.
        // The edit is the one left pending by the No above, so this block depends on the previous
        // one.
        GuionMensajes guion({kSi});
        QTest::keyClick(nombre, Qt::Key_F3);
        EXPECT_EQ(Estado(*w), navegando);
        EXPECT_EQ(Nombre(7), QStringLiteral("RONDA NORTE 8X"));
    }
    {   // F3 while browsing: Grabar is disabled, nothing is asked.
        GuionMensajes guion({});
        QTest::keyClick(nombre, Qt::Key_F3);
        EXPECT_TRUE(guion.Mostrados().empty());
    }
    {   // F2 inserts; F5 asks and Sí cancels.
        // One answer is enough because F2 asks nothing; it is F5 that takes the Sí.
        GuionMensajes guion({kSi});
        QTest::keyClick(nombre, Qt::Key_F2);
        EXPECT_EQ(w->qryDatos->State(), db::DatasetState::Insert);
        EXPECT_EQ(Estado(*w), editando);
        QTest::keyClick(nombre, Qt::Key_F5);
        EXPECT_EQ(guion.Mostrados().at(0).texto, QStringLiteral("¿Está seguro de cancelar los cambios?"));
        EXPECT_EQ(guion.Mostrados().at(0).tipo, kAtencion);
        EXPECT_EQ(w->qryDatos->State(), db::DatasetState::Browse);
        EXPECT_EQ(Estado(*w), navegando);
    }
    {   // Esc while editing asks the pending question: No stays, Sí closes and frees the window.
        // The answers are used in order, one for each Esc. The No leaves the edit pending, which
        // is why the second Esc asks again.
        GuionMensajes guion({kNo, kSi});
        QTest::keyClicks(nombre, QStringLiteral("Y"));
        QTest::keyClick(nombre, Qt::Key_Escape);
        EXPECT_TRUE(w->isVisible());
        QTest::keyClick(nombre, Qt::Key_Escape);
        ASSERT_EQ(guion.Mostrados().size(), 2u);
        EXPECT_EQ(guion.Mostrados()[0].texto, QStringLiteral("Existen datos pendientes de grabar,¿Desea cancelar los cambios?"));
        EXPECT_FALSE(w->isVisible());
    }
    // A deferred delete waits for the event loop; without this line the window would still exist
    // at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(vivo.isNull());
    EXPECT_EQ(Nombre(7), QStringLiteral("RONDA NORTE 8X"));   // the discarded edit wrote nothing
}

TEST_F(Hijos, BorrarRechazadoSeDeshaceYElLibreSeConfirma)
{
    // The cases share one database, so their order counts: building 7 is kept with No before it is
    // deleted with Sí. The other way round, Locate would not find it. A null mensaje means that
    // only the question is shown.
    const struct { bool hijo3; int codigo; int respuesta; bool borrada; const char *mensaje; } casos[] = {
        {false, 12, kSi, false, "Imposible eliminar el registro porque está incluido en otras tablas"},
        {true, 12, kSi, false, "Este registro no se puede eliminar porque está incluido en otras tablas"},
        {false, 7, kNo, false, nullptr},
        {false, 7, kSi, true, nullptr},
        {true, 212, kSi, true, nullptr},
    };
    for (const auto &c : casos) {
        std::unique_ptr<TfrmHijoM> w(c.hijo3 ? new TfrmHijo3 : new TfrmHijoM);
        PreparaFincas(*w);
        ASSERT_TRUE(w->qryDatos->Locate(QStringLiteral("CODIGO"), c.codigo));
        // Counted before the delete, as earlier cases have already removed rows.
        const int filas = w->qryDatos->RecordCount();
        GuionMensajes guion({c.respuesta});
        w->btnDelete->Click();
        EXPECT_EQ(guion.Mostrados().at(0).texto, QStringLiteral("¿Está seguro de eliminar el registro actual? "));
        if (c.mensaje) {
            ASSERT_EQ(guion.Mostrados().size(), 2u) << c.codigo;
            EXPECT_EQ(guion.Mostrados()[1].texto, QString::fromUtf8(c.mensaje));
            EXPECT_EQ(guion.Mostrados()[1].tipo, kInformacion);
        }
        // Refused or kept: the row is back in the window, unchanged.
        EXPECT_EQ(w->qryDatos->RecordCount(), c.borrada ? filas - 1 : filas) << c.codigo;
        // Holds for every outcome: a refused delete left in the cache could be sent again with the
        // next changes.
        EXPECT_FALSE(w->qryDatos->UpdatesPending());
        if (!c.borrada) {   // back on the row the delete was asked for
            EXPECT_EQ(w->qryDatos->FieldByName(QStringLiteral("CODIGO")).AsInteger(), c.codigo);
        }
        // Compares two truths: the row must be missing exactly when borrada is set. For 12 the
        // name is found, so false equals false.
        EXPECT_EQ(Nombre(c.codigo) == QLatin1String("<ninguna>"), c.borrada) << c.codigo;
        w->close();
        // The release comes before the deferred delete is run; otherwise the unique_ptr would
        // later delete a window already gone.
        if (!c.hijo3)
            w.release();    // TfrmHijoM frees itself once closed; TfrmHijo3 is only hidden
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Borrar on an empty query asks nothing.
    std::unique_ptr<TfrmHijoM> vacio(new TfrmHijoM);
    // No building has a negative code, so the query opens without rows.
    vacio->qryDatos->SetSQL(QStringLiteral("select CODIGO from ALQ_FINCAS where CODIGO < 0"));
    vacio->qryDatos->Open();
    GuionMensajes guion({});
    vacio->btnDelete->Click();
    EXPECT_TRUE(guion.Mostrados().empty());
}

TEST_F(Hijos, Hijo3AlDecirNoDescartaYSeQuedaParaSuCreador)
{
    // Can live on the stack only because closing it doesn't delete it, which the last check of
    // this test confirms.
    TfrmHijo3 w;
    PreparaFincas(w);
    w.show();
    EXPECT_EQ(w.PageControl1->tabText(0), QStringLiteral("Datos"));
    EXPECT_EQ(w.cxGrid1->Dataset(), w.qryDatos);
    ASSERT_TRUE(w.qryDatos->Locate(QStringLiteral("CODIGO"), 7));
    w.qryDatos->Edit();
    w.qryDatos->FieldByName(QStringLiteral("NOMBRE_FINCA")) = "CAMBIADA";
    EXPECT_EQ(Estado(w), editando);
    {
        // The same No that keeps the edit in TfrmHijoM drops it here: the query returns to
        // browsing and CAMBIADA gives way to the stored name.
        GuionMensajes guion({kNo});
        w.btnpost->Click();
    }
    EXPECT_EQ(w.qryDatos->State(), db::DatasetState::Browse);
    EXPECT_EQ(w.qryDatos->FieldByName(QStringLiteral("NOMBRE_FINCA")).AsString(), QStringLiteral("RONDA NORTE 8"));
    EXPECT_EQ(Estado(w), navegando);
    // Closing in browsing asks nothing and hides: the creator frees it.
    GuionMensajes guion({});
    w.close();
    EXPECT_TRUE(guion.Mostrados().empty());
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.testAttribute(Qt::WA_DeleteOnClose));
}

TEST_F(Hijos, Hijo2ADiceQueBotonLoCerro)
{
    for (bool aceptar : {true, false}) {
        TfrmHijo2A d;
        // Starts from the opposite value, so the check proves that the button wrote the flag. For
        // Cerrar it begins as true and has to end as false.
        d.lAceptar = !aceptar;
        d.show();
        (aceptar ? d.FlatButton2 : d.FlatButton3)->click();
        EXPECT_EQ(d.lAceptar, aceptar);
        EXPECT_FALSE(d.isVisible());
    }
    // A dialog nobody has touched: its flag starts as not accepted.
    TfrmHijo2A d;
    EXPECT_EQ(d.FlatButton2->text(), QStringLiteral("&Aceptar"));
    EXPECT_EQ(d.FlatButton3->text(), QStringLiteral("&Cerrar"));
    EXPECT_FALSE(d.lAceptar);
}

} // namespace
