#include <gtest/gtest.h>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include "core/base/defines.h"
#include "support/ficheros_prueba.h"
#include "sys/instancelock.h"

namespace {


// An installation root in a temporary folder: <raiz>/quorvante/quorvante/ with the executable in it.
class DefinesInstalacion : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        raiz = tmp.path();
        programa = raiz + "/quorvante/quorvante";
        ASSERT_TRUE(QDir().mkpath(programa));
        ejecutable = programa + "/quorvante";
        ficheroRaiz = raiz + "/quorvaV.sys";
        ficheroPrograma = programa + "/quorvaV.sys";
    }

    QTemporaryDir tmp;
    QString raiz, programa, ejecutable, ficheroRaiz, ficheroPrograma;
};

std::string TextoFalloDefines(const std::optional<QString> &error)
{
    return error ? error->toStdString() : std::string("(sin error)");
}

} // namespace

TEST(FormaRedCarpetaDatosWindows, CarpetaLocalOCompartidaDelServidor)
{
    const struct { const char *ubicacion; const char *esperado; const char *porque; } casos[] = {
        {R"(LOCALHOST:C:\QUORVANTE\QUORVANTE)", R"(C:\QUORVANTE\QUORVANTE)", "local: LOCALHOST: removed"},
        {R"(D:\datos)", R"(D:\datos)", "a plain drive path, not upper-cased"},
        {R"(servidor:D:\quorvante\quorvante)", R"(\\SERVIDOR\QUORVANTE\QUORVANTE)", "server form"},
        {R"(\\servidor\E:\datos)", R"(\\SERVIDOR\DATOS)", "already starting with \\\\"},
        {R"(srv:/datos)", R"(\\SRV:/DATOS)", "no drive letter"},
        {R"(localhost:c:\x)", R"(\\LOCALHOST:C:\X)", "case-sensitive LOCALHOST; C replaced before the first upper-casing"},
        {R"(localhost:d:\x)", R"(\\LOCALHOST\X)", "upper-cased after C, so the D replacement matches"},
        {R"(\\LOCALHOST\C:\datos)", R"(C:\datos)", "the UNC form of this machine"},
        {R"(servidor:A:\x)", R"(\\SERVIDOR:A:\X)", "drive letters A and B are not handled"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(FormaRedCarpetaDatosWindows(QString::fromUtf8(c.ubicacion)), QString::fromUtf8(c.esperado)) << c.porque;
}

TEST(FormaRedCarpetaDatos, FormaLinuxDaLaRutaYLaWindowsSuCarpeta)
{
    const struct { const char *ubicacion; const char *esperado; const char *porque; } casos[] = {
        // Windows forms give the same folders as FormaRedCarpetaDatosWindows.
        {R"(LOCALHOST:C:\QUORVANTE\QUORVANTE)", R"(C:\QUORVANTE\QUORVANTE)", "a LOCALHOST drive path"},
        {R"(D:\datos)", R"(D:\datos)", "a plain drive path"},
        {R"(servidor:D:\quorvante\quorvante)", R"(\\SERVIDOR\QUORVANTE\QUORVANTE)", "a server's drive path"},
        {R"(\\servidor\E:\datos)", R"(\\SERVIDOR\DATOS)", "a server's share"},
        {R"(localhost:c:\x)", R"(\\LOCALHOST:C:\X)", "a lower-case localhost is a server's name"},
        // Linux forms give their path.
        {"srv:/datos", "/datos", "host:/path"},
        {"/srv/quorvante", "/srv/quorvante", "embedded: a plain path"},
        {"servidor:/srv/quorvante", "/srv/quorvante", "a server"},
        {"LOCALHOST:/opt/q/quorvante/quorvante", "/opt/q/quorvante/quorvante", "the first run's default"},
        {"localhost:/opt/q", "/opt/q", "any case of the host"},
        {"servidor/3051:/srv/q", "/srv/q", "a server on another port"},
        {"D:/datos", R"(\\D:/DATOS)", "a one-letter host is a drive letter: read in Windows form"},
        {"servidor:datos", R"(\\SERVIDOR:DATOS)", "no absolute path: read in Windows form"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(FormaRedCarpetaDatos(QString::fromUtf8(c.ubicacion)), QString::fromUtf8(c.esperado)) << c.porque;
}

TEST_F(DefinesInstalacion, PrimeraEjecucionEscribeLaUbicacionPorDefectoSinFinDeLinea)
{
    UsuarioActual = "ANA";
    AplicacionIniciada = 1;
    FincaActual = "0001";
    SistemaInformatico.nif = "B00000000";

    ASSERT_FALSE(InicializaDefines(ejecutable)) << TextoFalloDefines(InicializaDefines(ejecutable));

    EXPECT_EQ(UnidadPrograma, raiz + "/");
    EXPECT_EQ(RutaPrograma, programa);
    EXPECT_EQ(RutaProgramaBase, programa);
    EXPECT_EQ(RutaBaseDatos, "LOCALHOST:" + programa);
    EXPECT_EQ(Contenido(ficheroPrograma), ("LOCALHOST:" + programa).toUtf8());
    EXPECT_FALSE(QFile::exists(ficheroRaiz));
    EXPECT_EQ(RutaDocumentos, programa);
    EXPECT_EQ(RutaDocumentosRed, programa);
    EXPECT_TRUE(EsWindows8);
    EXPECT_EQ(AplicacionIniciada, 0);
    EXPECT_TRUE(UsuarioActual.isEmpty());
    EXPECT_TRUE(IdiomaCatalan.isEmpty());
    EXPECT_TRUE(FincaActual.isEmpty());
    EXPECT_TRUE(CodigoInstalacion.isEmpty());
    EXPECT_TRUE(SistemaInformatico.nif.isEmpty());
}

TEST_F(DefinesInstalacion, RutaRelativaYConPuntosDelEjecutable)
{
    const QString antes = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(programa));
    const auto error = InicializaDefines("./../quorvante/./quorvante");
    QDir::setCurrent(antes);
    ASSERT_FALSE(error) << TextoFalloDefines(error);
    EXPECT_EQ(UnidadPrograma, raiz + "/");
    EXPECT_EQ(RutaBaseDatos, "LOCALHOST:" + programa);
}

TEST_F(DefinesInstalacion, LaCopiaDeLaRaizSiembraLaDelPrograma)
{
    const QByteArray semilla = "servidor:/srv/datos\r\nsegunda línea";
    Escribe(ficheroRaiz, semilla);

    ASSERT_FALSE(InicializaDefines(ejecutable));

    EXPECT_EQ(Contenido(ficheroPrograma), semilla);
    EXPECT_EQ(Contenido(ficheroRaiz), semilla);
    EXPECT_EQ(RutaBaseDatos, "servidor:/srv/datos");
    EXPECT_EQ(RutaDocumentos, "/srv/datos");
    EXPECT_EQ(RutaDocumentosRed, "/srv/datos");
}

TEST_F(DefinesInstalacion, LaCopiaDeLaRaizNuncaSobrescribeLaDelPrograma)
{
    Escribe(ficheroRaiz, "raiz:/srv/raiz");
    Escribe(ficheroPrograma, "programa:/srv/programa");

    ASSERT_FALSE(InicializaDefines(ejecutable));

    EXPECT_EQ(RutaBaseDatos, "programa:/srv/programa");
    EXPECT_EQ(Contenido(ficheroPrograma), QByteArray("programa:/srv/programa"));
    EXPECT_EQ(Contenido(ficheroRaiz), QByteArray("raiz:/srv/raiz"));
}

TEST_F(DefinesInstalacion, SoloSeLeeLaPrimeraLinea)
{
    const struct { QByteArray contenido; const char *esperado; const char *porque; } casos[] = {
        {"/srv/q", "/srv/q", "as the program writes it"},
        {"/srv/q\n/otra", "/srv/q", "LF"},
        {"/srv/q\r\n/otra", "/srv/q", "CRLF, a file edited on Windows"},
        {"/srv/q\r/otra", "/srv/q", "CR alone"},
        {"\xEF\xBB\xBF/srv/q\n", "/srv/q", "a byte-order mark from an editor"},
        {"/srv/año ", "/srv/año ", "UTF-8, blanks kept"},
    };
    for (const auto &c : casos) {
        Escribe(ficheroPrograma, c.contenido);
        ASSERT_FALSE(InicializaDefines(ejecutable)) << c.porque;
        EXPECT_EQ(RutaBaseDatos, QString::fromUtf8(c.esperado)) << c.porque;
        EXPECT_EQ(Contenido(ficheroPrograma), c.contenido) << c.porque << ": never rewritten";
    }
}

TEST_F(DefinesInstalacion, FicheroSinUbicacionDaElErrorYNoSeReescribe)
{
    const struct { QByteArray contenido; const char *dice; const char *porque; } casos[] = {
        {"", "está vacío", "an empty file"},
        {" \t\r\n", "está vacío", "blanks only"},
        {"\n/srv/q", "tiene vacía su primera línea", "only the first line holds the location"},
    };
    for (const auto &c : casos) {
        Escribe(ficheroPrograma, c.contenido);
        const auto error = InicializaDefines(ejecutable);
        ASSERT_TRUE(error) << c.porque;
        EXPECT_TRUE(error->startsWith("El fichero de ubicación de la base de datos «" + ficheroPrograma + "» " +
                                      c.dice))
            << TextoFalloDefines(error);
        EXPECT_EQ(Contenido(ficheroPrograma), c.contenido) << c.porque;
    }
    // Seeded from an empty root copy: the copy in use is the one named.
    QFile::remove(ficheroPrograma);
    Escribe(ficheroRaiz, "");
    const auto error = InicializaDefines(ejecutable);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains(ficheroPrograma)) << TextoFalloDefines(error);
}

TEST_F(DefinesInstalacion, SinCarpetaDelProgramaDaElError)
{
    // Run from a build tree, not installed: <raiz>/fuentes/quorvante/quorvante does not exist.
    const QString otro = raiz + "/fuentes/build/app/quorvante";
    ASSERT_TRUE(QDir().mkpath(raiz + "/fuentes/build/app"));
    const auto error = InicializaDefines(otro);
    ASSERT_TRUE(error);
    EXPECT_EQ(UnidadPrograma, raiz + "/fuentes/");
    EXPECT_TRUE(error->startsWith("No se encuentra la carpeta del programa")) << TextoFalloDefines(error);
    EXPECT_TRUE(error->contains(raiz + "/fuentes/quorvante/quorvante")) << TextoFalloDefines(error);
    EXPECT_TRUE(error->contains(otro)) << TextoFalloDefines(error);
    EXPECT_FALSE(QFile::exists(raiz + "/fuentes/build/app/quorvaV.sys"));
    EXPECT_FALSE(QFile::exists(raiz + "/fuentes/quorvaV.sys"));
}

TEST_F(DefinesInstalacion, FicheroDelProgramaIlegibleDaElError)
{
    ASSERT_TRUE(QDir().mkpath(ficheroPrograma));   // a folder where the file should be: refused even to root
    const auto error = InicializaDefines(ejecutable);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->startsWith("No se puede leer el fichero de ubicación")) << TextoFalloDefines(error);
    EXPECT_TRUE(error->contains(ficheroPrograma)) << TextoFalloDefines(error);
}

TEST_F(DefinesInstalacion, FicheroDeLaRaizIlegibleDaElError)
{
    ASSERT_TRUE(QDir().mkpath(ficheroRaiz));
    const auto error = InicializaDefines(ejecutable);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->startsWith("No se puede leer el fichero de ubicación")) << TextoFalloDefines(error);
    EXPECT_TRUE(error->contains(ficheroRaiz)) << TextoFalloDefines(error);
    EXPECT_FALSE(QFile::exists(ficheroPrograma));
}

TEST_F(DefinesInstalacion, FicheroSinPermisoDeLecturaDaElError)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads any file";
    Escribe(ficheroPrograma, "/srv/q");
    ASSERT_TRUE(QFile::setPermissions(ficheroPrograma, QFileDevice::WriteOwner));
    const auto error = InicializaDefines(ejecutable);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains("no tiene permiso de lectura")) << TextoFalloDefines(error);
}

// A link into a folder that does not exist: a write that fails even to root, who may write anywhere.
TEST_F(DefinesInstalacion, FicheroDelProgramaImposibleDeEscribirDaElError)
{
    ASSERT_TRUE(QFile::link(raiz + "/no-existe/quorvaV.sys", ficheroPrograma));
    const auto error = InicializaDefines(ejecutable);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->startsWith("No se puede escribir el fichero de ubicación")) << TextoFalloDefines(error);
    EXPECT_TRUE(error->contains(ficheroPrograma)) << TextoFalloDefines(error);
}

TEST_F(DefinesInstalacion, SemillaImposibleDeEscribirDaElError)
{
    Escribe(ficheroRaiz, "/srv/q");
    ASSERT_TRUE(QFile::link(raiz + "/no-existe/quorvaV.sys", ficheroPrograma));
    const auto error = InicializaDefines(ejecutable);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->startsWith("No se puede copiar el fichero de ubicación")) << TextoFalloDefines(error);
    EXPECT_TRUE(error->contains(ficheroRaiz)) << TextoFalloDefines(error);
}

TEST_F(DefinesInstalacion, CarpetaDelProgramaSinPermisoDeEscrituraDaElError)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes in any folder";
    ASSERT_TRUE(QFile::setPermissions(programa, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const auto error = InicializaDefines(ejecutable);
    QFile::setPermissions(programa, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains("no tiene permiso de escritura en la carpeta")) << TextoFalloDefines(error);
}

TEST_F(DefinesInstalacion, EscribeFicheroUbicacionReemplazaSinFinDeLinea)
{
    Escribe(ficheroPrograma, "LOCALHOST:/vieja\nresto");
    ASSERT_FALSE(EscribeFicheroUbicacion(ficheroPrograma, "servidor:/srv/nueva"));
    EXPECT_EQ(Contenido(ficheroPrograma), QByteArray("servidor:/srv/nueva"));
}

TEST(ProgramaYaArrancado, LaSegundaVezEsVerdadero)
{
    const QString nombre = "quorvante-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    EXPECT_FALSE(ProgramaYaArrancado(nombre));
    EXPECT_TRUE(ProgramaYaArrancado(nombre));
    sys::InstanceLock otro(nombre);
    EXPECT_FALSE(otro.TryLock()) << "held for the rest of the process";
    QFile::remove(sys::InstanceLockFileName(nombre));
}
