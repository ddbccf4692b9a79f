// The template editor and the field picker: the picker's tag texts and its refusal without a
// field, and the editor storing back a .docx on "Guardar" and nothing on "Cerrar". The word
// processor is stood in for by one that edits the document file itself.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>
#include <QSpinBox>
#include <QPushButton>
#include <QRadioButton>

#include "core/base/moduloDatos.h"
#include "core/comun/umensajes.h"
#include "db/statements.h"
#include "documents/informes/uEditarWord.h"
#include "documents/informes/uSeleccionarCampo.h"
#include "office/docx.h"
#include "support/entorno_prueba.h"
#include "support/modal.h"

namespace {

TEST(SeleccionaCampo, TextoDeLaEtiqueta)
{
    const struct { const char *campo; bool total; int decimales; QChar fecha; const char *texto; } casos[] = {
        {"IMPORTE", true, 2, QChar(), "$TOTAL(IMPORTE,2)"},
        {"IMPORTE", true, 0, QChar(), "$TOTAL(IMPORTE)"},
        {"FECHA", false, 0, u'L', "FECHA,L"},
        {"FECHA", false, 0, u'H', "FECHA,H"},
        {"FIELD", false, 0, QChar(), "FIELD"},
        {"IMPORTE", false, 3, QChar(), "IMPORTE,3"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TextoCampoSeleccionado(QString::fromUtf8(c.campo), c.total, c.decimales, c.fecha), QString::fromUtf8(c.texto));
}

TEST(SeleccionaCampo, DialogoPideUnCampoYDevuelveSuEtiqueta)
{
    EntornoPrueba entorno;
    TdlgSeleccionarCampo dialogo(dm->dbInformes, dm->transacion, 52);
    ASSERT_GT(dialogo.lbCampos->count(), 0);
    EXPECT_EQ(dialogo.lbCampos->item(0)->text(), QStringLiteral("CODIGOPOSTAL"));   // ordered by NOMBRE
    {
        GuionMensajes guion({kOk});
        dialogo.bAceptar->click();
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, QStringLiteral("Debe seleccionar un campo"));
        EXPECT_NE(dialogo.result(), QDialog::Accepted);
    }
    const auto items = dialogo.lbCampos->findItems(QStringLiteral("FECHAEMISION"), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    items[0]->setSelected(true);
    dialogo.rbLargo->setChecked(true);
    dialogo.bAceptar->click();
    EXPECT_EQ(dialogo.Resultado(), QStringLiteral("FECHAEMISION,L"));
}

// Edits the document file directly: typed text becomes a paragraph of its own.
class EditorEnFichero : public TEditorDocumento
{
public:
    explicit EditorEnFichero(const QString &fichero) : fichero_(fichero), doc_(office::Document::Load(fichero)) {}
    void TypeText(const QString &texto) override
    {
        doc_.AppendBodyXml("<w:p><w:r><w:t xml:space=\"preserve\">" + texto.toHtmlEscaped().toUtf8() + "</w:t></w:r></w:p>");
    }
    void SetLandscape(bool apaisada) override { doc_.SetLandscape(apaisada); }
    void StoreDocx(const QString &destino) override { doc_.Save(destino); }
    void Close() override { ++cerrados; }
    static inline int cerrados = 0;

private:
    QString fichero_;
    office::Document doc_;
};

class EditorPlantilla : public ::testing::Test
{
protected:
    EntornoPrueba entorno;
    decltype(AbreEditorDocumento) anterior = AbreEditorDocumento;
    void SetUp() override
    {
        AbreEditorDocumento = [](const QString &f) -> std::unique_ptr<TEditorDocumento> {
            return std::make_unique<EditorEnFichero>(f);
        };
        EditorEnFichero::cerrados = 0;
    }
    void TearDown() override { AbreEditorDocumento = anterior; }
    QByteArray Documento(const QString &nombre)
    {
        return db::ReadValue(dm->dbInformes, dm->transacion,
                             QStringLiteral("select documento from list_informe where nombrecorto = :n"),
                             {{QStringLiteral("n"), nombre}})
            .toByteArray();
    }
};

TEST_F(EditorPlantilla, GuardarAlmacenaElDocxYCerrarNoTocaNada)
{
    const QByteArray antes = Documento(QStringLiteral("REV_IPC"));
    {
        TFormEditarWord editor(dm->dbInformes, dm->transacion, QStringLiteral("REV_IPC"));
        ASSERT_TRUE(editor.Abre());
        editor.Escribe(QStringLiteral("#$NumReg#"));
        editor.bCerrar->trigger();
    }
    EXPECT_EQ(Documento(QStringLiteral("REV_IPC")), antes);
    EXPECT_EQ(EditorEnFichero::cerrados, 1);

    TFormEditarWord editor(dm->dbInformes, dm->transacion, QStringLiteral("REV_IPC"));
    ASSERT_TRUE(editor.Abre());
    for (const auto &[titulo, texto] : CamposEspeciales())
        editor.Escribe(texto);
    editor.OrientacionApaisada->trigger();
    EXPECT_TRUE(editor.Guarda());
    const office::Document guardado = office::Document::FromBytes(Documento(QStringLiteral("REV_IPC")));
    EXPECT_TRUE(guardado.Landscape());
    EXPECT_TRUE(guardado.PlainText().endsWith(
        QStringLiteral("#$Repetir#\n#$Fin Repetir#\n#$NumReg#\n#$TotalReg#\n#Fecha_Corta#\n#Fecha_Larga#")));
}

TEST_F(EditorPlantilla, ElSelectorEscribeLaEtiquetaElegidaEnElCursor)
{
    TFormEditarWord editor(dm->dbInformes, dm->transacion, QStringLiteral("REC_PEND"));
    ASSERT_TRUE(editor.Abre());
    AlAbrirse<TdlgSeleccionarCampo>([](TdlgSeleccionarCampo *d) {
        d->lbCampos->findItems(QStringLiteral("DEUDA"), Qt::MatchExactly).value(0)->setSelected(true);
        d->cbTotal->setChecked(true);
        d->seDecimales->setValue(2);
        d->bAceptar->click();
    });
    editor.bInsertarCampo->trigger();
    AlAbrirse<TdlgSeleccionarCampo>([](TdlgSeleccionarCampo *d) { d->bCancelar->click(); });
    editor.bInsertarCampo->trigger();
    ASSERT_TRUE(editor.Guarda());
    EXPECT_TRUE(office::Document::FromBytes(Documento(QStringLiteral("REC_PEND"))).PlainText().endsWith(
        QStringLiteral("\n#$TOTAL(DEUDA,2)#")));
}

TEST_F(EditorPlantilla, PlantillaVaciaSeAbreComoDocumentoNuevoYSeGuardaComoDocx)
{
    db::ExecSql(dm->dbInformes, dm->transacion, QStringLiteral("update list_informe set documento = null where nombrecorto = 'MOD5'"));
    TFormEditarWord editor(dm->dbInformes, dm->transacion, QStringLiteral("MOD5"));
    ASSERT_TRUE(editor.Abre());
    editor.Escribe(QStringLiteral("Nuevo"));
    ASSERT_TRUE(editor.Guarda());
    const QByteArray guardado = Documento(QStringLiteral("MOD5"));
    ASSERT_TRUE(guardado.startsWith(QByteArray::fromHex("504B0304")));
    EXPECT_EQ(office::Document::FromBytes(guardado).PlainText(), QStringLiteral("Nuevo"));
}

TEST_F(EditorPlantilla, PlantillaInexistente)
{
    try {
        TFormEditarWord editor(dm->dbInformes, dm->transacion, QStringLiteral("NADA"));
        ADD_FAILURE();
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "No existe el informe NADA");
    }
}

} // namespace
