#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>

#include "core/arranque/arranque.h"
#include "core/base/defines.h"
#include "core/base/instalacion.h"
#include "core/base/moduloDatos.h"
#include "core/arranque/uMain.h"
#include "core/comun/umensajes.h"
#include "globales_prueba.h"
#include "support/entorno_prueba.h"
#include "support/ficheros_prueba.h"

namespace {

// An installed program folder in a temporary root, with the globals and the installation settings
// given back when the test ends.
class InstalacionArranque : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        programa = tmp.path() + "/quorvante/quorvante";
        ASSERT_TRUE(QDir().mkpath(programa));
        ejecutable = programa + "/quorvante";
    }
    void TearDown() override { Instalacion = instalacionAnterior; }

    QString Fichero(const QString &nombre) const { return programa + "/" + nombre; }
    // A location on this machine whose DATOS holds the named files (empty: existence is what counts).
    QString Datos(const QStringList &ficheros)
    {
        const QString ubicacion = tmp.path() + "/datos";
        QDir().mkpath(ubicacion + "/DATOS");
        for (const QString &f : ficheros)
            Escribe(ubicacion + "/DATOS/" + f, "");
        return ubicacion;
    }

    GlobalesGuardados globales;
    TConfiguracionInstalacion instalacionAnterior = Instalacion;
    QTemporaryDir tmp;
    QString programa, ejecutable;
};

std::string Texto(const std::optional<QString> &fallo) { return fallo ? fallo->toStdString() : "(sin fallo)"; }

} // namespace

TEST_F(InstalacionArranque, UnaUbicacionLocalQueNoExisteNombraLoQueFalta)
{
    const QString datos = Datos({"datvsp33.IB"});
    const struct { QString ubicacion; QString falta; const char *porque; } casos[] = {
        {tmp.path() + "/no-existe", "la carpeta «" + tmp.path() + "/no-existe»", "the folder itself"},
        {programa, "la carpeta «" + programa + "/DATOS»", "a folder without DATOS"},
        {datos, "el fichero «" + datos + "/DATOS/LISTADOSib.IB»", "the report database is missing"},
    };
    for (const auto &c : casos) {
        Escribe(Fichero("quorvaV.sys"), c.ubicacion.toUtf8());
        const auto fallo = PreparaArranque(ejecutable);
        ASSERT_TRUE(fallo) << c.porque;
        EXPECT_EQ(*fallo, "No existe " + c.falta + " de la base de datos que indica el fichero de ubicación «" +
                              Fichero("quorvaV.sys") + "».")
            << c.porque;
    }

    Escribe(datos + "/DATOS/LISTADOSib.IB", "");
    Escribe(Fichero("quorvaV.sys"), datos.toUtf8());
    EXPECT_FALSE(PreparaArranque(ejecutable)) << Texto(PreparaArranque(ejecutable));
    // A server looks its files up itself, and the recovery path deals with one that fails.
    for (const QString &ubicacion : {"LOCALHOST:" + tmp.path() + "/no-existe", QString("servidor:/srv/q")}) {
        Escribe(Fichero("quorvaV.sys"), ubicacion.toUtf8());
        EXPECT_FALSE(PreparaArranque(ejecutable)) << ubicacion.toStdString();
        EXPECT_EQ(RutaBaseDatos, ubicacion);
    }
}

TEST_F(InstalacionArranque, LosFallosDelArranqueSeVenEnLaVentanaYEnLaSalidaDeErrores)
{
    const struct { std::function<void()> prepara; const char *empieza; const char *porque; } casos[] = {
        {[&] { QDir().mkpath(Fichero("quorvaV.sys")); }, "No se puede leer el fichero de ubicación",
         "a folder in place of the location file"},
        {[&] { QDir(programa).removeRecursively(); }, "No se encuentra la carpeta del programa", "no program folder"},
    };
    for (const auto &c : casos) {
        c.prepara();
        const auto fallo = PreparaArranque(ejecutable);
        ASSERT_TRUE(fallo) << c.porque;
        GuionMensajes guion({});
        testing::internal::CaptureStderr();
        EXPECT_NE(AvisaFalloArranque(*fallo), 0) << c.porque;
        const std::string errores = testing::internal::GetCapturedStderr();
        ASSERT_EQ(guion.Mostrados().size(), 1u) << c.porque;
        EXPECT_TRUE(guion.Mostrados()[0].texto.startsWith(c.empieza)) << guion.Mostrados()[0].texto.toStdString();
        EXPECT_EQ(guion.Mostrados()[0].tipo, kError) << "Error";
        EXPECT_EQ(guion.Mostrados()[0].botones, kBotonOk) << "OK only";
        EXPECT_EQ(QString::fromLocal8Bit(errores), *fallo + "\n") << c.porque;
    }
}

TEST_F(InstalacionArranque, LosValoresDelFicheroDeInstalacionSeLeenEnteros)
{
    using Campo = QString TConfiguracionInstalacion::*;
    const struct { QByteArray ini; Campo campo; QString esperado; const char *porque; } casos[] = {
        {"[BarraEstado]\nProducto=Ejemplo, S.L.\n", &TConfiguracionInstalacion::textoProducto, "Ejemplo, S.L.",
         "a comma is no list separator"},
        {"[BaseDatos]\nClave=a,b;c\n", &TConfiguracionInstalacion::claveBaseDatos, "a,b;c",
         "a password with a comma and a semicolon"},
        {"[BaseDatos]\nClave=ab\\cd\"e'f\n", &TConfiguracionInstalacion::claveBaseDatos, "ab\\cd\"e'f",
         "backslashes and quotes inside are the value's own"},
        {"[BaseDatos]\r\nClave =  sin comillas \t\r\n", &TConfiguracionInstalacion::claveBaseDatos, "sin comillas",
         "blanks around the key and value dropped, CRLF lines"},
        {"[BaseDatos]\nClave=\"  con blancos \"\n", &TConfiguracionInstalacion::claveBaseDatos, "  con blancos ",
         "double quotes keep the blanks they hold"},
        {"[basedatos]\nCLAVE=x\n", &TConfiguracionInstalacion::claveBaseDatos, "x", "sections and keys in any case"},
        {"; comentario\n[Web]\n  # otro\nProducto=https://ejemplo.es/?a=1&b=2;c\n",
         &TConfiguracionInstalacion::webProducto, "https://ejemplo.es/?a=1&b=2;c", "comment lines; an address"},
        {"\xEF\xBB\xBF[BarraEstado]\nSoporte=Soporte técnico: 900 000 000\n", &TConfiguracionInstalacion::textoSoporte,
         "Soporte técnico: 900 000 000", "UTF-8 after a byte-order mark"},
        {"[Web]\nProducto=x\n", &TConfiguracionInstalacion::textoProducto, "Quorvante Pendaril Gestión de Alquileres",
         "a key of another section leaves the default"},
        {"[BaseDatos]\nClave=x\n", &TConfiguracionInstalacion::usuarioBaseDatos, "SYSDBA", "a missing key: the default"},
    };
    for (const auto &c : casos) {
        Escribe(Fichero("quorvante.ini"), c.ini);
        TConfiguracionInstalacion configuracion;
        ASSERT_FALSE(LeeInstalacion(Fichero("quorvante.ini"), configuracion)) << c.porque;
        EXPECT_EQ(configuracion.*c.campo, c.esperado) << c.porque;
    }
}

TEST_F(InstalacionArranque, UnFicheroDeInstalacionQueNoSePuedeUsarParaElArranque)
{
    const struct { std::function<void()> prepara; const char *contiene; const char *porque; } casos[] = {
        {[&] { Escribe(Fichero("quorvante.ini"), "[BaseDatos]\nUsuario=SYSDBA\nClave secreta\n"); },
         "la línea 3 no es ni una sección", "a line without '=': the password would be lost unseen"},
        {[&] { QDir().mkpath(Fichero("quorvante.ini")); }, "es una carpeta", "a folder in its place"},
    };
    for (const auto &c : casos) {
        QFile::remove(Fichero("quorvante.ini"));
        c.prepara();
        Instalacion.claveBaseDatos = "anterior";
        const auto fallo = PreparaArranque(ejecutable);
        ASSERT_TRUE(fallo) << c.porque;
        EXPECT_TRUE(fallo->startsWith("No se puede leer el fichero de configuración de la instalación «" +
                                      Fichero("quorvante.ini") + "»"))
            << Texto(fallo);
        EXPECT_TRUE(fallo->contains(c.contiene)) << Texto(fallo);
        EXPECT_FALSE(fallo->contains("secreta")) << "the line itself may hold the password";
        EXPECT_EQ(Instalacion.claveBaseDatos, "anterior") << c.porque;
        QDir(Fichero("quorvante.ini")).removeRecursively();
    }
    QFile::remove(Fichero("quorvante.ini"));
    EXPECT_FALSE(PreparaArranque(ejecutable)) << "no settings file: the defaults";
    EXPECT_EQ(Instalacion.usuarioBaseDatos, "SYSDBA");
    EXPECT_TRUE(Instalacion.claveBaseDatos.isEmpty());
}

TEST_F(InstalacionArranque, LaBarraDeEstadoMuestraElTextoConComa)
{
    Escribe(Fichero("quorvaV.sys"), "servidor:/srv/q");
    Escribe(Fichero("quorvante.ini"), "[BarraEstado]\nProducto=Ejemplo, S.L.\nSoporte=Soporte; 900 000 000\n");
    ASSERT_FALSE(PreparaArranque(ejecutable));
    TMain frm;
    QStringList paneles;
    for (const QLabel *panel : frm.statusBar()->findChildren<QLabel *>())
        paneles << panel->text();
    EXPECT_EQ(paneles, (QStringList{"Ejemplo, S.L.", "Soporte; 900 000 000"}));
}

// The whole message loop over real databases: what the process returns for each way a start ends.
TEST(EjecutaVentanaPrincipal, UnArranqueFallidoTerminaConEstadoDistintoDeCero)
{
    EntornoPrueba entorno;
    ProgramaPrueba programa;
    const QString ubicacion = entorno.Ubicacion();
    const struct { QString ubicacion; int estado; const char *porque; } casos[] = {
        {ubicacion, 0, "the user got in and closed the program"},
        {"LOCALHOST:" + ubicacion, 1, "the location was corrected: start again"},
        {ubicacion + "/no-existe", 1, "Imposible conectar con la base de datos"},
    };
    for (const auto &c : casos) {
        CierraBasesDatos();
        RutaBaseDatos = c.ubicacion;
        RutaPrograma = RutaProgramaBase;
        AplicacionIniciada = 0;
        GuionMensajes guion({});
        // Once the show handler is done the window is closed as a user would; the loop's own end
        // comes with the last window closed. A fault that keeps it open is named by the test watchdog.
        QTimer cierre;
        QObject::connect(&cierre, &QTimer::timeout, [] {
            if (AplicacionIniciada == 1 && Main && Main->isVisible())
                Main->close();
        });
        cierre.start(20);
        EXPECT_EQ(EjecutaVentanaPrincipal(*qApp), c.estado) << c.porque;
        EXPECT_EQ(AplicacionIniciada, 1) << c.porque;
    }
}
