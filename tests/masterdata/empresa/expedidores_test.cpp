// The issuers window: the NIF completed or reported on leaving its box, the tax office's text, keys.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "core/base/moduloDatos.h"
#include "core/comun/umensajes.h"
#include "masterdata/comun/editores.h"
#include "masterdata/catalogos/eligeMunicipio.h"
#include "masterdata/empresa/uExpedidores.h"
#include "support/entorno_prueba.h"
#include "ui/dbcontrols.h"

namespace {


class ExpedidoresTest : public ::testing::Test
{
protected:
    ExpedidoresTest()
    {
        RegistraEditoresMaestros();
        // The tax office whose text fills the column: a 7-character code and a 23-character name.
        entorno.Ejecuta("INSERT INTO ADMINISTRACION (CODIGO, ADMINISTRA) VALUES ('2860100', 'ALCALA DE HENARES NORTE')");
        entorno.Ejecuta("INSERT INTO ADMINISTRACION (CODIGO, ADMINISTRA) VALUES ('28604', ' ALCOBENDAS ')");
        frm = new TfrmExpedidores;
        frm->show();
    }
    // The picker as the program has it, put back after each test's stand-in.
    const std::function<TMunicipio()> picker = SeleccionMunicipio;
    ~ExpedidoresTest() override
    {
        SeleccionMunicipio = picker;
        delete frm.data();
        for (const auto &m : imprevistos.Mostrados())
            ADD_FAILURE() << m.texto.toStdString();
    }
    ui::DBEdit *Caja(const char *columna) { return frm->Ficha->EditorDe<ui::DBEdit>(columna); }
    QString Campo(const char *columna) { return frm->qryDatos->FieldByName(columna).AsString(); }
    // Types into the NIF box and leaves it for the next box, as the user does.
    void TecleaNif(const QString &texto)
    {
        QApplication::setActiveWindow(frm);
        frm->Ficha->Enfoca("NIF");
        frm->edNif->selectAll();
        QTest::keyClicks(frm->edNif, texto);
        Caja("NOMBRE_FISCAL")->setFocus(Qt::TabFocusReason);
    }
    QString Guardado(const QString &columna, int codigo)
    {
        db::Dataset q(dm->datos, dm->transacion);
        q.SetSQL(QStringLiteral("SELECT %1 FROM ALQ_EXPEDIDOR WHERE CODIGO = %2").arg(columna).arg(codigo));
        q.Open();
        return q.IsEmpty() ? QStringLiteral("<ninguno>") : q.Fields(0).AsString();
    }

    GuionMensajes imprevistos{{}};
    EntornoPrueba entorno;
    QPointer<TfrmExpedidores> frm;
};

TEST_F(ExpedidoresTest, AltaConClaveDelProcedimientoYNombreObligatorio)
{
    EXPECT_EQ(frm->windowTitle(), "Fichero de expedidores");
    frm->Ficha->Paginas()->setCurrentIndex(2);
    frm->bInsertClick();
    EXPECT_EQ(frm->Ficha->Paginas()->currentIndex(), 0) << "Nuevo shows the general data";
    EXPECT_FALSE(frm->Ficha->Paginas()->tabBar()->isEnabled()) << "no page switch while editing";
    const int codigo = frm->qryDatos->FieldByName("CODIGO").AsInteger();
    EXPECT_GT(codigo, 0);
    {
        GuionMensajes guion({kSi});
        EXPECT_FALSE(frm->bPostClick());
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, "Debe indicar el nombre del expedidor");
        EXPECT_EQ(guion.Mostrados()[0].tipo, kInformacion) << "Información";
    }
    QTest::keyClicks(Caja("NOMBRE"), "administraciones demo");
    GuionMensajes guion({kSi});
    EXPECT_TRUE(frm->bPostClick());
    EXPECT_EQ(Guardado("NOMBRE", codigo), "ADMINISTRACIONES DEMO");
    EXPECT_TRUE(frm->Ficha->Paginas()->tabBar()->isEnabled());
}

TEST_F(ExpedidoresTest, UnNifSinLetraSeCompletaYUnoConLetraErroneaSeAvisaYSeGuarda)
{
    frm->bInsertClick();
    QTest::keyClicks(Caja("NOMBRE"), "DEMO");
    const struct { const char *tecleado; const char *guardado; const char *aviso; const char *porque; } casos[] = {
        {"12345678", "12345678Z", nullptr, "a DNI without its letter gets it"},
        {"1234567", "01234567L", nullptr, "seven digits: the normal form"},
        {"b0000000", "B00000000", nullptr, "a CIF without its control"},
        {"12345678A", "12345678A", "El nif no es correcto, el carácter de control debería ser el: Z",
         "a wrong letter: kept, and said"},
        {"1234A678", "1234A678", "El nif no es correcto", "a stray letter is never dropped"},
    };
    for (const auto &c : casos) {
        GuionMensajes guion({});
        TecleaNif(c.tecleado);
        EXPECT_EQ(Campo("NIF").toStdString(), c.guardado) << c.porque;
        EXPECT_EQ(frm->edNif->text().toStdString(), c.guardado) << c.porque;
        ASSERT_EQ(guion.Mostrados().size(), c.aviso ? 1u : 0u) << c.porque;
        if (c.aviso) {
            EXPECT_EQ(guion.Mostrados()[0].texto.toStdString(), c.aviso);
        }
    }
    GuionMensajes guion({kSi});
    ASSERT_TRUE(frm->bPostClick());
    EXPECT_EQ(Guardado("NIF", frm->qryDatos->FieldByName("CODIGO").AsInteger()), "1234A678");
}

TEST_F(ExpedidoresTest, UnNifLeidoDeLaBaseSeMuestraYSeConservaHastaQueSeTeclea)
{
    delete frm.data();
    entorno.Ejecuta("INSERT INTO ALQ_EXPEDIDOR (CODIGO, NOMBRE, NIF) VALUES (50, 'ANTIGUO', 'A58818502')");
    frm = new TfrmExpedidores;
    frm->show();
    ASSERT_TRUE(frm->qryDatos->Locate("CODIGO", 50));
    EXPECT_EQ(frm->edNif->text(), "A58818502");
    GuionMensajes guion({});
    // Edited elsewhere, passing through the box says nothing of a NIF nobody typed.
    QApplication::setActiveWindow(frm);
    frm->Ficha->Enfoca("NIF");
    QTest::keyClicks(Caja("NOMBRE_FISCAL"), "X");
    Caja("NOMBRE_FISCAL")->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(guion.Mostrados().empty());
    EXPECT_EQ(Campo("NIF"), "A58818502");
    frm->qryDatos->Cancel();
}

TEST_F(ExpedidoresTest, LaAdministracionDeHaciendaCabeEnSuColumna)
{
    frm->bInsertClick();
    QTest::keyClicks(Caja("NOMBRE"), "DEMO");
    const int codigo = frm->qryDatos->FieldByName("CODIGO").AsInteger();
    const int alcala = frm->cbAdmHacienda->findText("2860100-ALCALA DE HENARES NORTE");
    ASSERT_GE(alcala, 0);
    EXPECT_GE(frm->cbAdmHacienda->findText("28604-ALCOBENDAS"), 0) << "code and name trimmed";
    // A digit drops the list down.
    QTest::keyClick(frm->cbAdmHacienda, Qt::Key_2);
    EXPECT_TRUE(frm->cbAdmHacienda->view()->isVisible());
    frm->cbAdmHacienda->hidePopup();
    frm->cbAdmHacienda->setCurrentIndex(alcala);
    emit frm->cbAdmHacienda->activated(alcala);
    const QString oficina = "2860100-ALCALA DE HENARES NORTE";
    ASSERT_EQ(oficina.size(), 31);
    EXPECT_EQ(Campo("REP_ADMHACIENDA"), oficina);
    GuionMensajes guion({kSi});
    ASSERT_TRUE(frm->bPostClick());
    EXPECT_EQ(Guardado("REP_ADMHACIENDA", codigo), oficina);
}

TEST_F(ExpedidoresTest, CadaPaginaTieneSuMunicipio)
{
    delete frm.data();
    SeleccionMunicipio = [] { return TMunicipio{"MADRID", "ALCALÁ DE HENARES", "ESPAÑA"}; };
    frm = new TfrmExpedidores;
    frm->show();
    frm->bInsertClick();
    frm->btnPoblacion->click();
    frm->btnRepPoblacion->click();
    frm->btnFianzaPoblacion->click();
    EXPECT_EQ(Campo("POBLACION_EXPEDICION"), "ALCALÁ DE HENARES");
    EXPECT_EQ(Campo("REP_POB"), "ALCALÁ DE HENARES");
    EXPECT_EQ(Campo("REP_PROVINCIA"), "MADRID");
    EXPECT_EQ(Campo("FIANZA_POB"), "ALCALÁ DE HENARES");
    EXPECT_EQ(Campo("FIANZA_PROVINCIA"), "MADRID");
    frm->qryDatos->Cancel();
}

} // namespace
