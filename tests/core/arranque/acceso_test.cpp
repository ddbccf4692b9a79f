#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/arranque/acceso.h"
#include "core/base/defines.h"
#include "core/base/moduloDatos.h"
#include "core/arranque/uEntrada.h"
#include "core/comun/umensajes.h"
#include "support/entorno_prueba.h"

namespace {

QString Almacenada(EntornoPrueba &, const QString &usuario)
{
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL("SELECT CONTRASENA FROM USUARIOS WHERE USUARIO = :U");
    q.ParamByName("U") = usuario;
    q.Open();
    return q.IsEmpty() ? QString() : q.FieldByName("CONTRASENA").AsString();
}

std::vector<QString> Textos(const GuionMensajes &guion)
{
    std::vector<QString> textos;
    for (const auto &m : guion.Mostrados())
        textos.push_back(m.texto);
    return textos;
}

} // namespace

TEST(CifraContrasena, YescryptConSalPropiaYComprobable)
{
    const QString a = CifraContrasena("SECRETO");
    const QString b = CifraContrasena("SECRETO");
    EXPECT_TRUE(a.startsWith("$y$")) << a.toStdString();
    EXPECT_NE(a, b) << "every hash carries a fresh salt";
    EXPECT_FALSE(a.contains("SECRETO"));
    EXPECT_LE(a.size(), 255) << "CONTRASENA is VARCHAR(255)";
    EXPECT_TRUE(EsContrasenaCifrada(a));

    const struct { const char *tecleada; bool correcta; } casos[] = {
        {"SECRETO", true},
        {"SECRET", false},
        {"SECRETOX", false},
        {"secreto", false},
        {"", false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ContrasenaCorrecta(c.tecleada, a), c.correcta) << c.tecleada;
}

TEST(ContrasenaCorrecta, FormaPlanaDeInstalacionesAnteriores)
{
    const struct { const char *tecleada; const char *almacenada; bool correcta; const char *porque; } casos[] = {
        {"CLAVE", "CLAVE", true, "plain text of an earlier installation"},
        {"CLAVE", "CLAVE          ", true, "padded by an old CHAR column"},
        {"CLAV", "CLAVE", false, "a prefix is not the password"},
        {"CLAVEX", "CLAVE", false, "nor is a longer text"},
        {"", "", false, "an empty stored text never matches"},
        {"$Y$ABC", "$Y$ABC", true, "a plain password that looks like a method id (upper case) stays plain"},
        {"$y$j9T$corto", "$y$j9T$corto", true, "too short for a hash: read as the plain text it must be"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ContrasenaCorrecta(c.tecleada, c.almacenada), c.correcta) << c.porque;
}

TEST(EsContrasenaCifrada, SoloLaFormaCrypt)
{
    const struct { const char *almacenada; bool cifrada; } casos[] = {
        {"$y$j9T$F5Jx5fExrKuPp53xLKQ..1$X3DX6M94c7o7TtdNSsiwHA7yhNybrlbMf3PWNA/Fe/8", true},
        {"$6$rounds=5000$usesomesillystri$D4IrlXatmP7rx3P3InaxBeoomnAihCKRVQP22JZ6EY47Wc6BkroIuUUBOov1i.S5KPgErtP/EN5mcO.ChWQW21", true},
        {"CLAVE", false},
        {"$Y$ABCDEFGHIJKLMNOPQRSTUVWXYZ", false},
        {"$y$corto", false},
        {"", false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(EsContrasenaCifrada(c.almacenada), c.cifrada) << c.almacenada;
}

TEST(IgualesTiempoConstante, ComparaBytesYLongitudes)
{
    const struct { QByteArray a, b; bool iguales; } casos[] = {
        {"abc", "abc", true}, {"abc", "abd", false}, {"abc", "ab", false},
        {"", "", true},       {"", "a", false},      {QByteArray("a\0b", 3), QByteArray("a\0c", 3), false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(IgualesTiempoConstante(c.a, c.b), c.iguales) << c.a.toStdString() << " / " << c.b.toStdString();
}

TEST(CompruebaUsuario, OrdenDeLasComprobaciones)
{
    const auto existe = [](const QString &u) { return u == "ANA"; };
    const struct { TDatosUsuario datos; std::optional<QString> campo; const char *texto; } casos[] = {
        {{true, " ANA ", "X", "Y"}, QString("USUARIO"), "Es usuario ya existe"},
        {{false, "ANA", "X", "X"}, std::nullopt, ""},    // editing Ana herself is no duplicate
        {{true, "  ", "X", "X"}, QString("USUARIO"), "Debe indicar el usuario"},
        {{true, "LUIS", "X", "Y"}, QString("CONTRASENA"), "La contraseña y la confirmación de contraseña deben ser iguales"},
        {{true, "LUIS", " X ", "X"}, std::nullopt, ""},
        {{true, "LUIS", "", ""}, QString("CONTRASENA"), "Debe indicar la contraseña"},
        {{true, "LUIS", "", "X"}, QString("CONTRASENA"), "La contraseña y la confirmación de contraseña deben ser iguales"},
    };
    for (const auto &c : casos) {
        const auto r = CompruebaUsuario(c.datos, existe);
        ASSERT_EQ(r.has_value(), c.campo.has_value()) << c.datos.usuario.toStdString() << " " << c.texto;
        if (r) {
            EXPECT_EQ(r->campo, *c.campo);
            EXPECT_EQ(r->texto, QString::fromUtf8(c.texto));
        }
    }
}

class AccesoTest : public ::testing::Test
{
protected:
    void SetUp() override { usuarioAnterior = UsuarioActual; }
    void TearDown() override { UsuarioActual = usuarioAnterior; }
    EntornoPrueba entorno;
    QString usuarioAnterior;
};

TEST_F(AccesoTest, SinUsuariosNoHayEntradaYElUsuarioEsTodos)
{
    ASSERT_EQ(CuentaUsuarios(), 0);
    GuionMensajes guion({});
    EXPECT_TRUE(PideAcceso());
    EXPECT_EQ(UsuarioActual, "TODOS");
    EXPECT_TRUE(guion.Mostrados().empty());
}

TEST_F(AccesoTest, ContrasenaPlanaEntraUnaVezYQuedaCifrada)
{
    entorno.Ejecuta("INSERT INTO USUARIOS (USUARIO, CONTRASENA) VALUES ('ANA', 'VIEJA')");
    EXPECT_EQ(CompruebaAcceso("ANA", "OTRA"), TResultadoAcceso::Rechazado);
    EXPECT_EQ(Almacenada(entorno, "ANA"), "VIEJA") << "a refused login changes nothing";

    EXPECT_EQ(CompruebaAcceso("  ANA ", "VIEJA"), TResultadoAcceso::Aceptado);
    const QString cifrada = Almacenada(entorno, "ANA");
    EXPECT_TRUE(EsContrasenaCifrada(cifrada)) << cifrada.toStdString();
    EXPECT_FALSE(cifrada.contains("VIEJA"));
    EXPECT_EQ(CompruebaAcceso("ANA", "VIEJA"), TResultadoAcceso::Aceptado) << "the same password against its hash";
    EXPECT_EQ(CompruebaAcceso("ANA", "VIEJ"), TResultadoAcceso::Rechazado);
    EXPECT_EQ(CompruebaAcceso("NADIE", "VIEJA"), TResultadoAcceso::Rechazado);
}

TEST_F(AccesoTest, LaContrasenaSeRecortaAlEntrarComoAlGrabarla)
{
    // The users window stores the hash of the trimmed password: the same text with a blank at an end
    // (pasted, as a blank cannot be typed) logs in.
    entorno.Ejecuta("INSERT INTO USUARIOS (USUARIO, CONTRASENA) VALUES ('ANA', '" + CifraContrasena("CLAVE") + "')");
    for (const char *tecleada : {"CLAVE", "CLAVE ", " CLAVE"})
        EXPECT_EQ(CompruebaAcceso("ANA", tecleada), TResultadoAcceso::Aceptado) << tecleada;
    EXPECT_EQ(CompruebaAcceso("ANA", "CLAV E"), TResultadoAcceso::Rechazado);
}

TEST_F(AccesoTest, LaEntradaAdmiteContrasenasDeVeinteCaracteres)
{
    const QString veinte = "ABCDEFGHIJKLMNOPQRST";
    entorno.Ejecuta("INSERT INTO USUARIOS (USUARIO, CONTRASENA) VALUES ('ANA', '" + CifraContrasena(veinte) + "')");
    TfrmEntrada frm;
    EXPECT_EQ(frm.edContrasena->maxLength(), 20);
    QTest::keyClicks(frm.edContrasena, veinte.toLower() + "XYZ");
    EXPECT_EQ(frm.edContrasena->text(), veinte) << "capitals, cut at the users window's length";
    frm.edUsuario->setText("ANA");
    GuionMensajes guion({});
    frm.bEntrarClick();
    EXPECT_EQ(frm.result(), QDialog::Accepted);
    EXPECT_TRUE(guion.Mostrados().empty());
}

TEST_F(AccesoTest, VentanaDeEntradaRechazaYAvisa)
{
    entorno.Ejecuta("INSERT INTO USUARIOS (USUARIO, CONTRASENA) VALUES ('ANA', '" + CifraContrasena("CLAVE") + "')");
    TfrmEntrada frm;
    EXPECT_TRUE(frm.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(frm.bEntrar->text(), "&Entrar");
    EXPECT_EQ(frm.bSalir->text(), "&Salir");
    EXPECT_EQ(frm.edContrasena->echoMode(), QLineEdit::Password);

    // A typed blank erases like Backspace, so no blank ever gets inside a name.
    QTest::keyClicks(frm.edUsuario, "anx");
    QTest::keyClick(frm.edUsuario, Qt::Key_Space);
    QTest::keyClicks(frm.edUsuario, "a");
    EXPECT_EQ(frm.edUsuario->text(), "ANA");

    {
        GuionMensajes guion({});
        frm.bEntrarClick();
        EXPECT_EQ(Textos(guion), std::vector<QString>{"Debe indicar el usuario y la contraseña de acceso"});
        EXPECT_EQ(guion.Mostrados()[0].tipo, kAtencion);
        EXPECT_EQ(frm.edUsuario->text(), "ANA") << "the boxes stay as typed";
    }
    {
        frm.edContrasena->setText("MALA");
        GuionMensajes guion({});
        frm.bEntrarClick();
        EXPECT_EQ(Textos(guion), std::vector<QString>{"Contraseña incorrecta"});
        EXPECT_TRUE(frm.edUsuario->text().isEmpty());
        EXPECT_TRUE(frm.edContrasena->text().isEmpty());
        EXPECT_NE(frm.result(), QDialog::Accepted);
    }
    {
        frm.edUsuario->setText("ANA");
        frm.edContrasena->setText("CLAVE");
        GuionMensajes guion({});
        QTest::keyClick(frm.edContrasena, Qt::Key_Return);    // Enter in the password box presses "&Entrar"
        EXPECT_TRUE(guion.Mostrados().empty());
        EXPECT_EQ(frm.result(), QDialog::Accepted);
    }
}
