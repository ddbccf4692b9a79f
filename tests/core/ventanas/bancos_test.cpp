/*
 * Checks the upkeep of banks and branches in two layers. Tables of cases first run the plain
 * functions that complete and check codes, with lambdas standing in for the database lookups. The
 * BancosBD tests then drive the real windows over a test database: a handler is left with
 * AlAbrirseModal, a call opens the window and waits, and the handler types, clicks and closes it.
 * What remains is read back through the list's dataset, through SQL in the same transaction, or
 * through a second connection that tells applied changes from committed ones.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/base/instalacion.h"
#include "core/base/moduloDatos.h"
#include "core/comun/cuentas.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/bancos.h"
#include "core/ventanas/uAltaBancos.h"
#include "core/ventanas/uBancos.h"
#include "core/ventanas/uSucursales.h"
#include "db/db.h"
#include "support/entorno_prueba.h"
#include "support/modal.h"
#include "ui/dbcontrols.h"

namespace {

// The modal window a test drives, or nullptr, the test failed and the window closed, so that a
// wrong window never keeps the test waiting.
template <class T> T *Como(QWidget *ventana)
{
    // The cast gives nullptr for a window of another class, so callers must return at once on
    // nullptr. The window itself may not be null, since its class name is read for the failure
    // text.
    auto *frm = qobject_cast<T *>(ventana);
    if (!frm) {
        ADD_FAILURE() << "unexpected modal window " << ventana->metaObject()->className();
        ventana->close();
    }
    return frm;
}

// The box of a column in a dialog declared by its field table.
ui::DBEdit *Caja(const TFichaCodigo *frm, const char *columna)
{
    // The box is found by its column name in the dialog's field table. Callers use the result
    // unchecked, so the column must be one that the dialog edits.
    return frm->Ficha->EditorDe<ui::DBEdit>(QLatin1String(columna));
}

// Closes a dialog that a failed step left open.
void CierraSiSigue(QWidget *ventana)
{
    // An accepted dialog is already hidden here. One still visible was refused, and the call that
    // opened it would go on waiting, so it is closed and the test ends with a failure.
    if (ventana->isVisible()) {
        ADD_FAILURE() << "the dialog stayed open";
        ventana->close();
    }
}

TEST(Bancos, CodigosYSufijoSeCompletanConCeros)
{
    // One typed text goes through the three completions because their widths differ: 300 stays 300
    // as a bank, becomes 0300 as a branch and is already full as a suffix. Only the suffix turns
    // an empty text into zeros.
    const struct { QString tecleado, banco, sucursal, sufijo; } casos[] = {
        {"49", "0049", "0049", "049"},
        {"300", "300", "0300", "300"},     // a historic 3-digit bank code stays as it is
        {" 300 ", "300", "0300", "300"},
        {"102", "102", "0102", "102"},
        {"0049", "0049", "0049", "0049"},  // a longer suffix is not cut: the check refuses it
        {"12345", "12345", "12345", "12345"},  // nor a longer code
        {"1", "0001", "0001", "001"},
        {"", "", "", "000"},               // an empty code stays empty so that it is refused
    };
    for (const auto &c : casos) {
        EXPECT_EQ(CompletaCodigoBanco(c.tecleado), c.banco) << c.tecleado.toStdString();
        EXPECT_EQ(CompletaCodigoSucursal(c.tecleado), c.sucursal) << c.tecleado.toStdString();
        EXPECT_EQ(CompletaSufijo(c.tecleado), c.sufijo) << c.tecleado.toStdString();
    }
}

TEST(Bancos, ElBancoSeCompruebaEnOrdenYElBicPorSuForma)
{
    const QString bicCorto = "La longitud del BIC-SWIFT debe ser mayor de 8 caracteres";
    const QString existe = "El código del banco ya existe";
    // An empty texto means that the data is accepted, and "*" that only the start of the message
    // is compared. Rows with several faults fix the order of the checks: 0049 with a 7-character
    // BIC is refused for the BIC, although the code exists too.
    const struct { bool alta; QString codigo, nombre, swift, sufijo, texto, campo; } casos[] = {
        {true, "", "", "", "", "Debe indicar el código del banco", "CODBANCO"},
        {true, "0X'%", "BANCO", "BSCHESMM", "", "El código del banco sólo puede tener dígitos", "CODBANCO"},
        {true, "00491", "BANCO", "BSCHESMM", "", "El código del banco no puede tener más de 4 dígitos", "CODBANCO"},
        {true, "300", "BANCO", "BSCHESMM", "", "", ""},                  // a historic 3-digit code
        {true, "0077", " ", "", "", "Debe indicar el nombre del banco", "DESBANCO"},
        {true, "0077", "BANCO", "  ", "", "Debe indicar el código BIC-SWIFT del banco", "SWIFT"},
        {true, "0077", "BANCO", "BSCHESM", "", bicCorto, "SWIFT"},
        {true, "0077", "BANCO", "BSCHESMM", "", "", ""},                 // 8 characters are enough
        {true, "0077", "BANCO", "BSCHESMMXXX", "", "", ""},
        {true, "0077", "BANCO", " BSCHESMM ", "", "", ""},               // blanks around do not count
        {true, "0077", "BANCO", "BSCHESMMX", "", "*", "SWIFT"},          // neither 8 nor 11
        {true, "0077", "BANCO", "12CHESMM", "", "*", "SWIFT"},           // the bank part is letters
        {true, "0077", "BANCO", "BSCHE5MM", "", "*", "SWIFT"},           // so is the country
        {true, "0077", "BANCO", "BSCHES0M", "", "*", "SWIFT"},           // a test location
        {true, "0077", "BANCO", "BSCH ESM", "", "*", "SWIFT"},
        {true, "0077", "BANCO", "BSCHESMM", "12", "", ""},
        {true, "0077", "BANCO", "BSCHESMM", "0049", "El sufijo no puede tener más de 3 dígitos", "SUFIJO"},
        {true, "0077", "BANCO", "BSCHESMM", "A1", "El sufijo sólo puede tener dígitos", "SUFIJO"},
        {true, "0049", "BANCO", "BSCHESM", "", bicCorto, "SWIFT"},       // the BIC is checked first
        {true, "0049", "BANCO", "BSCHESMM", "", existe, "CODBANCO"},
        {false, "0049", "BANCO", "BSCHESMM", "", "", ""},                // changing keeps its own code
    };
    // Stands in for the database lookup: 0049 is the one bank that exists, so 0077 and 300 are
    // free for the new-bank rows.
    const TExisteBanco existeBanco = [](const QString &codigo) { return codigo == u"0049"; };
    for (const auto &c : casos) {
        const auto rechazo = CompruebaBanco({c.alta, c.codigo, c.nombre, c.swift, c.sufijo}, existeBanco);
        const std::string caso = (c.codigo + "/" + c.swift).toStdString();
        if (c.texto.isEmpty()) {
            // The text after << is evaluated only when the expectation fails, that is, when there
            // is a refusal to read, so an accepted case never reads through an empty result.
            EXPECT_FALSE(rechazo) << caso << ": " << rechazo->texto.toStdString();
            continue;
        }
        // Must be an ASSERT: the lines below read through rechazo, which holds nothing when the
        // data was accepted.
        ASSERT_TRUE(rechazo) << caso;
        EXPECT_EQ(rechazo->campo, c.campo) << caso;
        if (c.texto == u"*") {
            EXPECT_TRUE(rechazo->texto.startsWith("El código BIC-SWIFT no es válido")) << caso;
        } else {
            EXPECT_EQ(rechazo->texto, c.texto) << caso;
        }
    }
}

TEST(Bancos, LaSucursalSeCompruebaEnOrdenDentroDeSuBanco)
{
    // Existence depends on the pair of bank and branch, so 0001 is taken in 0049 and free in 0182.
    const TExisteSucursal existe = [](const QString &banco, const QString &codigo) {
        return banco == u"0049" && codigo == u"0001";
    };
    // The second row uses a branch that already exists but has no name, and expects the complaint
    // about the name: the lookup comes last. With alta false, the same existing pair is accepted.
    const struct { bool alta; QString banco, codigo, descripcion, texto; } casos[] = {
        {true, "0049", "", "", "Debe indicar el código de la sucursal"},
        {true, "0049", "0001", "", "Debe indicar el nombre de la sucursal"},
        {true, "0049", "0001", "MADRID", "El código de la sucursal ya existe"},
        {true, "0182", "0001", "MADRID", ""},      // the same code in another bank
        {false, "0049", "0001", "MADRID", ""},
    };
    for (const auto &c : casos) {
        const auto rechazo = CompruebaSucursal({c.alta, c.banco, c.codigo, c.descripcion}, existe);
        // No refusal becomes a null QString, which compares equal to the empty text of the
        // accepted rows.
        EXPECT_EQ(rechazo ? rechazo->texto : QString(), c.texto) << (c.banco + "/" + c.codigo).toStdString();
    }
}

// GoogleTest builds a new fixture object for every test, so entorno is set up and torn down around
// each one and a test can't count on rows left by another.
class BancosBD : public ::testing::Test
{
protected:
    EntornoPrueba entorno;

    // A second attachment with its own transaction: it sees only what is committed.
    int CuentaDesdeOtraConexion(const QString &sql)
    {
        // The connection lives only within this call. The transaction is tied to the database
        // before anything is read through it, and the query is closed before the commit, and the
        // commit made before the database closes.
        db::Database otra;
        otra.SetDatabaseName(RutaDatos(RutaBaseDatos));
        otra.SetUserName(Instalacion.usuarioBaseDatos);
        otra.SetPassword(Instalacion.claveBaseDatos);
        db::Transaction transaccion;
        transaccion.AddDatabase(otra);
        otra.Open();
        db::Dataset q(otra, transaccion);
        q.SetSQL(sql);
        q.Open();
        // Reads the first column of the first row without looking for the end of the data, so the
        // statement must return a row, as a COUNT(*) does even when nothing matches.
        const int n = q.Fields(0).AsInteger();
        q.Close();
        transaccion.Commit();
        otra.Close();
        return n;
    }
};

TEST_F(BancosBD, CadaBicDeLosBancosInstaladosTieneLaFormaIso)
{
    db::Dataset q(dm->datos, dm->transacion);
    // Banks without a BIC are left out: the column may be null, and only a BIC that is present has
    // a form to check.
    q.SetSQL("SELECT CODBANCO, SWIFT FROM COMUN_BANCOS WHERE SWIFT IS NOT NULL");
    q.Open();
    int comprobados = 0;
    for (q.First(); !q.Eof(); q.Next(), ++comprobados)
        EXPECT_TRUE(BicValido(q.FieldByName("SWIFT").AsString())) << q.FieldByName("CODBANCO").AsString().toStdString();
    // Without this minimum, an empty or nearly empty table would pass, because the loop would have
    // little or nothing to refuse.
    EXPECT_GT(comprobados, 300);
}

TEST_F(BancosBD, ExistenciaDeBancosYSucursales)
{
    EXPECT_TRUE(ExisteBanco("0049"));
    EXPECT_FALSE(ExisteBanco("0077"));
    // The lookup takes the code as given: 49 is not found although 0049 exists, so a typed code
    // has to be completed before it is looked up.
    EXPECT_FALSE(ExisteBanco("49"));
    EXPECT_TRUE(ExisteSucursal("0049", "1500"));
    // Branch 1500 exists in 0049 but not in 0182, so the bank must take part in the lookup.
    EXPECT_FALSE(ExisteSucursal("0182", "1500"));
}

// The picker closed at once, as a user who only looks would leave it.
TBancoSucursal EligeSinTocar(QString banco, QString sucursal)
{
    // A starting value that no case expects, so a picker that left the suffix unwritten would be
    // noticed.
    QString sufijo = "sin tocar";
    // The handler has to be in place before the picker opens, because the next call does not
    // return until the window is closed.
    AlAbrirseModal([](QWidget *ventana) { ventana->close(); });
    SeleccionaBancoReceptor(banco, sucursal, sufijo);
    return {banco, sucursal, sufijo};
}

TEST_F(BancosBD, ElSelectorCerradoDevuelveLasFilasEnQueQuedoPosicionado)
{
    // Gives 0182 a suffix of one digit, so that its case shows the completion on the way out: 7 is
    // stored and 007 comes back.
    entorno.Ejecuta("UPDATE COMUN_BANCOS SET SUFIJO = '7' WHERE CODBANCO = '0182'");
    db::Dataset primero(dm->datos, dm->transacion);
    // The first bank is taken from the list's own statement instead of being written here, so the
    // cases hold whatever order that statement gives.
    primero.SetSQL(QString::fromUtf8(SqlBancos));
    primero.Open();
    const QString primerBanco = primero.FieldByName("CODBANCO").AsString();
    const struct { QString banco, sucursal; TBancoSucursal esperado; } casos[] = {
        {"", "", {primerBanco, "", "000"}},          // the first bank has no sample branches
        {"0049", "", {"0049", "0001", "000"}},       // the bank's first branch
        {"0049", "1500", {"0049", "1500", "000"}},
        {"0049", "15", {"0049", "1500", "000"}},     // the boxes look by prefix
        {"0182", "9999", {"0182", "0001", "007"}},   // an unknown branch leaves the first one
        {"9999", "0001", {primerBanco, "", "000"}},  // an unknown bank leaves the first one
    };
    for (const auto &c : casos) {
        const TBancoSucursal elegido = EligeSinTocar(c.banco, c.sucursal);
        const std::string caso = (c.banco + "/" + c.sucursal).toStdString();
        EXPECT_EQ(elegido.banco, c.esperado.banco) << caso;
        EXPECT_EQ(elegido.sucursal, c.esperado.sucursal) << caso;
        EXPECT_EQ(elegido.sufijo, c.esperado.sufijo) << caso;
    }

    // The branch starts as "x", a value that is no branch, so the 0001 expected below can only
    // have been written by the picker.
    QString banco, sucursal = "x";
    AlAbrirseModal([](QWidget *ventana) {
        auto *frm = Como<TfrmBancos>(ventana);
        if (!frm)
            return;
        EXPECT_EQ(frm->windowTitle(), "Fichero de Bancos y Sucursales");
        // Typing the start of a name moves the list to the matching bank. Accepting then returns
        // that bank, 0049, with its first branch, 0001.
        QTest::keyClicks(frm->edNomBanco, "banco santander");    // typed in lower case
        EXPECT_EQ(frm->edNomBanco->text(), "BANCO SANTANDER");
        frm->bAceptar->click();
    });
    SeleccionaBancoSucursal(banco, sucursal);
    EXPECT_EQ(banco, "0049");
    EXPECT_EQ(sucursal, "0001");
}

// The bank dialog of a new bank over a browser that is not shown: the checks and their messages.
TEST_F(BancosBD, ElDialogoDelBancoAvisaEnOrdenYSoloGrabaLoComprobado)
{
    TfrmBancos bancos;
    ASSERT_TRUE(bancos.Abre("", ""));
    db::Dataset &lista = *bancos.qryBancos;
    // The row is put in insert state before the dialog is built, since the dialog works on the
    // current row of the dataset it receives.
    lista.Insert();
    TfrmAltaBancos frm(&lista, fmAlta);
    // The steps build on one another: what was typed stays, so every step gets past the previous
    // complaint and meets the next one. The code typed as 4x'%9 is kept as 49, and only the last
    // step, with the rest filled in, reaches the lookup that finds 0049.
    const struct { const char *columna; QString tecleado; QString mensaje; } pasos[] = {
        {nullptr, "", "Debe indicar el código del banco"},
        {"CODBANCO", "4x'%9", "Debe indicar el nombre del banco"},    // only the digits are taken
        {"DESBANCO", "caja nueva", "Debe indicar el código BIC-SWIFT del banco"},
        {"SWIFT", "cajaesm", "La longitud del BIC-SWIFT debe ser mayor de 8 caracteres"},
        {"SWIFT", " cajaesm1", "El código del banco ya existe"},   // 49 was completed to 0049
    };
    for (const auto &p : pasos) {
        if (p.columna) {
            // Emptied first because SWIFT is typed twice, and the second text would otherwise be
            // added to the first.
            Caja(&frm, p.columna)->clear();
            QTest::keyClicks(Caja(&frm, p.columna), p.tecleado);
        }
        // A new script for every pass, so that Mostrados holds the messages of this attempt alone.
        GuionMensajes guion({});
        // The handler is called directly because the dialog is never shown. Its result says
        // whether the data was taken.
        EXPECT_FALSE(frm.bAceptarClick());
        ASSERT_EQ(guion.Mostrados().size(), 1u) << p.mensaje.toStdString();
        EXPECT_EQ(guion.Mostrados()[0].texto, p.mensaje);
        EXPECT_EQ(guion.Mostrados()[0].tipo, kError);
        EXPECT_EQ(guion.Mostrados()[0].botones, kBotonOk);
        // A refusal leaves the row in insert state, so the same dialog can be corrected and
        // accepted later.
        EXPECT_EQ(lista.State(), db::DatasetState::Insert);
    }
    // The completed code has reached the row although the save was refused: 49 was typed and the
    // field holds 0049.
    EXPECT_EQ(lista.FieldByName("CODBANCO").AsString(), "0049");
    frm.edCodigo->clear();
    QTest::keyClicks(frm.edCodigo, "300");
    QTest::keyClicks(Caja(&frm, "SUFIJO"), "1");
    GuionMensajes guion({});
    EXPECT_TRUE(frm.bAceptarClick());
    EXPECT_TRUE(guion.Mostrados().empty());
    // Browse state means that the row was posted to the dataset. The pending update checked below
    // shows that it has not gone on to the database.
    EXPECT_EQ(lista.State(), db::DatasetState::Browse);
    EXPECT_EQ(lista.FieldByName("CODBANCO").AsString(), "300");
    EXPECT_EQ(lista.FieldByName("DESBANCO").AsString(), "CAJA NUEVA");
    EXPECT_EQ(lista.FieldByName("SWIFT").AsString(), "CAJAESM1");    // as it was checked: trimmed
    EXPECT_EQ(lista.FieldByName("SUFIJO").AsString(), "001");
    EXPECT_TRUE(lista.UpdatesPending());    // written by the opener, not by the dialog
}

TEST_F(BancosBD, LaAltaSeAplicaEnLaTransaccionSinConfirmarla)
{
    TfrmBancos bancos;
    ASSERT_TRUE(bancos.Abre("", ""));
    AlAbrirseModal([](QWidget *ventana) {
        auto *frm = Como<TfrmAltaBancos>(ventana);
        if (!frm)
            return;
        EXPECT_EQ(frm->windowTitle(), "Alta y Modificación de Bancos");
        EXPECT_TRUE(frm->edCodigo->isEnabled());
        QTest::keyClicks(frm->edCodigo, "77");
        // The event is sent by hand, so completion does not depend on the window really having the
        // focus. sendEvent delivers it before returning, so the event can live on the stack and
        // the text can be read on the next line.
        QFocusEvent salida(QEvent::FocusOut, Qt::TabFocusReason);    // leaving the box completes it
        QApplication::sendEvent(frm->edCodigo, &salida);
        EXPECT_EQ(frm->edCodigo->text(), "0077");
        QTest::keyClicks(Caja(frm, "DESBANCO"), "banco nuevo");
        QTest::keyClicks(Caja(frm, "SWIFT"), "bnuvesmm");
        QTest::keyClicks(Caja(frm, "SUFIJO"), "2");
        frm->bAceptar->click();
        CierraSiSigue(frm);
    });
    bancos.AltaBanco();
    // AltaBanco returns after the dialog has closed and the new row has been applied, so nothing
    // may be left pending in the list.
    EXPECT_FALSE(bancos.qryBancos->UpdatesPending());
    // Read again: the new bank stands where the list's statement puts it, and is the current one.
    EXPECT_EQ(bancos.qryBancos->FieldByName("CODBANCO").AsString(), "0077");
    {
        // A second reading with the same statement gives the position that the order assigns to
        // 0077. Comparing record numbers shows that the list was read again and the row not just
        // left where it was inserted.
        db::Dataset orden(dm->datos, dm->transacion);
        orden.SetSQL(SqlBancos);
        orden.Open();
        ASSERT_TRUE(orden.Locate("CODBANCO", "0077"));
        EXPECT_EQ(bancos.qryBancos->RecNo(), orden.RecNo());
    }
    EXPECT_EQ(entorno.Entero("SELECT COUNT(*) FROM COMUN_BANCOS WHERE CODBANCO = '0077' AND SUFIJO = '002' "
                             "AND SWIFT = 'BNUVESMM' AND DESBANCO = 'BANCO NUEVO'"),
              1);
    // The row is visible within the test's own transaction but not from another connection:
    // AltaBanco applies the change and leaves the commit to its caller.
    EXPECT_EQ(CuentaDesdeOtraConexion("SELECT COUNT(*) FROM COMUN_BANCOS WHERE CODBANCO = '0077'"), 0);
    dm->transacion.CommitRetaining();
    EXPECT_EQ(CuentaDesdeOtraConexion("SELECT COUNT(*) FROM COMUN_BANCOS WHERE CODBANCO = '0077'"), 1);
}

TEST_F(BancosBD, CerrarElDialogoSinAceptarNoGrabaNada)
{
    const int antes = entorno.Entero("SELECT COUNT(*) FROM COMUN_BANCOS");
    TfrmBancos bancos;
    ASSERT_TRUE(bancos.Abre("0049", ""));
    // By Cerrar, and by the window's own close, with unchecked data typed in.
    for (const bool porBoton : {true, false}) {
        // The flag is captured by value, so the handler keeps its own copy for the time when the
        // window opens.
        AlAbrirseModal([porBoton](QWidget *ventana) {
            auto *frm = Como<TfrmAltaBancos>(ventana);
            if (!frm)
                return;
            QTest::keyClicks(frm->edCodigo, "0088");
            QTest::keyClicks(Caja(frm, "DESBANCO"), "SIN BIC");
            // click() returns nothing and close() returns a bool. The cast to void gives both
            // branches of the conditional the same type.
            porBoton ? frm->bCerrar->click() : (void)frm->close();
        });
        bancos.AltaBanco();
        // Back in browse state, the inserted row has been cancelled. If it stayed in insert state,
        // the next pass would start over a half-made row.
        EXPECT_EQ(bancos.qryBancos->State(), db::DatasetState::Browse);
        EXPECT_FALSE(bancos.qryBancos->UpdatesPending());
        EXPECT_EQ(entorno.Entero("SELECT COUNT(*) FROM COMUN_BANCOS"), antes) << porBoton;
    }
    // A change given up leaves the bank as it was.
    AlAbrirseModal([](QWidget *ventana) {
        auto *frm = Como<TfrmAltaBancos>(ventana);
        if (!frm)
            return;
        QTest::keyClicks(Caja(frm, "DESBANCO"), " CAMBIADO");
        frm->close();
    });
    bancos.ModificaBanco();
    // The row is looked up by its original name, so a change that had been saved would make the
    // count 0.
    EXPECT_EQ(entorno.Entero("SELECT COUNT(*) FROM COMUN_BANCOS WHERE DESBANCO = 'BANCO SANTANDER, S.A.'"), 1);
}

TEST_F(BancosBD, ModificarUnBancoConservaSuCodigo)
{
    // The BIC is removed before the browser opens, so that the list already loads the bank without
    // one.
    entorno.Ejecuta("UPDATE COMUN_BANCOS SET SWIFT = NULL WHERE CODBANCO = '0049'");
    TfrmBancos bancos;
    ASSERT_TRUE(bancos.Abre("0049", ""));
    AlAbrirseModal([](QWidget *ventana) {
        auto *frm = Como<TfrmAltaBancos>(ventana);
        if (!frm)
            return;
        // The code is the key that the branches refer to, so it is shown but cannot be edited
        // while a bank is being changed.
        EXPECT_FALSE(frm->edCodigo->isEnabled());
        EXPECT_EQ(frm->edCodigo->text(), "0049");
        {
            // A bank kept without a BIC must get one before it can be saved.
            GuionMensajes guion({});
            frm->bAceptar->click();
            ASSERT_EQ(guion.Mostrados().size(), 1u);
            EXPECT_EQ(guion.Mostrados()[0].texto, "Debe indicar el código BIC-SWIFT del banco");
        }
        // The refusal left the dialog open, so the missing BIC is typed into the same window and
        // accepted at the second attempt.
        QTest::keyClicks(Caja(frm, "SWIFT"), "BSCHESMMXXX");
        frm->bAceptar->click();
        CierraSiSigue(frm);
    });
    bancos.ModificaBanco();
    EXPECT_EQ(entorno.Entero("SELECT COUNT(*) FROM COMUN_BANCOS WHERE CODBANCO = '0049' AND SWIFT = 'BSCHESMMXXX' "
                             "AND SUFIJO = '000'"),
              1);
    // The two branches of 0049, 0001 and 1500, must still hang from it after the bank's row has
    // been rewritten.
    EXPECT_EQ(entorno.Entero("SELECT COUNT(*) FROM COMUN_SUCURSALES WHERE CODBANCO = '0049'"), 2);
}

TEST_F(BancosBD, LasSucursalesSeDanDeAltaEnElBancoActual)
{
    TfrmBancos bancos;
    // The current row of the bank list decides where a new branch goes: the handler below types no
    // bank, and the saved row carries 0182.
    ASSERT_TRUE(bancos.Abre("0182", ""));
    const struct { QString codigo; QString mensaje; } casos[] = {
        {"1", "El código de la sucursal ya existe"},    // completed to 0001, which 0182 has
        {"7", ""},
    };
    for (const auto &c : casos) {
        // Declared outside the handler because the dialog and its message script are gone by the
        // time the result is compared.
        std::vector<MensajeMostrado> mostrados;
        // Capturing by reference works here because the click that opens the dialog returns only
        // after it has closed, while c and mostrados still exist.
        AlAbrirseModal([&](QWidget *ventana) {
            auto *frm = Como<TfrmSucursal>(ventana);
            if (!frm)
                return;
            EXPECT_EQ(frm->windowTitle(), "Alta y Modificación de Sucursales");
            QTest::keyClicks(frm->edCodigo, c.codigo);
            QTest::keyClicks(Caja(frm, "DESSUCUR"), "siguenza");
            QTest::keyClicks(Caja(frm, "CODPOSTAL"), "19250");
            GuionMensajes guion({});
            frm->bAceptar->click();
            mostrados = guion.Mostrados();
            // The repeated code leaves the dialog open, and it has to be closed for the click on
            // btnAltaSucursal to return. The accepted one is already hidden.
            if (frm->isVisible())
                frm->bCerrar->click();
        });
        bancos.btnAltaSucursal->click();
        EXPECT_EQ(mostrados.empty() ? QString() : mostrados[0].texto, c.mensaje) << c.codigo.toStdString();
    }
    EXPECT_EQ(entorno.Entero("SELECT COUNT(*) FROM COMUN_SUCURSALES WHERE CODBANCO = '0182' AND CODSUCUR = '0007' "
                             "AND DESSUCUR = 'SIGUENZA' AND CODPOSTAL = '19250'"),
              1);
    // 0182 starts with two branches, so a total of 3 shows that the refused 0001 added nothing and
    // 0007 was added once.
    EXPECT_EQ(entorno.Entero("SELECT COUNT(*) FROM COMUN_SUCURSALES WHERE CODBANCO = '0182'"), 3);
    EXPECT_EQ(CuentaDesdeOtraConexion("SELECT COUNT(*) FROM COMUN_SUCURSALES WHERE CODSUCUR = '0007'"), 0);

    // The branch's own code cannot be changed; its description can.
    ASSERT_TRUE(bancos.qrySucursales->Locate("CODSUCUR", "0007"));
    AlAbrirseModal([](QWidget *ventana) {
        auto *frm = Como<TfrmSucursal>(ventana);
        if (!frm)
            return;
        EXPECT_FALSE(frm->edCodigo->isEnabled());
        Caja(frm, "DESSUCUR")->clear();
        QTest::keyClicks(Caja(frm, "DESSUCUR"), "SIGUENZA CENTRO");
        frm->bAceptar->click();
        CierraSiSigue(frm);
    });
    bancos.ModificaSucursal();
    EXPECT_EQ(entorno.Entero("SELECT COUNT(*) FROM COMUN_SUCURSALES WHERE CODBANCO = '0182' AND CODSUCUR = '0007' "
                             "AND DESSUCUR = 'SIGUENZA CENTRO'"),
              1);
}

TEST_F(BancosBD, UnaAltaRechazadaVuelveAlDialogoYSinAceptarNoQuedaPendiente)
{
    // Another workstation adds the same bank in between: the dialog's own check does not see it yet,
    // the database refuses the write, and the dialog comes back with what was typed.
    db::Database otra;
    otra.SetDatabaseName(RutaDatos(RutaBaseDatos));
    db::Transaction suya;
    suya.AddDatabase(otra);
    otra.Open();
    // The insert stays uncommitted until the end of the test. Committed now, the row could be
    // found by the dialog's own lookup, and the write that the database has to refuse would never
    // be tried.
    otra.ExecuteImmediate(suya, "INSERT INTO COMUN_BANCOS (CODBANCO, DESBANCO, SUFIJO, SWIFT) "
                                "VALUES ('0999', 'DEL OTRO', '000', 'BOTRESMM')");
    TfrmBancos bancos;
    ASSERT_TRUE(bancos.Abre("", ""));
    // Counted before the attempt, so that a row left behind by the refused insert would show as a
    // difference.
    const int filas = bancos.qryBancos->RecordCount();
    QStringList vistos;
    AlAbrirseModal([&](QWidget *ventana) {
        auto *frm = Como<TfrmAltaBancos>(ventana);
        if (!frm)
            return;
        QTest::keyClicks(frm->edCodigo, "0999");
        QTest::keyClicks(Caja(frm, "DESBANCO"), "banco propio");
        QTest::keyClicks(Caja(frm, "SWIFT"), "BPROESMM");
        // The second handler is left before the first dialog is accepted, because the dialog opens
        // again within the same AltaBanco call and the test body gets no turn in between.
        AlAbrirseModal([&](QWidget *otraVentana) {
            auto *segundo = Como<TfrmAltaBancos>(otraVentana);
            if (!segundo)
                return;
            // The typed data has to survive the refusal: the code comes back as 0999 and the name
            // in capitals, as the box had turned it.
            vistos << segundo->edCodigo->text() << Caja(segundo, "DESBANCO")->text();
            segundo->bCerrar->click();    // given up
        });
        frm->bAceptar->click();
    });
    // Covers the whole AltaBanco call, both dialogs included. The single error expected below is
    // the one for the refused write, and giving up the second dialog adds no other.
    GuionMensajes guion({});
    bancos.AltaBanco();
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    EXPECT_EQ(guion.Mostrados()[0].tipo, kError);
    EXPECT_EQ(vistos, (QStringList{"0999", "BANCO PROPIO"}));
    // Giving up has to drop the refused row from the pending updates as well. Left there, it would
    // be sent again the next time the list is applied.
    EXPECT_FALSE(bancos.qryBancos->UpdatesPending());
    EXPECT_EQ(bancos.qryBancos->State(), db::DatasetState::Browse);
    EXPECT_EQ(bancos.qryBancos->RecordCount(), filas);
    // Once the other connection commits, its row becomes visible here, and its name shows that the
    // 0999 stored is the other one and not BANCO PROPIO.
    suya.Commit();
    EXPECT_EQ(entorno.Entero("SELECT COUNT(*) FROM COMUN_BANCOS WHERE CODBANCO = '0999' AND DESBANCO = 'DEL OTRO'"), 1);
}

} // namespace
