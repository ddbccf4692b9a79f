/*
 * Drives the user maintenance form as a user would, typing, saving and closing, and then reads the
 * USUARIOS table to see what was stored. Each test gets a new database environment and a form on
 * it; those that need existing users delete the form, insert the rows and build another that loads
 * them. Saved passwords are checked by their stored form and by a login attempt.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "core/arranque/acceso.h"
#include "core/base/moduloDatos.h"
#include "core/arranque/uUsuarios.h"
#include "core/comun/umensajes.h"
#include "support/entorno_prueba.h"
#include "ui/dbcontrols.h"
#include "ui/dbgrid.h"

namespace {

// Reads the password column directly, past the form, which never displays it. An unknown user
// gives an empty string.
QString Almacenada(const QString &usuario)
{
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL("SELECT CONTRASENA FROM USUARIOS WHERE USUARIO = :U");
    q.ParamByName("U") = usuario;
    q.Open();
    return q.IsEmpty() ? QString() : q.FieldByName("CONTRASENA").AsString();
}

} // namespace

// Members are built in declaration order, so the message script and the database exist before the
// form in the constructor opens.
class UsuariosTest : public ::testing::Test
{
protected:
    UsuariosTest() : frm(new TfrmUsuarios) {}
    ~UsuariosTest() override
    {
        // The form goes first, while the database still exists, and messages from its destruction
        // are still counted. A QPointer turns null when its object is deleted, so a test may
        // already have deleted the form.
        delete frm.data();
        for (const auto &m : imprevistos.Mostrados())
            ADD_FAILURE() << m.texto.toStdString();
    }
    // Answers any message no step expects, so that none can wait for a user.
    GuionMensajes imprevistos{{}};
    EntornoPrueba entorno;
    QPointer<TfrmUsuarios> frm;
};

// Saves a new user, then tries to add the same name again.
TEST_F(UsuariosTest, AltaConContrasenaCifradaYSinDuplicados)
{
    EXPECT_EQ(frm->windowTitle(), "Alta y mantenimiento de usuarios");
    EXPECT_EQ(frm->edContrasena->maxLength(), 20);
    EXPECT_EQ(frm->edContrasena->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(frm->edContrasena->text().isEmpty());

    frm->bInsertClick();
    EXPECT_FALSE(frm->cxGrid1->isEnabled()) << "the grid waits while a row is edited";
    QTest::keyClicks(frm->edUsuario, "ana");
    // Typing turns letters to capitals and each blank deletes the character before it: CLAVE loses
    // its E, CLAV plus DE gives CLAVDE, the next blank leaves CLAVD, and VEINTE completes it.
    QTest::keyClicks(frm->edContrasena, "clave de veinte");    // blanks erase: "CLAVDVEINTE"
    QTest::keyClicks(frm->edConfirmacion, "CLAVDVEINTE");
    EXPECT_EQ(frm->edContrasena->text(), "CLAVDVEINTE");
    {
        GuionMensajes guion({kSi});    // "¿Está seguro de grabar los cambios?"
        EXPECT_TRUE(frm->bPostClick());
    }
    EXPECT_TRUE(frm->cxGrid1->isEnabled());
    EXPECT_TRUE(frm->edContrasena->text().isEmpty()) << "no password stays on screen after the save";
    // The name was typed as "ana" but is stored in capitals.
    const QString guardada = Almacenada("ANA");
    EXPECT_TRUE(EsContrasenaCifrada(guardada)) << guardada.toStdString();
    EXPECT_TRUE(ContrasenaCorrecta("CLAVDVEINTE", guardada));

    frm->bInsertClick();
    QTest::keyClicks(frm->edUsuario, "ANA");
    // setText skips the key handling, so the text is given in its final form.
    frm->edContrasena->setText("OTRA");
    frm->edConfirmacion->setText("OTRA");
    GuionMensajes guion({kSi});
    EXPECT_FALSE(frm->bPostClick());
    // The error is the only message: the duplicate is found before the question about saving is
    // asked, and the scripted Yes stays unused.
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    EXPECT_EQ(guion.Mostrados()[0].texto, "Es usuario ya existe");
    EXPECT_EQ(guion.Mostrados()[0].tipo, kError);
    EXPECT_EQ(entorno.Entero("SELECT COUNT(*) FROM USUARIOS"), 1) << "nothing written";
    EXPECT_EQ(Almacenada("ANA"), guardada);
}

// Renames LUIS to the existing ADMIN, which the save refuses, then to a free name.
TEST_F(UsuariosTest, RenombrarAUnUsuarioQueExisteSeExplicaYNoSePierde)
{
    // The rows go in while no form is open, so the new one loads them from the start.
    delete frm.data();
    entorno.Ejecuta("INSERT INTO USUARIOS (USUARIO, CONTRASENA) VALUES ('ADMIN', '" + CifraContrasena("A") + "')");
    entorno.Ejecuta("INSERT INTO USUARIOS (USUARIO, CONTRASENA) VALUES ('LUIS', '" + CifraContrasena("L") + "')");
    frm = new TfrmUsuarios;
    frm->show();
    ASSERT_TRUE(frm->qryDatos->Locate("USUARIO", "LUIS"));
    frm->edUsuario->clear();
    QTest::keyClicks(frm->edUsuario, "ADMIN");
    frm->edContrasena->setText("NUEVA");
    frm->edConfirmacion->setText("NUEVA");
    {
        GuionMensajes guion({kSi});
        EXPECT_FALSE(frm->bPostClick());
        // Here the question comes first and the duplicate shows up after the Yes, so the error is
        // the second message.
        ASSERT_EQ(guion.Mostrados().size(), 2u);
        EXPECT_EQ(guion.Mostrados()[1].texto, QStringLiteral("Ya existe un registro con esos datos"));
    }
    // Still being edited, as typed, the passwords included; closing asks before anything is lost.
    EXPECT_EQ(frm->qryDatos->State(), db::DatasetState::Edit);
    EXPECT_EQ(frm->edUsuario->text(), "ADMIN");
    EXPECT_EQ(frm->edContrasena->text(), "NUEVA");
    {
        // Closing with an edit pending asks first, and No keeps the form open with its data.
        GuionMensajes guion({kNo});
        frm->close();
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_TRUE(frm->isVisible());
    }
    // A name of its own, and the same save goes through.
    frm->edUsuario->clear();
    QTest::keyClicks(frm->edUsuario, "LUISA");
    GuionMensajes guion({kSi});
    EXPECT_TRUE(frm->bPostClick());
    // Still two rows, so the save renamed the user instead of adding one.
    EXPECT_EQ(entorno.Entero("SELECT COUNT(*) FROM USUARIOS"), 2);
    EXPECT_EQ(CompruebaAcceso("LUISA", "NUEVA"), TResultadoAcceso::Aceptado);
}

// A password stored as plain text is replaced by an encrypted one when the user is saved with a
// new password.
TEST_F(UsuariosTest, GuardarDeNuevoCifraLaContrasenaPlana)
{
    delete frm.data();
    entorno.Ejecuta("INSERT INTO USUARIOS (USUARIO, CONTRASENA) VALUES ('LUIS', 'PLANA')");
    frm = new TfrmUsuarios;
    EXPECT_TRUE(frm->edContrasena->text().isEmpty()) << "a stored password is never shown";
    EXPECT_EQ(frm->edUsuario->text(), "LUIS");
    {
        // Typing only a password starts the edit.
        QTest::keyClicks(frm->edContrasena, "NUEVA");
        frm->edConfirmacion->setText("NUEVO");
        GuionMensajes guion({kSi});
        EXPECT_FALSE(frm->bPostClick());
        // Only the mismatch message appears, so the comparison comes before the save question and
        // nothing is written.
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, "La contraseña y la confirmación de contraseña deben ser iguales");
        EXPECT_EQ(Almacenada("LUIS"), "PLANA");
    }
    // The edit stays open after the refusal, so correcting the confirmation is enough to save.
    frm->edConfirmacion->setText("NUEVA");
    GuionMensajes guion({kSi});
    EXPECT_TRUE(frm->bPostClick());
    const QString guardada = Almacenada("LUIS");
    EXPECT_TRUE(EsContrasenaCifrada(guardada));
    EXPECT_FALSE(guardada.contains("PLANA"));
    // Checks the outcome at the login as well: the new password is accepted and the old one no
    // longer is.
    EXPECT_EQ(CompruebaAcceso("LUIS", "NUEVA"), TResultadoAcceso::Aceptado);
    EXPECT_EQ(CompruebaAcceso("LUIS", "PLANA"), TResultadoAcceso::Rechazado);
}
