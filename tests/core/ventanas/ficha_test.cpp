#include <gtest/gtest.h>

#include <memory>

#include <QLabel>
#include <QTabWidget>
#include <QTest>

#include "core/arranque/moduloDatos.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/campos.h"
#include "core/ventanas/ficha.h"
#include "core/ventanas/uHijoM.h"
#include "db/db.h"
#include "support/entorno_prueba.h"
#include "ui/dbcontrols.h"

namespace {


// A building window as a register window declares it: the name shown, ACTIVA saved with the row
// but not shown, CODPROPIETARIO left to the owners' window.
const std::vector<CampoFicha> CamposFinca = {
    {"CODIGO", "Código", Editor::Entero, SoloLectura},
    {"NOMBRE_FINCA", "Finca", Editor::Texto, Mayusculas},
    {"ACTIVA", {}, Editor::Ninguno},
};

class Ficha : public ::testing::Test
{
protected:
    QString Valor(const QString &sql) const
    {
        return db::VariantToString(db::ReadValue(dm->datos, dm->transacion, sql)).trimmed();
    }
    EntornoPrueba entorno;
};

TEST_F(Ficha, LasSentenciasEscribenLasColumnasDeLaFichaYNingunaOtra)
{
    db::Dataset fincas(dm->datos, dm->transacion);
    fincas.SetSQL("select * from ALQ_FINCAS order by CODIGO");
    fincas.SetCachedUpdates(true);
    PreparaEscritura(fincas, "alq_fincas", ColumnasGrabadas(CamposFinca));
    EXPECT_EQ(fincas.InsertSQL(), "INSERT INTO ALQ_FINCAS (CODIGO, NOMBRE_FINCA, ACTIVA) VALUES (:CODIGO, :NOMBRE_FINCA, :ACTIVA)");
    EXPECT_EQ(fincas.ModifySQL(), "UPDATE ALQ_FINCAS SET CODIGO = :CODIGO, NOMBRE_FINCA = :NOMBRE_FINCA, ACTIVA = :ACTIVA "
                                  "WHERE CODIGO = :OLD_CODIGO");
    EXPECT_EQ(fincas.DeleteSQL(), "DELETE FROM ALQ_FINCAS WHERE CODIGO = :OLD_CODIGO");
    fincas.Open();

    // Another window changes the owner of building 7 after this list read it: saving the name here
    // leaves that owner as the other window wrote it.
    ASSERT_TRUE(fincas.Locate("CODIGO", 7));
    entorno.Ejecuta("update ALQ_FINCAS set CODPROPIETARIO = 3 where CODIGO = 7");
    fincas.Edit();
    fincas.FieldByName("NOMBRE_FINCA") = "RONDA SUR 1";
    fincas.FieldByName("ACTIVA") = "S";
    fincas.Post();
    fincas.ApplyUpdates();
    EXPECT_EQ(Valor("select NOMBRE_FINCA || '/' || ACTIVA || '/' || CODPROPIETARIO from ALQ_FINCAS where CODIGO = 7"),
              "RONDA SUR 1/S/3");

    // A column the table does not have, or one it computes, is the window's fault, told at once.
    const struct { QStringList columnas; const char *porque; } malas[] = {
        {{"CODIGO", "NOMBRE"}, "no such column"},
        {{}, "nothing to write"},
    };
    for (const auto &m : malas)
        EXPECT_THROW(PreparaEscritura(fincas, "ALQ_FINCAS", m.columnas), db::Error) << m.porque;
    EXPECT_THROW(PreparaEscritura(fincas, "NO_HAY_TAL_TABLA", {"CODIGO"}), db::Error);
}

TEST_F(Ficha, LosEditoresSalenDeLaTablaEnSusPaginasYFilas)
{
    db::Dataset fincas(dm->datos, dm->transacion);
    fincas.SetSQL("select * from ALQ_FINCAS order by CODIGO");
    const std::vector<CampoFicha> campos = {
        {"CODIGO", "Código", Editor::Entero, SoloLectura},
        {"NOMBRE_FINCA", "Finca", Editor::Texto, Mayusculas},
        {"ACTIVA", "Activa", Editor::Casilla},
        {"CODPROPIETARIO", "Propietario", Editor::Texto, SoloDigitos},
    };
    TFicha ficha(fincas, "ALQ_FINCAS", campos);
    QWidget padre;
    QWidget *hecho = ficha.Monta(&padre, {{"Datos", {{"CODIGO", "NOMBRE_FINCA"}, {"ACTIVA"}}},
                                          {"Propiedad", {{"CODPROPIETARIO"}}}});
    auto *paginas = qobject_cast<QTabWidget *>(hecho);
    ASSERT_TRUE(paginas);
    ASSERT_EQ(paginas->count(), 2);
    EXPECT_EQ(paginas->tabText(1), "Propiedad");
    fincas.Open();
    ASSERT_TRUE(fincas.Locate("CODIGO", 12));

    // Each editor of its kind, bound to its column, with its caption beside it.
    auto *nombre = ficha.EditorDe<ui::DBEdit>("NOMBRE_FINCA");
    ASSERT_TRUE(nombre);
    EXPECT_EQ(nombre->text(), "CALLE MAYOR 12");
    EXPECT_EQ(nombre->Case, ui::CharCase::Upper);
    ASSERT_TRUE(ficha.EditorDe<ui::DBCheckBox>("ACTIVA"));
    EXPECT_TRUE(ficha.EditorDe<ui::DBCheckBox>("ACTIVA")->isChecked());
    EXPECT_TRUE(ficha.EditorDe<ui::DBNumberEdit>("CODIGO"));
    const auto etiquetas = paginas->widget(0)->findChildren<QLabel *>();
    ASSERT_EQ(etiquetas.size(), 2);    // the check box carries its own caption
    EXPECT_EQ(etiquetas[0]->text(), "Código");
    EXPECT_EQ(etiquetas[0]->buddy(), ficha.Editor("CODIGO"));

    // Read only: the editor never starts an edit; digits only: letters are not taken.
    QTest::keyClicks(ficha.EditorDe<ui::DBNumberEdit>("CODIGO"), "5");
    EXPECT_EQ(fincas.State(), db::DatasetState::Browse);
    auto *propietario = ficha.EditorDe<ui::DBEdit>("CODPROPIETARIO");
    propietario->clear();
    QTest::keyClicks(propietario, "2a");
    EXPECT_EQ(fincas.FieldByName("CODPROPIETARIO").AsString(), "2");
    fincas.Cancel();

    // Focusing a field shows its page.
    padre.show();
    ficha.Enfoca("CODPROPIETARIO");
    EXPECT_EQ(paginas->currentIndex(), 1);

    // A layout that forgets a shown field, or names a column that is not a field, is refused.
    TFicha otra(fincas, "ALQ_FINCAS", campos);
    EXPECT_THROW(otra.Monta(&padre, {{"Datos", {{"CODIGO", "NOMBRE_FINCA"}}}}), db::Error);
    TFicha tercera(fincas, "ALQ_FINCAS", campos);
    EXPECT_THROW(tercera.Monta(&padre, {{"Datos", {{"CODIGO", "NOMBRE_FINCA", "ACTIVA", "CODPROPIETARIO", "NADA"}}}}),
                 db::Error);
    EXPECT_THROW(TFicha(fincas, "ALQ_FINCAS", {{"NO_EXISTE", "X"}}), db::Error);
}

TEST_F(Ficha, UnaVentanaDeclaradaGrabaComprobandoYEnlazaSusBotones)
{
    auto *w = new TfrmHijoM;
    QWidget *datos = w->DeclaraFicha("ALQ_FINCAS", CamposFinca, {}, "select * from ALQ_FINCAS order by CODIGO");
    ASSERT_TRUE(datos);
    int comprobaciones = 0;
    w->Valida = [&] {
        ++comprobaciones;
        const bool vacio = w->qryDatos->FieldByName("NOMBRE_FINCA").AsString().trimmed().isEmpty();
        return MuestraRechazo(vacio ? std::optional<TRechazo>(TRechazo{"NOMBRE_FINCA", "Debe indicar la finca"})
                                    : std::nullopt,
                              *w->Ficha);
    };
    int propias = 0;
    w->Enlaza(w->bBuscar, [&] { ++propias; });
    w->qryDatos->Open();
    w->show();

    // One handler for an item and its spare twin.
    w->bBuscar->Click();
    w->bBuscar2->Click();
    EXPECT_EQ(propias, 2);

    ASSERT_TRUE(w->qryDatos->Locate("CODIGO", 7));
    auto *nombre = w->Ficha->EditorDe<ui::DBEdit>("NOMBRE_FINCA");
    nombre->clear();
    QTest::keyClicks(nombre, " ");
    {   // The check stops Grabar before its question; the row stays in edit.
        GuionMensajes guion({});
        EXPECT_FALSE(w->bPostClick());
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, "Debe indicar la finca");
        EXPECT_EQ(w->qryDatos->State(), db::DatasetState::Edit);
    }
    nombre->clear();
    QTest::keyClicks(nombre, "ronda norte 9");
    {
        GuionMensajes guion({kSi});
        EXPECT_TRUE(w->bPostClick());
    }
    EXPECT_EQ(comprobaciones, 2);
    EXPECT_EQ(Valor("select NOMBRE_FINCA from ALQ_FINCAS where CODIGO = 7"), "RONDA NORTE 9");

    // A new row started on the last building takes its place in the window's order once saved.
    w->qryDatos->Last();
    w->bInsertClick();
    w->qryDatos->FieldByName("CODIGO") = 5;
    w->qryDatos->FieldByName("NOMBRE_FINCA") = "PASEO 5";
    {
        GuionMensajes guion({kSi});
        EXPECT_TRUE(w->bPostClick());
    }
    EXPECT_EQ(w->qryDatos->FieldByName("CODIGO").AsInteger(), 5);
    EXPECT_EQ(w->qryDatos->RecNo(), 1) << "5 comes first by code";
    w->close();
}

} // namespace
