#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "core/arranque/configuracion.h"
#include "core/base/moduloDatos.h"
#include "core/arranque/uconfigura.h"
#include "core/comun/umensajes.h"
#include "globales_prueba.h"
#include "support/entorno_prueba.h"

namespace {

QString Columna(const QString &columna)
{
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL("SELECT " + columna + " AS V FROM CONFIGURACION");
    q.Open();
    return q.IsEmpty() ? QStringLiteral("<sin fila>") : q.FieldByName("V").AsString().trimmed();
}

} // namespace

TEST(OpcionesConfiguracion, SentenciasConCadaColumna)
{
    EXPECT_EQ(OpcionesConfiguracion().size(), 12u);
    const QString modificacion = SentenciaModificacionConfiguracion();
    EXPECT_FALSE(modificacion.contains("WHERE")) << "one row: no condition";
    for (const auto &o : OpcionesConfiguracion())
        EXPECT_TRUE(modificacion.contains(o.columna + " = :" + o.columna)) << o.columna.toStdString();
    for (const QString &c : ColumnasOcultasConfiguracion() + QStringList{"FACTURA_PREFIJO"})
        EXPECT_TRUE(modificacion.contains(c + " = :" + c)) << c.toStdString();
    EXPECT_FALSE(SentenciaAltaConfiguracion().contains("NORMA_SEPA")) << "the hidden columns keep their defaults";
    EXPECT_EQ(PrefijoFactura("abcd"), "ABC");
    EXPECT_TRUE(OpcionMarcada("S"));
    EXPECT_FALSE(OpcionMarcada("N"));
    EXPECT_FALSE(OpcionMarcada(""));
}

class ConfiguraTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (const auto &m : imprevistos.Mostrados())
            ADD_FAILURE() << m.texto.toStdString();
    }
    // Answers any message no step expects, so that none can wait for a user.
    GuionMensajes imprevistos{{}};
    EntornoPrueba entorno;
    ProgramaPrueba programa;
};

TEST_F(ConfiguraTest, GrabaCadaOpcionYConservaLasOcultas)
{
    entorno.Ejecuta("UPDATE CONFIGURACION SET DIASACTUALIZACION = 7, NORMA_SEPA = 'N', ACTUALIZA_AUTOMATICA = 'S', "
                    "ULTACTUALIZACION = '2024-03-05 10:20:30', FACTURA_PISOS = 'S'");
    TfrmConfigura frm;
    EXPECT_EQ(frm.windowTitle(), "Configuración de la aplicación");
    EXPECT_EQ(frm.PageControl1->tabText(0), "Configuración del programa");
    EXPECT_TRUE(frm.bGrabar->isDefault());
    EXPECT_TRUE(frm.cbOpciones.value("FACTURA_PISOS")->isChecked());
    EXPECT_TRUE(frm.cbOpciones.value("BUSQUEDA_FINCA_CODIGO")->isChecked()) << "the seed's default 'S'";
    EXPECT_FALSE(frm.cbOpciones.value("MAIL_PROGRAMA")->isChecked());

    // Every option flipped, the prefix typed in lower case.
    for (QCheckBox *cb : frm.cbOpciones)
        cb->setChecked(!cb->isChecked());
    frm.edPrefijo->clear();
    QTest::keyClicks(frm.edPrefijo, "fra9");
    EXPECT_EQ(frm.edPrefijo->text(), "FRA");
    GuionMensajes guion({});
    frm.bGrabarClick();
    EXPECT_TRUE(guion.Mostrados().empty());
    EXPECT_EQ(frm.result(), QDialog::Accepted);

    for (const auto &o : OpcionesConfiguracion()) {
        const bool antes = o.columna == "FACTURA_PISOS" || o.columna.startsWith("BUSQUEDA_");
        EXPECT_EQ(Columna(o.columna), antes ? "N" : "S") << o.columna.toStdString();
    }
    EXPECT_EQ(Columna("FACTURA_PREFIJO"), "FRA");
    EXPECT_EQ(Columna("DIASACTUALIZACION"), "7");
    EXPECT_EQ(Columna("NORMA_SEPA"), "N");
    EXPECT_EQ(Columna("ACTUALIZA_AUTOMATICA"), "S");
    EXPECT_EQ(entorno.Entero("SELECT EXTRACT(MINUTE FROM ULTACTUALIZACION) FROM CONFIGURACION"), 20);
}

TEST_F(ConfiguraTest, LaDocumentacionEnRedCambiaLaCarpetaAlMomento)
{
    const struct { bool enRed; QString esperada; } casos[] = {
        {true, RutaDocumentosRed},
        {false, RutaPrograma},
        {true, RutaDocumentosRed},
    };
    for (const auto &c : casos) {
        RutaDocumentos = "/otra";
        TfrmConfigura frm;
        frm.cbOpciones.value("DOCU_RED")->setChecked(c.enRed);
        frm.bGrabarClick();
        EXPECT_EQ(RutaDocumentos, c.esperada);
        EXPECT_EQ(Columna("DOCU_RED"), c.enRed ? "S" : "N");
    }
    // Cancelling writes nothing and leaves the folder alone.
    RutaDocumentos = "/otra";
    TfrmConfigura frm;
    frm.cbOpciones.value("DOCU_RED")->setChecked(false);
    frm.bCancelarClick();
    EXPECT_EQ(RutaDocumentos, "/otra");
    EXPECT_EQ(Columna("DOCU_RED"), "S");
}

TEST_F(ConfiguraTest, SinFilaLaGrabacionLaInserta)
{
    entorno.Ejecuta("DELETE FROM CONFIGURACION");
    TfrmConfigura frm;
    for (QCheckBox *cb : frm.cbOpciones)
        EXPECT_FALSE(cb->isChecked());
    frm.cbOpciones.value("CLAVE_ELIMINAR")->setChecked(true);
    frm.bGrabarClick();
    EXPECT_EQ(entorno.Entero("SELECT COUNT(*) FROM CONFIGURACION"), 1);
    EXPECT_EQ(Columna("CLAVE_ELIMINAR"), "S");
    EXPECT_EQ(Columna("MAIL_PROGRAMA"), "N");
    EXPECT_EQ(Columna("NORMA_SEPA"), "S") << "the column's default";
}
