// Templates that share their parts: named styles and included files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "report/error.h"
#include "report/report.h"
#include "report/template.h"

using namespace report;

namespace {

class PlantillaTest : public ::testing::Test
{
protected:
    QString Escribe(const QString &nombre, const QString &texto)
    {
        const QString ruta = carpeta.filePath(nombre);
        QDir().mkpath(QFileInfo(ruta).path());
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto.toUtf8());
        return ruta;
    }
    Template Lee(const QString &ruta)
    {
        Report informe;
        EXPECT_TRUE(informe.LoadFromFile(ruta));
        return informe.GetTemplate();
    }
    QTemporaryDir carpeta;
};

} // namespace

TEST_F(PlantillaTest, EstilosConNombreYLoPropioDelObjetoManda)
{
    const Template t = ParseTemplate(QStringLiteral(
        "style Cabecera bold size=12 frame=all fill=#eeeeee align=center valign=middle format=0.00\n"
        "style Destacada style=cabecera color=red frame=bottom\n"
        "band MasterData height=10\n"
        "text x=0 w=10 h=5 style=Cabecera text=\"a\"\n"
        "text x=0 w=10 h=5 style=Destacada align=right text=\"b\"\n"
        "text x=0 w=10 h=5 bold=no size=7 style=CABECERA text=\"c\"\n"
        "text x=0 w=10 h=5 style=Destacada style=Cabecera text=\"d\"\n"),
        QStringLiteral("estilos.informe"));
    ASSERT_EQ(t.bands.size(), 1u);
    const auto &o = t.bands[0].objects;
    ASSERT_EQ(o.size(), 4u);
    const struct { bool bold; double size; int frame; int align; QColor color; const char *why; } casos[] = {
        {true, 12, FrameAll, Qt::AlignHCenter | Qt::AlignVCenter, Qt::black, "the style as it is"},
        {true, 12, FrameBottom, Qt::AlignRight | Qt::AlignVCenter, Qt::red, "a style on a style; align its own"},
        {false, 7, FrameAll, Qt::AlignHCenter | Qt::AlignVCenter, Qt::black, "its own attributes win, written before"},
        {true, 12, FrameAll, Qt::AlignHCenter | Qt::AlignVCenter, Qt::red, "the later style over the earlier"},
    };
    for (std::size_t i = 0; i < o.size(); ++i) {
        const auto &c = casos[i];
        EXPECT_EQ(o[i].font.bold, c.bold) << c.why;
        EXPECT_EQ(o[i].font.size, c.size) << c.why;
        EXPECT_EQ(o[i].frame, c.frame) << c.why;
        EXPECT_EQ(o[i].align, c.align) << c.why;
        EXPECT_EQ(o[i].color, c.color) << c.why;
        EXPECT_EQ(o[i].fill, QColor(QStringLiteral("#eeeeee"))) << c.why;
        EXPECT_EQ(o[i].format, QStringLiteral("0.00")) << c.why;
    }
}

// A page header and a style sheet shared by several listings, each file beside the one including it.
TEST_F(PlantillaTest, IncluyeOtrosFicherosJuntoAlQueIncluye)
{
    Escribe(QStringLiteral("comun/estilos.informe"), QStringLiteral("style Titulo bold size=14\n"));
    Escribe(QStringLiteral("comun/cabecera.informe"), QStringLiteral(
        "include estilos.informe\n"
        "band PageHeader height=10\n"
        "text x=0 w=100 h=8 style=Titulo text=\"[fsListado.EMPRESA]\"\n"
        "picture x=150 w=30 h=10 file=logo.png\n"));
    const QString principal = Escribe(QStringLiteral("listado.informe"), QStringLiteral(
        "report name=\"Listado\"\n"
        "include comun/cabecera.informe\n"
        "text x=100 w=40 h=8 style=Titulo text=\"Página [Page]\"\n"    // still on the included header band
        "band MasterData height=5\n"
        "include \"comun/estilos.informe\"\n"                           // once more, not a cycle
        "text x=0 w=40 h=5 style=Titulo text=\"fila\"\n"));
    const Template t = Lee(principal);
    EXPECT_EQ(t.name, QStringLiteral("Listado"));
    EXPECT_EQ(t.fileName, principal);
    ASSERT_EQ(t.bands.size(), 2u);
    EXPECT_EQ(t.bands[0].type, BandType::PageHeader);
    ASSERT_EQ(t.bands[0].objects.size(), 3u);
    EXPECT_EQ(t.bands[0].objects[0].font.size, 14);
    EXPECT_EQ(t.bands[0].objects[1].pictureFile, carpeta.filePath(QStringLiteral("comun/logo.png")));
    EXPECT_TRUE(t.bands[0].objects[2].font.bold);
    EXPECT_EQ(t.bands[1].type, BandType::MasterData);
    ASSERT_EQ(t.bands[1].objects.size(), 1u);
    EXPECT_TRUE(t.bands[1].objects[0].font.bold);
}

TEST_F(PlantillaTest, FaltasYCiclosNombranFicheroYLinea)
{
    const QString a = Escribe(QStringLiteral("a.informe"), QStringLiteral("# a\ninclude b.informe\n"));
    const QString b = Escribe(QStringLiteral("b.informe"), QStringLiteral("band MasterData height=5\n\ninclude a.informe\n"));
    const QString falta = Escribe(QStringLiteral("falta.informe"), QStringLiteral("\ninclude comun/no_esta.informe\n"));
    const QString estilos = Escribe(QStringLiteral("estilos.informe"), QStringLiteral(
        "style Mala x=3\n"));
    const QString usa = Escribe(QStringLiteral("usa.informe"), QStringLiteral(
        "band MasterData height=5\ntext x=0 w=1 h=1 style=Nadie text=\"a\"\n"));
    const QString sinNombre = Escribe(QStringLiteral("sin_nombre.informe"), QStringLiteral("style\n"));
    const QString vacio = Escribe(QStringLiteral("vacio.informe"), QStringLiteral("include\n"));
    const struct { QString fichero, fallo; } casos[] = {
        {a, QStringLiteral("Error en la plantilla %1, línea 3: inclusión circular: %2 ya se está leyendo").arg(b, carpeta.filePath(QStringLiteral("a.informe")))},
        {falta, QStringLiteral("Error en la plantilla %1, línea 2: no se encuentra el fichero incluido %2")
                    .arg(falta, carpeta.filePath(QStringLiteral("comun/no_esta.informe")))},
        {estilos, QStringLiteral("Error en la plantilla %1, línea 1: «x» no es un atributo de estilo").arg(estilos)},
        {usa, QStringLiteral("Error en la plantilla %1, línea 2: no se ha definido el estilo «Nadie»").arg(usa)},
        {sinNombre, QStringLiteral("Error en la plantilla %1, línea 1: falta el nombre del estilo").arg(sinNombre)},
        {vacio, QStringLiteral("Error en la plantilla %1, línea 1: include lleva el nombre de un fichero").arg(vacio)},
    };
    for (const auto &c : casos) {
        Report informe;
        try {
            informe.LoadFromFile(c.fichero);
            ADD_FAILURE() << c.fichero.toStdString();
        } catch (const Error &e) {
            EXPECT_EQ(e.Text(), c.fallo);
        }
    }
}
