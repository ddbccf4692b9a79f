/*
 * Takes declared forms from field table to saved row against a test database: the table of fields
 * yields the write statements, then bound editors on pages, then a whole window with checks, keys
 * and messages, and last a grid with editors in its cells. A typical path runs from a simulated
 * key or click to the dataset, then to the save, and ends in a separate query that reads the row
 * back. The tests share the global data module, with its connection and transaction. A message
 * script has to exist before the action that shows a message, because it supplies the answers and
 * records the texts.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "core/base/moduloDatos.h"
#include "core/comun/errores.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/campos.h"
#include "core/ventanas/ficha.h"
#include "core/ventanas/rejilla.h"
#include "core/ventanas/uHijoM.h"
#include "db/db.h"
#include "support/entorno_prueba.h"
#include "ui/dbcontrols.h"
#include "ui/dbgrid.h"

namespace {


// A building window as a register window declares it: the name shown, ACTIVA saved with the row
// but not shown, CODPROPIETARIO left to the owners' window.
const std::vector<CampoFicha> CamposFinca = {
    {"CODIGO", "Código", Editor::Entero, SoloLectura},
    {"NOMBRE_FINCA", "Finca", Editor::Texto, Mayusculas},
    {"ACTIVA", {}, Editor::Ninguno},
};

// GoogleTest constructs this fixture anew for each TEST_F, so entorno is built before the body
// runs and destroyed after it. The bodies are subclasses of it, which is why the helper and the
// environment are protected and not private.
class Ficha : public ::testing::Test
{
protected:
    // Reads one value through dm's transaction, the same one the datasets built in these tests
    // use, so it sees their writes without waiting for a commit. The trim drops the blanks that
    // pad a fixed-length column, so expected texts are written without them.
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
    // The statements are built before Open from the table's name and the columns to save, so the
    // select can read more than the save writes. CODPROPIETARIO comes in with the select * but is
    // not in CamposFinca, and so is missing from the INSERT and the UPDATE below. The lower-case
    // table name comes out in capitals.
    PreparaEscritura(fincas, "alq_fincas", ColumnasGrabadas(CamposFinca));
    EXPECT_EQ(fincas.InsertSQL(), "INSERT INTO ALQ_FINCAS (CODIGO, NOMBRE_FINCA, ACTIVA) VALUES (:CODIGO, :NOMBRE_FINCA, :ACTIVA)");
    // SET takes the new code and WHERE the one that was read. A row changed from code 7 to 8 is
    // therefore still looked up as 7.
    EXPECT_EQ(fincas.ModifySQL(), "UPDATE ALQ_FINCAS SET CODIGO = :CODIGO, NOMBRE_FINCA = :NOMBRE_FINCA, ACTIVA = :ACTIVA "
                                  "WHERE CODIGO = :OLD_CODIGO");
    EXPECT_EQ(fincas.DeleteSQL(), "DELETE FROM ALQ_FINCAS WHERE CODIGO = :OLD_CODIGO");
    fincas.Open();

    // Another window changes the owner of building 7 after this list read it: saving the name here
    // leaves that owner as the other window wrote it.
    ASSERT_TRUE(fincas.Locate("CODIGO", 7));
    // The dataset does not learn of this: its row for building 7 still holds the owner read at
    // Open. An UPDATE listing all the selected columns would write that old owner back over the 3.
    entorno.Ejecuta("update ALQ_FINCAS set CODPROPIETARIO = 3 where CODIGO = 7");
    fincas.Edit();
    fincas.FieldByName("NOMBRE_FINCA") = "RONDA SUR 1";
    fincas.FieldByName("ACTIVA") = "S";
    fincas.Post();
    // With cached updates Post stays in memory and ApplyUpdates sends the UPDATE, so a query
    // placed before this line would still find the old name.
    fincas.ApplyUpdates();
    EXPECT_EQ(Valor("select NOMBRE_FINCA || '/' || ACTIVA || '/' || CODPROPIETARIO from ALQ_FINCAS where CODIGO = 7"),
              "RONDA SUR 1/S/3");

    // A column the table does not have, or one it computes, is the window's fault, told at once.
    const struct { QStringList columnas; const char *porque; } malas[] = {
        {{"CODIGO", "NOMBRE"}, "no such column"},
        {{}, "nothing to write"},
    };
    // NOMBRE stands beside the valid CODIGO, so one unknown column is enough to reject the whole
    // list.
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
    // The form is built and laid out while fincas is still closed. The editors are bound to their
    // columns first and get their text when the dataset opens and moves to a row.
    TFicha ficha(fincas, "ALQ_FINCAS", campos);
    QWidget padre;
    // A page is a title and its rows, and a row is a list of column names: CODIGO and NOMBRE_FINCA
    // share the first row of Datos, ACTIVA takes the second. With two pages the widget returned is
    // the tab widget itself, on which the cast below relies.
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
    // Of the two keys the 2 enters and the letter is dropped, so the field reads "2". The value
    // reaches the field as it is typed, with no Post.
    QTest::keyClicks(propietario, "2a");
    EXPECT_EQ(fincas.FieldByName("CODPROPIETARIO").AsString(), "2");
    // Typing the owner put the dataset in edit. Cancelling drops that change before the same
    // dataset serves the forms below.
    fincas.Cancel();

    // Focusing a field shows its page.
    padre.show();
    ficha.Enfoca("CODPROPIETARIO");
    EXPECT_EQ(paginas->currentIndex(), 1);

    // A layout that forgets a shown field, or names a column that is not a field, is refused.
    TFicha otra(fincas, "ALQ_FINCAS", campos);
    EXPECT_THROW(otra.Monta(&padre, {{"Datos", {{"CODIGO", "NOMBRE_FINCA"}}}}), db::Error);
    TFicha tercera(fincas, "ALQ_FINCAS", campos);
    // The four declared columns are laid out here, which leaves the unknown NADA as the sole cause
    // of the refusal. The layout before it left out ACTIVA and CODPROPIETARIO.
    EXPECT_THROW(tercera.Monta(&padre, {{"Datos", {{"CODIGO", "NOMBRE_FINCA", "ACTIVA", "CODPROPIETARIO", "NADA"}}}}),
                 db::Error);
    // An unknown column in the field table is refused by the constructor itself, before there is a
    // layout to check.
    EXPECT_THROW(TFicha(fincas, "ALQ_FINCAS", {{"NO_EXISTE", "X"}}), db::Error);
}

TEST_F(Ficha, UnaVentanaDeclaradaGrabaComprobandoYEnlazaSusBotones)
{
    auto *w = new TfrmHijoM;
    // The empty page list leaves the arrangement to the window. The order by matters too: the
    // RecNo check at the end of the test depends on it.
    QWidget *datos = w->DeclaraFicha("ALQ_FINCAS", CamposFinca, {}, "select * from ALQ_FINCAS order by CODIGO");
    ASSERT_TRUE(datos);
    int comprobaciones = 0;
    // bPostClick runs this before it asks its question. A TRechazo names the column at fault and
    // the text to show, while nullopt lets the save go on. The lambda holds the counter and the
    // window pointer by reference, so it must not be called once this body has ended.
    w->Valida = [&] {
        ++comprobaciones;
        // The trim makes a name of blanks count as empty, which is the case typed below: the
        // editor is cleared and gets one space.
        const bool vacio = w->qryDatos->FieldByName("NOMBRE_FINCA").AsString().trimmed().isEmpty();
        return MuestraRechazo(vacio ? std::optional<TRechazo>(TRechazo{"NOMBRE_FINCA", "Debe indicar la finca"})
                                    : std::nullopt,
                              *w->Ficha);
    };
    int propias = 0;
    ui::Enlaza(w->bBuscar, [&] { ++propias; });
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
        // No answers are scripted, because the save should not get as far as its question. The one
        // message recorded is the refusal.
        GuionMensajes guion({});
        EXPECT_FALSE(w->bPostClick());
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, "Debe indicar la finca");
        EXPECT_EQ(w->qryDatos->State(), db::DatasetState::Edit);
    }
    nombre->clear();
    // Typed in lower case and read back in capitals: the Mayusculas option of the field applies
    // while typing.
    QTest::keyClicks(nombre, "ronda norte 9");
    {
        GuionMensajes guion({kSi});
        EXPECT_TRUE(w->bPostClick());
    }
    // One check for the refused save and one for the accepted save, so a press of the button runs
    // the check once.
    EXPECT_EQ(comprobaciones, 2);
    EXPECT_EQ(Valor("select NOMBRE_FINCA from ALQ_FINCAS where CODIGO = 7"), "RONDA NORTE 9");

    // A new row started on the last building takes its place in the window's order once saved.
    w->qryDatos->Last();
    // Starting from the last row makes the final position tell something: a new row left where it
    // was begun would not be at RecNo 1.
    w->bInsertClick();
    // The code is set through the dataset because SoloLectura closes the CODIGO editor to typing;
    // it does not close the field.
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

// The group box around a widget, or nullptr.
QString GrupoDe(QWidget *w)
{
    // Climbs from the parent, so a group box passed in does not count as its own group, and the
    // nearest box wins when boxes are nested. A null widget, or one outside a group, gives an
    // empty string. A box without a caption gives the same, so an empty result alone does not
    // prove that there is no box.
    for (QWidget *p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto *g = qobject_cast<QGroupBox *>(p))
            return g->title();
    return {};
}

TEST_F(Ficha, UnaTablaDePaginasMontaLaVentanaEntera)
{
    db::Dataset fincas(dm->datos, dm->transacion);
    fincas.SetSQL("select * from ALQ_FINCAS order by CODIGO");
    const std::vector<CampoFicha> campos = {
        {"CODIGO", "Código", Editor::Entero, SoloLectura},
        {"NOMBRE_FINCA", "Finca", Editor::Texto, Mayusculas},
        {"DIRSIGLA", "Dirección", Editor::Texto, Mayusculas},
        {"DIR", "", Editor::Texto, Mayusculas},
        {"DIRNUM", "Nº", Editor::Texto},
        {"POB", "Municipio", Editor::Texto, Mayusculas},
        {"ACTIVA", "Finca Activa", Editor::Casilla},
        {"CODPROPIETARIO", "Propietario", Editor::Texto, SoloDigitos},
    };
    // A page here is a title, its loose rows, its group boxes and its inner pages, in that order.
    // A plus sign joins columns in one cell, as in DIRSIGLA+DIR+DIRNUM, and @ reserves a place
    // that Coloca fills later. The true after the rows of Estado puts that box beside the one
    // before it instead of below.
    const std::vector<PaginaFicha> paginas = {
        {"Datos generales", {{"CODIGO", "NOMBRE_FINCA"}},
         {{"Dirección", {{"DIRSIGLA+DIR+DIRNUM"}, {"POB"}}}, {"Estado", {{"ACTIVA"}}, true}, {"", {{"@PROPIOS"}}}},
         {{"Interior", {{"@CAJA"}}}, {"Propiedad", {{"CODPROPIETARIO"}}}}},
        {"Listado", {{"@LISTA"}}},
    };
    TFicha ficha(fincas, "ALQ_FINCAS", campos);
    QWidget padre;
    auto *exteriores = qobject_cast<QTabWidget *>(ficha.Monta(&padre, paginas));
    ASSERT_TRUE(exteriores);
    ASSERT_EQ(exteriores->count(), 2);
    // The inner tabs are looked up by the title of the outer page that holds them.
    QTabWidget *interiores = ficha.PaginasDe("Datos generales");
    ASSERT_TRUE(interiores);
    EXPECT_EQ(interiores->tabText(1), "Propiedad");
    EXPECT_TRUE(exteriores->widget(0)->isAncestorOf(interiores));

    // Group boxes carry their captions; the parts of one value share one cell, behind the caption
    // of the first, in the order laid out.
    EXPECT_EQ(GrupoDe(ficha.Editor("DIR")), "Dirección");
    EXPECT_EQ(GrupoDe(ficha.Editor("ACTIVA")), "Estado");
    EXPECT_EQ(GrupoDe(ficha.Editor("CODIGO")), "");
    ASSERT_TRUE(ficha.Etiqueta("DIRSIGLA"));
    EXPECT_EQ(ficha.Etiqueta("DIRSIGLA")->buddy(), ficha.Editor("DIRSIGLA"));
    EXPECT_FALSE(ficha.Etiqueta("DIR")) << "a part without a caption gets no label";
    ASSERT_TRUE(ficha.Etiqueta("DIRNUM"));
    padre.resize(1000, 700);
    // Positions mean nothing until the layouts have run, and showing the parent makes them run.
    // The comparisons below have to stay after this line.
    padre.show();
    // Editors in different boxes have different parents, so their own x() values cannot be
    // compared. Mapping their corner to the window gives both the same origin.
    const auto x = [](QWidget *w) { return w->mapTo(w->window(), QPoint(0, 0)).x(); };
    const auto y = [](QWidget *w) { return w->mapTo(w->window(), QPoint(0, 0)).y(); };
    EXPECT_LT(x(ficha.Etiqueta("DIRSIGLA")), x(ficha.Editor("DIRSIGLA")));
    EXPECT_LT(x(ficha.Editor("DIRSIGLA")), x(ficha.Editor("DIR")));
    EXPECT_LT(x(ficha.Editor("DIR")), x(ficha.Etiqueta("DIRNUM")));
    EXPECT_LT(x(ficha.Etiqueta("DIRNUM")), x(ficha.Editor("DIRNUM")));
    EXPECT_EQ(y(ficha.Editor("DIRSIGLA")), y(ficha.Editor("DIRNUM")));
    // A group beside the one before it, not under it.
    EXPECT_GT(x(ficha.Editor("ACTIVA")), x(ficha.Editor("DIRNUM")));
    // POB is on the second row of the Dirección box. ACTIVA standing above it shows that Estado
    // begins level with that box and not under it.
    EXPECT_LT(y(ficha.Editor("ACTIVA")), y(ficha.Editor("POB")));

    // A control beside an editor joins its cell, before the parts after it.
    auto *boton = new QPushButton("...");
    ficha.AnadeJunto("DIRSIGLA", boton);
    // Adding a widget to a layout already on screen posts a request to arrange it again. Until the
    // events are processed the button has no position of its own to compare.
    QApplication::processEvents();
    EXPECT_GT(x(boton), x(ficha.Editor("DIRSIGLA")));
    EXPECT_LT(x(boton), x(ficha.Editor("DIR")));

    // The window's own controls go in their places; a box put there is known by its name.
    auto *propios = new QPushButton("Propio");
    ficha.Coloca("PROPIOS", propios);
    auto *caja = new QLineEdit;
    // With the caption as third argument the place also gets a label whose buddy is the box, and
    // the name CAJA then works in Editor and Etiqueta as a column's name does.
    ficha.Coloca("CAJA", caja, "Caja");
    auto *lista = new QLabel("lista");
    // The place was declared as @LISTA: names of places match without regard to case. The second
    // Coloca below finds it already taken.
    ficha.Coloca("lista", lista);
    EXPECT_EQ(ficha.Editor("CAJA"), caja);
    EXPECT_EQ(ficha.Etiqueta("CAJA")->buddy(), caja);
    EXPECT_TRUE(exteriores->widget(1)->isAncestorOf(lista));
    EXPECT_TRUE(interiores->widget(0)->isAncestorOf(caja));
    EXPECT_THROW(ficha.Coloca("LISTA", new QLabel("otra")), db::Error) << "a place holds one control";
    EXPECT_THROW(ficha.Coloca("NINGUNO", new QLabel("otra")), db::Error);

    // Focusing a field on an inner page shows the outer page and the inner one.
    exteriores->setCurrentIndex(1);
    // The outer tabs stand on Listado and the inner ones on Interior, so both have to move: to
    // page 0 outside and to page 1 inside.
    ficha.Enfoca("CODPROPIETARIO");
    EXPECT_EQ(exteriores->currentIndex(), 0);
    EXPECT_EQ(interiores->currentIndex(), 1);
    // A control put in by Coloca can be focused by its name too, which turns the inner tabs back
    // to Interior.
    ficha.Enfoca("CAJA");
    EXPECT_EQ(interiores->currentIndex(), 0);

    // A column or a place laid out twice is the window's fault.
    const struct { std::vector<PaginaFicha> paginas; const char *porque; } malas[] = {
        {{{"Datos", {{"CODIGO", "NOMBRE_FINCA", "DIRSIGLA+DIR+DIRNUM", "POB", "ACTIVA", "CODPROPIETARIO", "CODIGO"}}}},
         "a column twice"},
        {{{"Datos", {{"CODIGO", "NOMBRE_FINCA", "DIRSIGLA+DIR+DIRNUM", "POB", "ACTIVA", "CODPROPIETARIO"}, {"@A"}, {"@a"}}}},
         "a place twice"},
        {{{"Datos", {{"CODIGO", "NOMBRE_FINCA", "DIRSIGLA+DIR+NADA", "POB", "ACTIVA", "CODPROPIETARIO", "DIRNUM"}}}},
         "a part that is no field"},
    };
    // The eight declared columns are present in each of these layouts, so the repetition or the
    // unknown part is the one thing wrong. @A and @a count as the same place because case is
    // ignored.
    for (const auto &m : malas) {
        // A new form and parent for each case, so that a layout abandoned halfway cannot be what
        // makes the next one fail.
        TFicha otra(fincas, "ALQ_FINCAS", campos);
        QWidget otroPadre;
        EXPECT_THROW(otra.Monta(&otroPadre, m.paginas), db::Error) << m.porque;
    }
}

TEST_F(Ficha, UnFormularioDeLecturaSigueLaFilaActualDeSuLista)
{
    db::Dataset fincas(dm->datos, dm->transacion);
    fincas.SetSQL("select CODIGO, NOMBRE_FINCA from ALQ_FINCAS order by CODIGO");
    fincas.SetCachedUpdates(true);
    fincas.Open();
    QWidget padre;
    // No table name is given, just the open list, its fields and a parent. There is nothing to
    // write back, which agrees with the empty Clave() checked below.
    TFicha *ficha = TFicha::SoloLecturaSobre(fincas, {{"CODIGO", "Código", Editor::Entero},
                                                      {"NOMBRE_FINCA", "Finca", Editor::Texto, Mayusculas}}, &padre);
    ficha->Monta(&padre);
    padre.show();
    ASSERT_TRUE(fincas.Locate("CODIGO", 12));
    auto *nombre = ficha->EditorDe<ui::DBEdit>("NOMBRE_FINCA");
    ASSERT_TRUE(nombre);
    EXPECT_EQ(nombre->text(), "CALLE MAYOR 12");
    ASSERT_TRUE(fincas.Locate("CODIGO", 7));
    EXPECT_NE(nombre->text(), "CALLE MAYOR 12") << "it follows the list's row";
    // NOMBRE_FINCA is declared without SoloLectura, so it is SoloLecturaSobre that keeps typing
    // from starting an edit, not an option of the field.
    QTest::keyClicks(nombre, "X");
    EXPECT_EQ(fincas.State(), db::DatasetState::Browse) << "typing starts no edit";
    EXPECT_TRUE(ficha->Clave().isEmpty());
    EXPECT_GE(nombre->minimumWidth(), nombre->fontMetrics().averageCharWidth() * 20)
        << "sized from the list's column, not as a four-letter box";
}

TEST_F(Ficha, LaClaveDeUnaFilaNuevaSeTomaAlEmpezarlaYOtraVezAlGrabar)
{
    auto *w = new TfrmHijoM;
    w->DeclaraFicha("ALQ_FINCAS", CamposFinca, {}, "select * from ALQ_FINCAS order by CODIGO");
    // A stand-in for the key procedure: each call the next number, as a generator gives them.
    int siguiente = 900;
    // The number is returned before it is increased: starting the row takes 900 and saving it
    // takes 901, leaving 902 for a further call. The counter is held by reference, so it must
    // outlive the window's use of it.
    w->DeclaraClave("CODIGO", [&] { return siguiente++; });
    w->qryDatos->Open();
    w->show();
    w->bInsertClick();
    EXPECT_EQ(w->qryDatos->FieldByName("CODIGO").AsInteger(), 900);
    w->qryDatos->FieldByName("NOMBRE_FINCA") = "PLAZA 1";
    {
        GuionMensajes guion({kSi});
        EXPECT_TRUE(w->bPostClick());
    }
    EXPECT_EQ(Valor("select NOMBRE_FINCA from ALQ_FINCAS where CODIGO = 901"), "PLAZA 1")
        << "the key is taken again at the save";
    // 900 was shown on the new row and given up at the save, so a gap in the codes is normal.
    EXPECT_EQ(Valor("select count(*) from ALQ_FINCAS where CODIGO = 900"), "0");

    // A change of a saved row keeps its key.
    w->qryDatos->Edit();
    // This save goes through the same button as the first. Had it asked for a key, the row would
    // have moved to 902 and the query by 901 would come back without it.
    w->qryDatos->FieldByName("NOMBRE_FINCA") = "PLAZA 2";
    {
        GuionMensajes guion({kSi});
        EXPECT_TRUE(w->bPostClick());
    }
    EXPECT_EQ(Valor("select NOMBRE_FINCA from ALQ_FINCAS where CODIGO = 901"), "PLAZA 2");
    w->close();
}

TEST_F(Ficha, UnBotonConectadoCuentaSusFallosSinDejarlosSalir)
{
    // The notice has to be installed before the first click. Qt does not support an exception
    // leaving a slot through the signal that called it, so the throw below must be caught within
    // the connection that ui::Enlaza makes.
    InstalaAvisoErrores();
    QPushButton boton("Probar");
    int pulsaciones = 0;
    ui::Enlaza(&boton, [&] {
        ++pulsaciones;
        throw db::Error(-803, 335544665, "violation of PRIMARY or UNIQUE KEY constraint", "insert");
    });
    GuionMensajes guion({});
    boton.click();
    boton.click();
    EXPECT_EQ(pulsaciones, 2) << "the button still works after a failure";
    ASSERT_EQ(guion.Mostrados().size(), 2u);
    EXPECT_EQ(guion.Mostrados()[0].tipo, kError);
}

// Whatever a handler connected through ui::Enlaza throws is shown the program's way, and the signal
// hands the handler its argument.
TEST_F(Ficha, UnaSenalEnlazadaMuestraCadaFalloALaManeraDelPrograma)
{
    InstalaAvisoErrores();
    // One exception and the text it must produce. The duplicate key gets a sentence of the
    // program's own, a Refusal keeps its words, a Misuse is prefixed as an internal error, and an
    // Abort shows nothing.
    struct Caso
    {
        const char *que;
        std::function<void()> lanza;
        QString texto;    // empty: nothing shown
    };
    const std::vector<Caso> casos = {
        {"a refusal of the database", [] { throw db::Error(-803, 335544665, "violation of PRIMARY or UNIQUE KEY constraint", "insert"); },
         QStringLiteral("Ya existe un registro con esos datos")},
        {"a refusal in its own words", [] { throw platform::Refusal(QStringLiteral("No se puede escribir el fichero")); },
         QStringLiteral("No se puede escribir el fichero")},
        {"a fault of the program", [] { throw db::Misuse(QStringLiteral("Field 'X' not found")); },
         QStringLiteral("Error interno del programa: Field 'X' not found")},
        {"an operation stopped on purpose", [] { throw db::Abort(); }, QString()},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.que);
        QCheckBox casilla;
        std::vector<bool> recibidos;
        ui::Enlaza(&casilla, &QCheckBox::toggled, &casilla, [&](bool marcada) {
            // Recorded before the throw; after it the line would not be reached and the list would
            // stay empty.
            recibidos.push_back(marcada);
            caso.lanza();
        });
        // Created inside the loop, so the count of messages starts from zero for each kind of
        // exception.
        GuionMensajes guion({});
        // The box starts unchecked, so these two calls emit toggled with true and then false. Each
        // emission fails once, which gives the two messages expected below; setting a state the
        // box already has would emit nothing.
        casilla.setChecked(true);
        casilla.setChecked(false);
        EXPECT_EQ(recibidos, (std::vector<bool>{true, false}));
        if (caso.texto.isEmpty()) {
            EXPECT_TRUE(guion.Mostrados().empty());
        } else {
            ASSERT_EQ(guion.Mostrados().size(), 2u);
            EXPECT_EQ(guion.Mostrados()[0].tipo, kError);
            EXPECT_EQ(guion.Mostrados()[0].texto, caso.texto);
        }
    }
}

TEST_F(Ficha, UnaCasillaEnUnaCeldaSeMarcaYDesmarcaConUnClic)
{
    db::Dataset fincas(dm->datos, dm->transacion);
    fincas.SetSQL("select CODIGO, NOMBRE_FINCA, ACTIVA from ALQ_FINCAS order by CODIGO");
    fincas.SetCachedUpdates(true);
    fincas.Open();
    ui::DBGrid rejilla;
    // In {"S", "N"} the value stored for a ticked box comes first. The grid shows two of the three
    // selected columns, so ACTIVA is column 1 in the view although it is column 2 in the dataset.
    new TEditoresRejilla(&rejilla, {{"NOMBRE_FINCA", "Finca", Editor::Texto, SoloLectura},
                                    {"ACTIVA", "Activa", Editor::Casilla, Ninguna, 0, {}, {"S", "N"}}});
    rejilla.SetEditable(true);
    rejilla.SetDataset(&fincas);
    rejilla.resize(400, 200);
    rejilla.show();
    ASSERT_TRUE(fincas.Locate("CODIGO", 7));
    // The starting value is read and not assumed: from S the clicks give N and S, from N they give
    // S and N.
    const QString antes = fincas.FieldByName("ACTIVA").AsString().trimmed();
    QTableView *vista = rejilla.View();
    // visualRect answers in the coordinates of the viewport, so the clicks are sent to the
    // viewport and not to the view.
    const QRect celda = vista->visualRect(vista->model()->index(fincas.CurrentRow(), 1));
    QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, celda.center());
    EXPECT_EQ(fincas.FieldByName("ACTIVA").AsString().trimmed(), antes == "S" ? "N" : "S");
    QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, celda.center());
    EXPECT_EQ(fincas.FieldByName("ACTIVA").AsString().trimmed(), antes);
    EXPECT_EQ(fincas.State(), db::DatasetState::Edit) << "a click starts the row's edit, as typing does";
    // The value is back where it began but the row is still in edit, so the edit is closed before
    // the grid and the dataset are destroyed.
    fincas.Cancel();
}

} // namespace
