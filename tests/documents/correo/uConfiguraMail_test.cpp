// The accounts window: its checks, the key taken again at saving, and the password kept in the
// secret service, never in the table.
#include "tests/documents/correo/prueba_correo.h"

#include <QLineEdit>

#include "core/comun/umensajes.h"
#include "documents/correo/uConfiguraMail.h"

using pruebas::PruebaCorreo;

namespace {

using Cuentas = PruebaCorreo;

// Takes one account through its whole life in the window: inserted, refused for a missing field,
// saved, edited and deleted, checking at each stage what the table and the secret service hold.
TEST_F(Cuentas, UnaCuentaNuevaGuardaSuClaveEnElDepositoYNoEnLaTabla)
{
    TfrmConfiguraMail frm;
    frm.qryDatos->Open();
    frm.bInsertClick();
    // Provisional code given on insert. Saving takes another, so the row is later found by its
    // address and not by this value.
    const int dadoAlEmpezar = frm.qryDatos->FieldByName(QStringLiteral("CODIGO")).AsInteger();
    // SERVIDOR_ENT is left out on purpose, so that the first attempt to save fails on that field.
    const std::pair<const char *, const char *> valores[] = {
        {"NOMBREUSUARIO", "Contabilidad"}, {"MAIL", "conta@x.test"}, {"USUARIO", "conta"}, {"SERVIDOR_SAL", "smtp.x.test"}};
    for (const auto &[columna, valor] : valores)
        frm.qryDatos->FieldByName(QLatin1String(columna)) = QString::fromUtf8(valor);
    frm.edContrasena->setText(QStringLiteral("clave nueva"));
    {
        GuionMensajes guion({});
        EXPECT_FALSE(frm.bPostClick());
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, u"Debe indicar el servidor de correo entrante");
    }
    // The refused save left the record in insertion with its values, so filling the missing field
    // is enough to try again.
    frm.qryDatos->FieldByName(QStringLiteral("SERVIDOR_ENT")) = QStringLiteral("imap.x.test");
    {
        GuionMensajes guion({kSi});
        ASSERT_TRUE(frm.bPostClick());
    }
    const int codigo = db::ReadValue(dm->datos, dm->transacion,
                                     QStringLiteral("SELECT CODIGO FROM CUENTASMAIL WHERE MAIL = 'conta@x.test'")).toInt();
    EXPECT_NE(codigo, dadoAlEmpezar);
    EXPECT_EQ(db::ReadValue(dm->datos, dm->transacion, QStringLiteral("SELECT AUTENTIFICACION FROM CUENTASMAIL WHERE CODIGO = :C"),
                            {{QStringLiteral("C"), codigo}}).toString(),
              u"N");
    EXPECT_TRUE(db::ReadValue(dm->datos, dm->transacion, QStringLiteral("SELECT CONTRASENA FROM CUENTASMAIL WHERE CODIGO = :C"),
                              {{QStringLiteral("C"), codigo}}).isNull());
    // Built with the code read back from the table, since the password was stored for the saved
    // account.
    const TCuentaCorreo nueva{codigo, QStringLiteral("Contabilidad"), QStringLiteral("conta@x.test"), QStringLiteral("conta"),
                              QStringLiteral("smtp.x.test")};
    EXPECT_EQ(LeeContrasenaCorreo(nueva), QStringLiteral("clave nueva"));
    EXPECT_TRUE(frm.edContrasena->text().isEmpty());

    // Edited again without typing it, the stored password is enough; deleting the account forgets it.
    frm.qryDatos->Edit();
    frm.qryDatos->FieldByName(QStringLiteral("NOMBREUSUARIO")) = QStringLiteral("Contabilidad 2");
    {
        GuionMensajes guion({kSi});
        // The password box was emptied by the first save, so this one passes on the stored
        // password alone.
        EXPECT_TRUE(frm.bPostClick());
    }
    {
        GuionMensajes guion({kSi, kSi});
        frm.bDeleteClick();
    }
    EXPECT_FALSE(LeeContrasenaCorreo(nueva).has_value());
    // TearDown forgets only the fixture's own account, so this one is erased here even if the
    // deletion above did not do it.
    BorraContrasenaCorreo(nueva);
}

} // namespace
