// The delete confirmation's access word as the installation settings give it.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/base/instalacion.h"
#include "support/ficheros_prueba.h"

namespace {

TEST(PalabraBorrado, SeLeeDelFicheroEnMayusculasYSoloSiLaCajaLaAdmite)
{
    QTemporaryDir carpeta;
    const QString fichero = carpeta.path() + "/quorvante.ini";
    const struct { QByteArray ini; const char *palabra; bool fallo; const char *porque; } casos[] = {
        {"[BaseDatos]\nClave=x\n", "BORRAR", false, "no key: the default"},
        {"[Borrado]\nPalabra=ELIMINA\n", "ELIMINA", false, "seven characters, the box's limit"},
        {"[borrado]\npalabra = clave7 \n", "CLAVE7", false, "written in lower case: the box upper-cases what is typed"},
        {"[Borrado]\nPalabra=ACCESO12\n", "BORRAR", true, "eight characters could never be typed"},
        {"[Borrado]\nPalabra=\n", "BORRAR", true, "an empty word"},
        {"[Borrado]\nPalabra=\" AB \"\n", "BORRAR", true, "blanks are trimmed off what is typed"},
        {"[Borrado]\nPalabra=A-B\n", "BORRAR", true, "letters and digits only"},
    };
    for (const auto &c : casos) {
        Escribe(fichero, c.ini);
        TConfiguracionInstalacion configuracion;
        configuracion.claveBaseDatos = "anterior";
        const auto fallo = LeeInstalacion(fichero, configuracion);
        EXPECT_EQ(fallo.has_value(), c.fallo) << c.porque;
        if (fallo) {
            EXPECT_TRUE(fallo->contains("[Borrado] Palabra")) << fallo->toStdString();
            EXPECT_EQ(configuracion.claveBaseDatos, "anterior") << "a refused file changes no setting";
        }
        EXPECT_EQ(configuracion.palabraBorrado, QString::fromUtf8(c.palabra)) << c.porque;
    }
}

} // namespace
