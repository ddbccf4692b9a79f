/*
 * Checks the small catalogs kept in a grid, from their rules alone up to their windows on a real
 * database. The first tests call the row checks and delete guards directly and go over the list of
 * catalog definitions. The others open a window from one of those definitions, type in its cells
 * as a user would, and compare the messages shown and the rows left in the tables. The window must
 * be opened before anything is typed, and the one for the administrations also needs a delegation
 * before it has rows. Each message script answers for the block it is declared in.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <QComboBox>
#include <QImage>
#include <QTableView>
#include <QTest>

#include "core/comun/umensajes.h"
#include "masterdata/catalogos/catalogos.h"
#include "masterdata/catalogos/uAdministraciones.h"
#include "masterdata/catalogos/uCatalogo.h"
#include "support/entorno_prueba.h"
#include "tests/masterdata/prueba_maestros.h"

namespace {

// Expected when the row is still referred to by other tables; in the cases below it comes after
// the user has already said Yes to the delete.
const char *const kReferido = "Este registro no se puede eliminar porque está incluido en otras tablas";

// Builds the two columns most checks look at. Rows of administrations are written out in full,
// because their name is in ADMINISTRA.
TFilaCatalogo Fila(const QVariant &codigo, const QString &descripcion)
{
    return {{QStringLiteral("CODIGO"), codigo}, {QStringLiteral("DESCRIPCION"), descripcion}};
}

// A null text and field mean the row is accepted. Concept 1 must be called RENTA or RENDA,
// compared whole, so RENTAS is refused. An empty description gets its own message before that
// comparison, and an administration lacking both values is told about the code first.
TEST(Catalogos, ComprobacionesDeConceptosYAdministraciones)
{
    const struct { TCompruebaFila comprueba; TFilaCatalogo fila; const char *texto; const char *campo; } casos[] = {
        {CompruebaConceptoRecibo, Fila(1, QStringLiteral("RENTA")), nullptr, nullptr},
        {CompruebaConceptoRecibo, Fila(1, QStringLiteral("renda ")), nullptr, nullptr},    // Catalan, any case, trimmed
        {CompruebaConceptoRecibo, Fila(1, QStringLiteral(" Renta")), nullptr, nullptr},
        {CompruebaConceptoRecibo, Fila(1, QStringLiteral("ALQUILER")), TextoConceptoRenta, "DESCRIPCION"},
        {CompruebaConceptoRecibo, Fila(1, QStringLiteral("RENTAS")), TextoConceptoRenta, "DESCRIPCION"},
        {CompruebaConceptoRecibo, Fila(1, QStringLiteral("  ")), TextoFaltaDescripcion, "DESCRIPCION"},
        {CompruebaConceptoRecibo, Fila(2, QStringLiteral("ALQUILER")), nullptr, nullptr},  // only concept 1 is the rent
        {CompruebaConceptoRecibo, Fila(2, QString()), TextoFaltaDescripcion, "DESCRIPCION"},
        {CompruebaDescripcion, Fila(5, QStringLiteral("X")), nullptr, nullptr},
        {CompruebaDescripcion, Fila(5, QStringLiteral(" \t")), TextoFaltaDescripcion, "DESCRIPCION"},
        {CompruebaAdministracion, {{QStringLiteral("CODIGO"), QStringLiteral(" ")}, {QStringLiteral("ADMINISTRA"), QString()}},
         TextoFaltaCodigoAdministracion, "CODIGO"},
        {CompruebaAdministracion, {{QStringLiteral("CODIGO"), QStringLiteral("28601")}, {QStringLiteral("ADMINISTRA"), QString()}},
         TextoFaltaNombreAdministracion, "ADMINISTRA"},
        {CompruebaAdministracion,
         {{QStringLiteral("CODIGO"), QStringLiteral("28601")}, {QStringLiteral("ADMINISTRA"), QStringLiteral("ALCALA")}}, nullptr,
         nullptr},
    };
    for (size_t i = 0; i < std::size(casos); ++i) {
        SCOPED_TRACE(i);
        EsperaRechazo(casos[i].comprueba(casos[i].fila), casos[i].texto, casos[i].campo);
    }
    // The office's message has two blanks before "administración", as the users know it.
    EXPECT_TRUE(QString::fromUtf8(TextoFaltaNombreAdministracion).contains(QStringLiteral("la  administración")));
}

// The guards run before a delete and return a notice when it must not go on. Concept 1 and payment
// method 1 are kept for what they are, method 2 because it is in use, and method 3 may go.
TEST(Catalogos, GuardasDeBorrado)
{
    // Takes the place of the query on the units, so the guard can be tried without a database:
    // method 2 is the one in use.
    const auto usadas = [](int codigo) { return codigo == 2; };
    const struct { int codigo; bool concepto; const char *texto; int tipo; } casos[] = {
        {1, true, TextoConceptoRentaNoSeBorra, 2},
        {2, true, nullptr, 0},
        {1, false, TextoMetodoPagoNoSeBorra, 1},       // method 1 though no unit uses it
        {2, false, TextoMetodoPagoConInmuebles, 1},
        {3, false, nullptr, 0},
    };
    for (const auto &c : casos) {
        const TFilaCatalogo fila = Fila(c.codigo, QStringLiteral("X"));
        const std::optional<TAviso> aviso = c.concepto ? GuardaBorradoConcepto(fila) : GuardaBorradoPreferencia(fila, usadas);
        // Stops here if there is a notice where none is expected, or the reverse, so the texts are
        // compared just when both exist.
        ASSERT_EQ(aviso.has_value(), c.texto != nullptr) << c.codigo;
        if (aviso) {
            EXPECT_EQ(aviso->texto, QString::fromUtf8(c.texto));
            EXPECT_EQ(aviso->tipo, c.tipo);
        }
    }
}

// Checks that each definition is consistent in itself, since the windows are built from nothing
// else than this list.
TEST(Catalogos, CadaCatalogoEsUnaOrdenDeLaCintaConSuTabla)
{
    ASSERT_EQ(CatalogosRejilla().size(), 9u);
    for (const TCatalogoRejilla &c : CatalogosRejilla()) {
        // Compares addresses: the lookup must return the very element of the list. Two catalogs
        // with the same action would fail too, as one lookup cannot return both.
        EXPECT_EQ(CatalogoRejilla(c.accion), &c);
        EXPECT_TRUE(c.consulta.contains(c.tabla)) << c.accion.toStdString();
        // Nuevo puts the cursor in columnaNuevo, so that column has to be among the fields shown;
        // a field with Editor::Ninguno has no column in the grid.
        bool cursorMostrado = false;
        for (const CampoFicha &f : c.campos)
            cursorMostrado = cursorMostrado || (f.columna == c.columnaNuevo && f.editor != Editor::Ninguno);
        EXPECT_TRUE(cursorMostrado) << c.accion.toStdString();
    }
    // An action that is not in the list gives a null pointer.
    EXPECT_EQ(CatalogoRejilla(QStringLiteral("AbreTiposIva")), nullptr);
}

using VentanasCatalogo = PruebaVentanas;

// The delegation chosen in the list, as the user chooses it.
void EligeDelegacion(TfrmAdministraciones &w, const QString &codigo)
{
    // Searches by the code stored with each item, not by the text the user sees.
    const int indice = w.cbDelegaciones->findData(codigo);
    // Changing the index from code does not emit activated, which Qt keeps for the user's own
    // choice, so the signal is emitted by hand below.
    w.cbDelegaciones->setCurrentIndex(indice);
    emit w.cbDelegaciones->activated(indice);
}

// Opens the window of a catalog ready for use. The administrations have a class of their own and
// list nothing until a delegation is chosen, so 28 is chosen for them before the window is shown.
std::unique_ptr<TfrmCatalogo> CreaVentana(const TCatalogoRejilla &c)
{
    std::unique_ptr<TfrmCatalogo> w(c.accion == u"AbreAdministraciones" ? new TfrmAdministraciones : new TfrmCatalogo(c));
    EXPECT_TRUE(w->Abre());
    if (auto *a = qobject_cast<TfrmAdministraciones *>(w.get()))
        EligeDelegacion(*a, QStringLiteral("28"));
    w->show();
    return w;
}

// Types `texto` over what the cell of `columna` in the current row holds.
void Teclea(TfrmCatalogo &w, const char *columna, const char *texto)
{
    // A cell that is already open in the right column is used as it is, such as the one Nuevo
    // opens. Otherwise the cell is opened first.
    if (!CeldaAbierta(w.cxGrid1) || w.cxGrid1DBTableView1->currentIndex().column() != w.Celdas->Columna(QLatin1String(columna)))
        w.Celdas->EditaCelda(QLatin1String(columna));
    QLineEdit *celda = CeldaAbierta(w.cxGrid1);
    ASSERT_NE(celda, nullptr) << columna;
    // Selecting everything makes the typed text replace the old value instead of being added to
    // it.
    celda->selectAll();
    Escribe(celda, QString::fromUtf8(texto));
}

// Every catalog on a real database through its window: a new row takes its key and is saved with
// what was typed in its cells (still open when Grabar is pressed), a change is saved, and a row that
// others refer to is not deleted and says why.
TEST_F(VentanasCatalogo, AltaCambioYBorradoRechazadoDeCadaCatalogo)
{
    // One line for each catalog, run through the same steps. The saved text can differ from the
    // typed one: the retention is typed "7,5" with a decimal comma and read back as 7.5. A null
    // rejection goes together with a null referida, and then the row just created is the one
    // deleted.
    const struct {
        const char *accion;
        std::vector<std::pair<const char *, const char *>> alta;    // the first is where Nuevo puts the cursor
        const char *guardado;
        std::pair<const char *, const char *> cambio;
        const char *cambiado;
        QVariant referida;           // a row others refer to; null: none does, and the new row is deleted
        const char *rechazo;
        int tipo;
        bool pregunta;               // the delete question comes before the refusal
    } casos[] = {
        {"AbreConceptosRecibo", {{"DESCRIPCION", "GASTOS DE ESCALERA"}}, "GASTOS DE ESCALERA", {"DESCRIPCION", "ESCALERA"},
         "ESCALERA", 1, TextoConceptoRentaNoSeBorra, 2, false},
        {"AbrePreferenciaPagos", {{"DESCRIPCION", "BIZUM"}}, "BIZUM", {"DESCRIPCION", "PAGO CON BIZUM"}, "PAGO CON BIZUM",
         2, TextoMetodoPagoConInmuebles, 1, false},
        {"AbreRetenciones", {{"PORCENTAJE", "7,5"}}, "7.5", {"PORCENTAJE", "9"}, "9", 2, kReferido, 2, true},
        {"AbreEstadosFianza", {{"DESCRIPCION", "EN LITIGIO"}}, "EN LITIGIO", {"DESCRIPCION", "EN JUICIO"}, "EN JUICIO", 1,
         kReferido, 2, true},
        {"AbreConceptosConsumo", {{"DESCRIPCION", "ELECTRICIDAD"}}, "ELECTRICIDAD", {"DESCRIPCION", "LUZ"}, "LUZ", 1,
         kReferido, 2, true},
        {"AbreAdministraciones", {{"CODIGO", "28999"}, {"ADMINISTRA", "MADRID CENTRO"}}, "MADRID CENTRO",
         {"ADMINISTRA", "MADRID SUR"}, "MADRID SUR", QVariant(), nullptr, 0, true},
        {"AbreActividades", {{"DESCRIPCION", "CARPINTERÍA"}}, "CARPINTERÍA", {"SIGLA", "C"}, "C", 1, kReferido, 2, true},
        {"AbreTiposDepartamento", {{"DESCRIPCION", "TRASTERO"}}, "TRASTERO", {"DESCRIPCION", "BODEGA"}, "BODEGA", 1,
         kReferido, 2, true},
        {"AbreTiposVisitas", {{"DESCRIPCION", "TASACIÓN"}}, "TASACIÓN", {"DESCRIPCION", "PERITAJE"}, "PERITAJE", QVariant(),
         nullptr, 0, true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.accion);
        const TCatalogoRejilla &catalogo = *CatalogoRejilla(QLatin1String(c.accion));
        // Reads the value from the table with its own query, so the checks see what was written
        // and not what the window holds.
        const auto valor = [&](const char *columna, const QVariant &clave) {
            return TextoDe(QStringLiteral("SELECT %1 FROM %2 WHERE CODIGO = :CLAVE").arg(QLatin1String(columna), catalogo.tabla),
                           clave);
        };
        std::unique_ptr<TfrmCatalogo> w = CreaVentana(catalogo);
        // The rows before the insertion, to check that exactly one is added.
        const int filas = w->qryDatos->RecordCount();

        // Nuevo: the key from the procedure (or typed), the cursor in its column, the values typed.
        w->btnInsert->Click();
        ASSERT_EQ(w->qryDatos->State(), db::DatasetState::Insert);
        // Nuevo must leave a cell open for typing, not just an inserted row.
        ASSERT_NE(CeldaAbierta(w->cxGrid1), nullptr);
        EXPECT_EQ(w->cxGrid1DBTableView1->currentIndex().column(), w->Celdas->Columna(QLatin1String(c.alta[0].first)));
        for (const auto &[columna, texto] : c.alta)
            Teclea(*w, columna, texto);
        {
            GuionMensajes guion({kSi});
            EXPECT_TRUE(w->bPostClick());
            // One message, the question about saving: a second one would mean that a check had
            // refused the row.
            EXPECT_EQ(guion.Mostrados().size(), 1u);
        }
        // Read from the current row after saving, so it also relies on the new row staying current
        // once the list is ordered again.
        const QVariant clave = w->qryDatos->FieldByName(QStringLiteral("CODIGO")).Value();
        ASSERT_FALSE(clave.isNull());
        EXPECT_EQ(w->qryDatos->RecordCount(), filas + 1);
        // Checks the last column typed. For the administrations that is the name, as their code is
        // typed first.
        EXPECT_EQ(valor(c.alta.back().first, clave), QString::fromUtf8(c.guardado));
        if (!catalogo.procedimientoClave.isEmpty()) {   // a fresh code, above the sample rows'
            EXPECT_GT(clave.toInt(), 3);
        }

        // A change of the saved row.
        ASSERT_TRUE(w->qryDatos->Locate(QStringLiteral("CODIGO"), clave));
        Teclea(*w, c.cambio.first, c.cambio.second);
        // Typing in the cell is enough to put the dataset in edit; the test does not ask for it.
        EXPECT_EQ(w->qryDatos->State(), db::DatasetState::Edit);
        {
            GuionMensajes guion({kSi});
            EXPECT_TRUE(w->bPostClick());
        }
        EXPECT_EQ(valor(c.cambio.first, clave), QString::fromUtf8(c.cambiado));

        // A row that others refer to stays; with none, the new row goes.
        const QVariant borrada = c.referida.isNull() ? clave : c.referida;
        ASSERT_TRUE(w->qryDatos->Locate(QStringLiteral("CODIGO"), borrada));
        {
            GuionMensajes guion({kSi});
            w->btnDelete->Click();
            // The messages expected, in order. Concepts and payment methods are stopped by their
            // guard, with one message. A row referred to elsewhere gives two, the question and
            // then the refusal. A free row gives just the question.
            std::vector<MensajeMostrado> esperados;
            if (c.pregunta)
                esperados.push_back({QStringLiteral("¿Está seguro de eliminar el registro actual? "), 3, 3, kSi});
            if (c.rechazo)
                esperados.push_back({QString::fromUtf8(c.rechazo), c.tipo, 4, 1});
            // Stops on a different count, because the loop below reads both lists by the same
            // index.
            ASSERT_EQ(guion.Mostrados().size(), esperados.size());
            for (size_t i = 0; i < esperados.size(); ++i) {
                // The text and the kind are compared; the last two values of each expected message
                // are there to complete the structure.
                EXPECT_EQ(guion.Mostrados()[i].texto, esperados[i].texto);
                EXPECT_EQ(guion.Mostrados()[i].tipo, esperados[i].tipo);
            }
        }
        // Commits and keeps the transaction open, so the query below looks at the settled result
        // of the delete.
        dm->transacion.CommitRetaining();
        // TextoDe gives "<ninguna>" when the query finds no row, so any other text means the row
        // is still there.
        const bool quedan = valor("CODIGO", borrada) != u"<ninguna>";
        EXPECT_EQ(quedan, c.rechazo != nullptr);
        // A refused delete must not stay waiting in the dataset, or a later save would try it
        // again.
        EXPECT_FALSE(w->qryDatos->UpdatesPending());
        if (c.rechazo) {    // back in the window, on the row the delete was asked for
            EXPECT_EQ(w->qryDatos->FieldByName(QStringLiteral("CODIGO")).AsString(), borrada.toString());
        }
        GuionMensajes cierre({});
        w->close();
        // With nothing pending, closing must ask nothing.
        EXPECT_TRUE(cierre.Mostrados().empty());
    }
}

// Compares each window with its definition: which buttons its toolbar shows, whether its frame has
// the close icon, and which columns the grid has. Nuevo, Borrar and Salir are on all of them.
TEST_F(VentanasCatalogo, LaBarraYElMarcoDeCadaCatalogo)
{
    const struct { const char *accion; bool buscar, imprimir, iconos; } casos[] = {
        {"AbreConceptosRecibo", true, true, true},  {"AbrePreferenciaPagos", true, true, false},
        {"AbreRetenciones", true, true, false},     {"AbreEstadosFianza", false, false, false},
        {"AbreConceptosConsumo", false, true, false}, {"AbreAdministraciones", false, false, false},
        {"AbreActividades", false, false, false},   {"AbreTiposDepartamento", true, true, false},
        {"AbreTiposVisitas", true, true, false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.accion);
        const TCatalogoRejilla &catalogo = *CatalogoRejilla(QLatin1String(c.accion));
        std::unique_ptr<TfrmCatalogo> w = CreaVentana(catalogo);
        EXPECT_EQ(w->windowTitle(), catalogo.titulo);
        // isVisible can be used because CreaVentana has already shown the window; before that it
        // would be false for all the buttons.
        EXPECT_EQ(w->bBuscar->isVisible(), c.buscar);
        EXPECT_EQ(w->bimprimir->isVisible(), c.imprimir);
        EXPECT_TRUE(w->btnInsert->isVisible() && w->btnDelete->isVisible() && w->bsalir->isVisible());
        EXPECT_EQ(w->windowFlags().testFlag(Qt::WindowCloseButtonHint), c.iconos);
        // The columns are the fields shown, with their captions.
        std::vector<QString> titulos;
        // Fields with Editor::Ninguno belong to the catalog but get no column, so they are left
        // out of the expected captions.
        for (const CampoFicha &f : catalogo.campos)
            if (f.editor != Editor::Ninguno)
                titulos.push_back(f.titulo);
        // Must match before the captions are compared one by one by position.
        ASSERT_EQ(w->cxGrid1DBTableView1->model()->columnCount(), int(titulos.size()));
        for (size_t i = 0; i < titulos.size(); ++i)
            EXPECT_EQ(w->cxGrid1DBTableView1->model()->headerData(int(i), Qt::Horizontal).toString(), titulos[i]);
        w->close();
    }
}

// Goes through three kinds of cell in one row: the code, which cannot be edited; the description,
// limited to its column; and the type, chosen from a list.
TEST_F(VentanasCatalogo, LasCeldasTomanLoQueCabeEnSuColumna)
{
    TfrmCatalogo w(*CatalogoRejilla(QStringLiteral("AbreConceptosRecibo")));
    ASSERT_TRUE(w.Abre());
    w.show();
    // Row 2, because concept 1 would be refused with any description other than the rent.
    ASSERT_TRUE(w.qryDatos->Locate(QStringLiteral("CODIGO"), 2));
    // The code comes from the procedure: its cell opens no editor.
    w.Celdas->EditaCelda(QStringLiteral("CODIGO"));
    EXPECT_EQ(CeldaAbierta(w.cxGrid1), nullptr);
    w.Celdas->EditaCelda(QStringLiteral("DESCRIPCION"));
    QLineEdit *celda = CeldaAbierta(w.cxGrid1);
    ASSERT_NE(celda, nullptr);
    // The limit is the width of the column, so a longer text is stopped while typing and not by an
    // error of the database on saving.
    EXPECT_EQ(celda->maxLength(), 40);
    celda->selectAll();
    // Of the 50 characters typed, the first 40 stay.
    Escribe(celda, QString(50, u'X'));
    EXPECT_EQ(celda->text(), QString(40, u'X'));
    // The type is one of its fixed list.
    w.Celdas->EditaCelda(QStringLiteral("TIPO"));
    // Qt makes the editor of a cell a child of the view's viewport, so the open list is found
    // there.
    auto *tipo = w.cxGrid1->View()->viewport()->findChild<QComboBox *>();
    ASSERT_NE(tipo, nullptr);
    EXPECT_EQ(tipo->count(), 3);
    EXPECT_EQ(tipo->currentText(), QStringLiteral("Normal"));
    // The list is still open when the save is asked for, so the save has to take its value first.
    tipo->setCurrentIndex(tipo->findText(QStringLiteral("Atrasos")));
    {
        GuionMensajes guion({kSi});
        EXPECT_TRUE(w.bPostClick());
    }
    // One read checks both columns, and so also that the description was kept when the cursor
    // moved on to the type.
    EXPECT_EQ(TextoDe(QStringLiteral("SELECT DESCRIPCION || '|' || TIPO FROM CONCEPTOS_RECIBOS WHERE CODIGO = 2")),
              QString(40, u'X') + QStringLiteral("|Atrasos"));
    w.close();
}

// The same rule is tried by the four ways a user could break or meet it: deleting the row, saving
// another name, leaving the row with that name, and saving the accepted Catalan word.
TEST_F(VentanasCatalogo, ElConceptoUnoSiempreEsLaRenta)
{
    TfrmCatalogo w(*CatalogoRejilla(QStringLiteral("AbreConceptosRecibo")));
    ASSERT_TRUE(w.Abre());
    w.show();
    // Reads the name from the table after each attempt, whatever the window shows.
    const auto nombre = [] { return TextoDe(QStringLiteral("SELECT DESCRIPCION FROM CONCEPTOS_RECIBOS WHERE CODIGO = 1")); };
    ASSERT_TRUE(w.qryDatos->Locate(QStringLiteral("CODIGO"), 1));

    // Deleting it is refused before any question.
    {
        // A Yes is ready, so if the delete did ask first, the question would appear as the message
        // checked here.
        GuionMensajes guion({kSi});
        w.btnDelete->Click();
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, QString::fromUtf8(TextoConceptoRentaNoSeBorra));
        EXPECT_EQ(guion.Mostrados()[0].tipo, kInformacion);
    }
    EXPECT_EQ(nombre(), QStringLiteral("RENTA"));

    // Another name is refused and the row stays in edit with it.
    Teclea(w, "DESCRIPCION", "ALQUILER");
    {
        GuionMensajes guion({kSi});
        // The check comes before the question about saving: the single message is the refusal, and
        // the Yes in the script is not used.
        EXPECT_FALSE(w.bPostClick());
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, QString::fromUtf8(TextoConceptoRenta));
        EXPECT_EQ(guion.Mostrados()[0].tipo, kError);
    }
    EXPECT_EQ(w.qryDatos->State(), db::DatasetState::Edit);
    EXPECT_EQ(nombre(), QStringLiteral("RENTA"));
    // Leaving the row saves it too, and the same check stops that save.
    {
        GuionMensajes guion({});
        // Moving to the second row makes the window try to save the first.
        w.cxGrid1DBTableView1->setCurrentIndex(w.cxGrid1DBTableView1->model()->index(1, 0));
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, QString::fromUtf8(TextoConceptoRenta));
    }
    // The refused save also undoes the move: the current row is concept 1 again, with its name
    // still to be corrected.
    EXPECT_EQ(w.qryDatos->FieldByName(QStringLiteral("CODIGO")).AsInteger(), 1);
    EXPECT_EQ(nombre(), QStringLiteral("RENTA"));

    // The Catalan word in lower case with a trailing blank is the rent too.
    Teclea(w, "DESCRIPCION", "renda ");
    {
        GuionMensajes guion({kSi});
        EXPECT_TRUE(w.bPostClick());
        EXPECT_EQ(guion.Mostrados().size(), 1u);    // only the question
    }
    // The word is saved as typed in lower case, not changed to capitals, and reads back without
    // the trailing blank.
    EXPECT_EQ(nombre(), QStringLiteral("renda"));
    w.close();
}

// Covers the three outcomes of deleting a payment method and then where a new one lands in the
// list.
TEST_F(VentanasCatalogo, MetodosDePagoYElOrdenTrasGrabar)
{
    TfrmCatalogo w(*CatalogoRejilla(QStringLiteral("AbrePreferenciaPagos")));
    ASSERT_TRUE(w.Abre());
    w.show();
    const struct { int codigo; const char *texto; bool borrado; } casos[] = {
        {1, TextoMetodoPagoNoSeBorra, false},          // no sample unit uses method 1
        {2, TextoMetodoPagoConInmuebles, false},       // units 101 and 102 do
        {3, "¿Está seguro de eliminar el registro actual? ", true},
    };
    for (const auto &c : casos) {
        ASSERT_TRUE(w.qryDatos->Locate(QStringLiteral("CODIGO"), c.codigo));
        // The Yes is needed for method 3, whose delete goes ahead after the question. Methods 1
        // and 2 are stopped by their guard with a notice.
        GuionMensajes guion({kSi});
        w.btnDelete->Click();
        ASSERT_EQ(guion.Mostrados().size(), 1u) << c.codigo;
        EXPECT_EQ(guion.Mostrados()[0].texto, QString::fromUtf8(c.texto));
        dm->transacion.CommitRetaining();
        // The table is read as well as the message: the row count must be 1 for the two refused
        // methods and 0 for the third.
        EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM PREFERENCIA_PAGOS WHERE CODIGO = %1").arg(c.codigo)),
                  c.borrado ? 0 : 1);
    }
    // A new method takes its place in the order of the descriptions, and stays current.
    w.btnInsert->Click();
    Teclea(w, "DESCRIPCION", "A CUENTA");
    // The key is already there before saving, as it is given when the row is inserted. It is kept
    // to recognise the row after the list is ordered again.
    const int nuevo = w.qryDatos->FieldByName(QStringLiteral("CODIGO")).AsInteger();
    {
        GuionMensajes guion({kSi});
        ASSERT_TRUE(w.bPostClick());
    }
    // Positions count from 1, and "A CUENTA" comes first among the descriptions. The cursor must
    // follow the row there.
    EXPECT_EQ(w.qryDatos->RecNo(), 1);
    EXPECT_EQ(w.qryDatos->FieldByName(QStringLiteral("CODIGO")).AsInteger(), nuevo);
    w.close();
}

// The administrations are listed by delegation, so the window has a state the other catalogs lack:
// open, but with no rows loaded because nothing has been chosen.
TEST_F(VentanasCatalogo, AdministracionesPorDelegacion)
{
    TfrmAdministraciones w;
    ASSERT_TRUE(w.Abre());
    w.show();
    EXPECT_EQ(w.cbDelegaciones->count(), 52);
    // The list starts without a choice, and the dataset of administrations stays closed until
    // there is one.
    EXPECT_EQ(w.cbDelegaciones->currentIndex(), -1);
    EXPECT_FALSE(w.qryDatos->Active());
    // The query behind the list stands on code 52 although nothing is chosen, so its current row
    // cannot be taken for the chosen delegation.
    EXPECT_EQ(w.qryDelegaciones->FieldByName(QStringLiteral("CODIGO")).AsString(), QStringLiteral("52"));
    {   // Nuevo before a delegation is chosen starts nothing.
        GuionMensajes guion({});
        w.btnInsert->Click();
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, QString::fromUtf8(TextoFaltaDelegacion));
        EXPECT_EQ(guion.Mostrados()[0].tipo, kAtencion);
    }
    // Nuevo must not open the dataset either: a row started now would have no delegation to belong
    // to.
    EXPECT_FALSE(w.qryDatos->Active());

    EligeDelegacion(w, QStringLiteral("28"));
    // Choosing opens the dataset with the rows of that delegation alone, ordered with 28601 first.
    EXPECT_EQ(w.qryDatos->RecordCount(), 3);
    EXPECT_EQ(w.qryDatos->FieldByName(QStringLiteral("CODIGO")).AsString(), QStringLiteral("28601"));
    w.btnInsert->Click();
    // The new row takes its delegation from the choice, since the user does not type it. That is
    // why the list is locked until the row is saved.
    EXPECT_EQ(w.qryDatos->FieldByName(QStringLiteral("CODDELEG")).AsString(), QStringLiteral("28"));
    EXPECT_FALSE(w.cbDelegaciones->isEnabled());   // the delegation of the row being typed
    {   // The code first, then the name; both kind 0.
        GuionMensajes guion({});
        // A refused save leaves the row in insertion, so the code can be typed in it and the save
        // tried again, which then stops at the name.
        EXPECT_FALSE(w.bPostClick());
        Teclea(w, "CODIGO", "28604");
        EXPECT_FALSE(w.bPostClick());
        ASSERT_EQ(guion.Mostrados().size(), 2u);
        EXPECT_EQ(guion.Mostrados()[0].texto, QString::fromUtf8(TextoFaltaCodigoAdministracion));
        EXPECT_EQ(guion.Mostrados()[1].texto, QString::fromUtf8(TextoFaltaNombreAdministracion));
        EXPECT_EQ(guion.Mostrados()[0].tipo, kAtencion);
        EXPECT_EQ(guion.Mostrados()[1].tipo, kAtencion);
        // The cursor goes to the column that failed, ready for the text typed next.
        EXPECT_EQ(w.cxGrid1DBTableView1->currentIndex().column(), w.Celdas->Columna(QStringLiteral("ADMINISTRA")));
    }
    Teclea(w, "ADMINISTRA", "COSLADA");
    {
        GuionMensajes guion({kSi});
        EXPECT_TRUE(w.bPostClick());
    }
    // The delegation is read back too, to see that the value put in by the window reached the
    // table.
    EXPECT_EQ(TextoDe(QStringLiteral("SELECT CODDELEG || '|' || ADMINISTRA FROM ADMINISTRACION WHERE CODIGO = '28604'")),
              QStringLiteral("28|COSLADA"));
    // With the row saved, the list is unlocked and another delegation can be chosen.
    EXPECT_TRUE(w.cbDelegaciones->isEnabled());
    w.close();
}

} // namespace
// A catalog's rows are drawn in the text colour of an editable grid: light grey text reads as
// disabled, beside the toolbar's disabled buttons.
TEST_F(VentanasCatalogo, LasFilasSeLeenComoEditables)
{
    // Counts the catalogs actually measured, as those with fewer than two rows are skipped.
    int vistos = 0;
    for (const TCatalogoRejilla &catalogo : CatalogosRejilla()) {
        SCOPED_TRACE(catalogo.accion.toStdString());
        std::unique_ptr<TfrmCatalogo> w = CreaVentana(catalogo);
        QTableView *vista = w->cxGrid1DBTableView1;
        // Gives the window time to handle its events and paint before its picture is taken.
        QTest::qWait(50);
        if (vista->model()->rowCount() < 2)
            continue;
        ++vistos;
        // The second row: the first is the current one, in the selection's colours.
        QRect fila = vista->visualRect(vista->model()->index(1, 0));
        // Joins the cells of all the columns into one rectangle, so the text is found whichever
        // column it is in.
        for (int c = 1; c < vista->model()->columnCount(); ++c)
            fila |= vista->visualRect(vista->model()->index(1, c));
        const QImage imagen = vista->viewport()->grab().toImage();
        int masOscuro = 255;
        // Leaves out two pixels on each side so that the grid lines are not measured as text.
        // QRect::bottom is the last row inside, so a line from 20 to 39 is read from 22 to 37.
        for (int y = fila.top() + 2; y < fila.bottom() - 1; ++y)
            for (int x = fila.left() + 2; x < fila.right() - 1; ++x)
                masOscuro = std::min(masOscuro, qGray(imagen.pixel(x, y)));
        // In a scale from 0, black, to 255, white, dark text has some pixel below 80, while light
        // grey text stays above it.
        EXPECT_LT(masOscuro, 80) << "the darkest pixel of a row's text";
    }
    // At least four catalogs must have had a second row; otherwise the test could pass having
    // measured little or nothing.
    EXPECT_GT(vistos, 3);
}
