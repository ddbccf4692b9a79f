// The tag language on real rows of the database: formats of every tag kind, repeated table rows
// with counters and totals, the failures that end a run, and a picture tag.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include "core/base/moduloDatos.h"
#include "db/dataset.h"
#include "documents/informes/etiquetasInforme.h"
#include "office/docx.h"
#include "platform/office/lector_docx.h"
#include "support/entorno_prueba.h"

namespace {

// Three rows of literal columns, as a source query would give them.
const char FilasPrueba[] =
    "select cast(1234.5 as double precision) as IMPORTE, cast('05.03.2024 14:30:00' as timestamp) as FECHA, "
    "cast('Ana Pérez' as varchar(30)) as NOMBRE, cast(100 as double precision) as CUOTA, "
    "cast('ES91 2100 0418' as varchar(30)) as COMUNIDAD_CUENTA, cast(21000 as double precision) as INMUEBLE_PRECIO, "
    "cast(null as timestamp) as BAJA, cast('E1' as varchar(5)) as EXPEDIENTE, "
    "cast('' as varchar(1)) as INMUEBLE_PRECIO_LETRAS, cast('' as varchar(1)) as INMUEBLE_PRECIO_LETRAS_CATALAN "
    "from rdb$database "
    "union all select 10.25, cast('06.03.2024' as timestamp), 'Luis', 200, '', 1, null, 'E2', '', '' from rdb$database "
    "union all select 0.25, cast('07.03.2024' as timestamp), 'Eva', 300, '', 2, null, 'E3', '', '' from rdb$database";

class EtiquetasPlantilla : public ::testing::Test
{
protected:
    EntornoPrueba entorno;
    db::Dataset datos{dm->datos, dm->transacion};
    TContextoEtiquetas ctx;

    void SetUp() override
    {
        datos.SetSQL(QString::fromUtf8(FilasPrueba));
        datos.Open();
        ctx.datos = &datos;
        ctx.hoy = QDate(2024, 3, 5);
        ctx.NombreBanco = [](const QString &codigo) { return codigo == QLatin1String("2100") ? QStringLiteral("CAIXABANK  ") : QString(); };
    }

    static office::Document Plantilla(const QByteArray &cuerpo)
    {
        office::Document doc = office::Document::Blank();
        doc.AppendBodyXml(cuerpo);
        return doc;
    }
    static QByteArray P(const QByteArray &texto)
    {
        return "<w:p><w:r><w:t xml:space=\"preserve\">" + texto + "</w:t></w:r></w:p>";
    }
    static QByteArray Fila(const QByteArrayList &celdas)
    {
        QByteArray xml = "<w:tr>";
        for (const QByteArray &c : celdas)
            xml += "<w:tc>" + P(c) + "</w:tc>";
        return xml + "</w:tr>";
    }
    static QByteArray Tabla(const QList<QByteArrayList> &filas)
    {
        QByteArray xml = "<w:tbl><w:tblPr/><w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/>"
                         "<w:gridCol w:w=\"2000\"/></w:tblGrid>";
        for (const auto &f : filas)
            xml += Fila(f);
        return xml + "</w:tbl>";
    }
};

TEST_F(EtiquetasPlantilla, CadaClaseDeEtiquetaConSuFormato)
{
    const struct { const char *etiqueta; const char *texto; } casos[] = {
        {"#IMPORTE,2#", "1.234,50"},
        {"#IMPORTE#", "1234,5"},                       // the column's own text
        {"#importe,1#", "1.234,5"},                    // column names in any case
        {"#FECHA,C#", "05-03-2024"},
        {"#FECHA,h#", "05-03-2024 14:30:00"},
        {"#FECHA#", "5 de  marzo  de  2024 "},
        {"#FECHA,L#", "5 de  marzo  de  2024 "},
        {"#BAJA,C#", ""},                              // a null date
        {"#NOMBRE#", "Ana Pérez"},
        {"#NOMBRE,X#", "Ana Pérez"},                   // a format that is no number: no decimals
        {"#NOMBRE,2#", "Ana Pérez"},                   // no number: the text as it stands
        {"#NOEXISTE#", "???"},
        {"#*NOMBRE#", "???"},                          // "*" names no column
        {"#Fecha_Corta#", "05/03/2024"},
        {"#FECHA_LARGA#", "martes 05 de marzo de 2024"},
        {"#FECHA_TEXTO#", ""},                         // no master query
        {"#ASISTENTES#", ""},
        {"#COMUNIDAD_CUENTA#", "CAIXABANK ES91 2100 0418"},
        {"#INMUEBLE_PRECIO_LETRAS#", "VEINTIUNO MIL"},
        {"#INMUEBLE_PRECIO_LETRAS_CATALAN#", "VINT-I-UN MIL"},
        {"#OPERACION_ENTRADA_LETRAS#", "???"},         // answered only when the query has that column
    };
    for (const auto &c : casos) {
        QByteArray imagen;
        EXPECT_EQ(TextoEtiqueta(QString::fromUtf8(c.etiqueta), ctx, imagen), QString::fromUtf8(c.texto)) << c.etiqueta;
    }
    // The owner may rewrite what a column tag types.
    ctx.onGetText = [](db::Dataset &, const QString &campo, QString &texto) { texto = campo + u'=' + texto; };
    QByteArray imagen;
    EXPECT_EQ(TextoEtiqueta(QStringLiteral("#NOMBRE#"), ctx, imagen), QStringLiteral("NOMBRE=Ana Pérez"));
}

TEST_F(EtiquetasPlantilla, BloqueRepetidoConContadoresYTotales)
{
    office::Document doc = Plantilla(
        P("Hola #NOMBRE#, registro #$NumReg# de #$TotalReg#")
        + Tabla({{"Nombre", "Cuota", "N"},
                 {"#$Repetir##NOMBRE#", "#CUOTA,2#", "#$NumReg##$Fin Repetir#"},
                 {"Total", "#$TOTAL(CUOTA,2)#", "#$TOTAL(IMPORTE)#"}})
        + P("Otra vez #$TOTAL(CUOTA)# y #$Total(CUOTA)#"));
    ctx.NumeroRegistroInforme = 7;
    ctx.TotalRegistrosInforme = 1;
    ProcesaRegistro(doc, ctx);
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("r.docx"));
    doc.Save(ruta);
    const auto leido = pruebas::LeeDocx(ruta);
    ASSERT_TRUE(leido.valido) << leido.error.toStdString();
    // Tags outside the block take the first row, with a record number of 1.
    EXPECT_EQ(leido.parrafos.value(0), QStringLiteral("Hola Ana Pérez, registro 1 de 1"));
    ASSERT_EQ(leido.tablas.size(), 1);
    EXPECT_EQ(leido.tablas[0], (QStringList{"Nombre|Cuota|N", "Ana Pérez|100,00|1", "Luis|200,00|2", "Eva|300,00|3",
                                            "Total|600,00|1.245"}));
    // Every tag on one column shows the same sum with the decimals of the first registered, a tag
    // written "#$Total(" by hand among them.
    EXPECT_EQ(leido.parrafos.value(leido.parrafos.size() - 1), QStringLiteral("Otra vez 600,00 y 600,00"));
}

TEST_F(EtiquetasPlantilla, FallosQueTerminanLaEjecucion)
{
    const struct { QByteArray cuerpo; const char *mensaje; } casos[] = {
        {P("#$Repetir# #NOMBRE# #$Fin Repetir#"), TextoRepetirFueraDeTabla},
        {Tabla({{"#$Repetir##NOMBRE#", "", ""}}), TextoFaltaFinRepetir},
        {Tabla({{"#$Repetir##NOMBRE#", "", ""}}) + P("#$Fin Repetir#"), TextoRepetirFueraDeTabla},
    };
    for (const auto &c : casos) {
        office::Document doc = Plantilla(c.cuerpo);
        try {
            ProcesaRegistro(doc, ctx);
            ADD_FAILURE() << "no failure for " << c.cuerpo.toStdString();
        } catch (const TErrorInforme &e) {
            EXPECT_STREQ(e.what(), c.mensaje);
        }
    }
    db::Dataset vacio(dm->datos, dm->transacion);
    vacio.SetSQL(QStringLiteral("select 1 as X from rdb$database where 1 = 0"));
    vacio.Open();
    ctx.datos = &vacio;
    office::Document doc = Plantilla(P("#X#"));
    EXPECT_THROW(ProcesaRegistro(doc, ctx), TErrorInforme);
}

TEST_F(EtiquetasPlantilla, ImagenDelExpedienteDeLaFila)
{
    QImage imagen(30, 30, QImage::Format_RGB32);
    imagen.fill(Qt::blue);
    QByteArray png;
    QBuffer b(&png);
    imagen.save(&b, "PNG");
    QStringList pedidos;
    ctx.Imagenes = [&](const QString &expediente) {
        pedidos.append(expediente);
        return QList<QByteArray>{png};
    };
    office::Document doc = Plantilla(P("Foto: #IMAGEN1# y #IMAGEN2# fin"));
    ProcesaRegistro(doc, ctx);
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("i.docx"));
    doc.Save(ruta);
    const auto leido = pruebas::LeeDocx(ruta);
    ASSERT_TRUE(leido.valido) << leido.error.toStdString();
    EXPECT_EQ(leido.imagenes, 1);                 // the file has one picture: #IMAGEN2# inserts nothing
    EXPECT_EQ(leido.parrafos.value(0), QStringLiteral("Foto:  y  fin"));
    EXPECT_EQ(pedidos.value(0), QStringLiteral("E1"));
}

} // namespace
