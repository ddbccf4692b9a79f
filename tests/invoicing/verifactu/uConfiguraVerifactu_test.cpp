// The company's VeriFactu configuration: its checks in order, the row made and removed when never
// confirmed, and what a confirmed save writes.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "core/arranque/principal.h"
#include "core/comun/umensajes.h"
#include "invoicing/registro.h"
#include "invoicing/rutas_prueba.h"
#include "invoicing/verifactu/configuraVerifactu.h"
#include "invoicing/verifactu/uConfiguraVerifactu.h"
#include "invoicing/verifactu/uMensajesAeat.h"
#include "support/entorno_prueba.h"
#include "support/rejilla_prueba.h"

// Every case starts from a complete configuration and spoils one or two answers, and the rejection
// must name the field at fault. Where two answers are spoiled, the field named shows which check
// runs first: without a choice and without a name it is EMPRESA_OBLIGADA, not EMPRESA_NOMBRE.
TEST(ConfiguraVerifactu, ComprobacionesEnOrden)
{
    // The accepted configuration starts on 1 October 2025, the first day allowed: the case with 30
    // September is refused for its date.
    const TConfiguracionVerifactu bien{QStringLiteral("S"), {}, QStringLiteral("EMPRESA SL"), QStringLiteral("B11111111"),
                                       QStringLiteral("01 - IVA"), QDate(2025, 10, 1)};
    const struct { std::function<void(TConfiguracionVerifactu &)> cambia; const char *campo; const char *porque; } casos[] = {
        {[](TConfiguracionVerifactu &) {}, "", "all given"},
        {[](TConfiguracionVerifactu &c) { c.obligada.clear(); c.nombre.clear(); }, "EMPRESA_OBLIGADA", "no choice, first"},
        {[](TConfiguracionVerifactu &c) { c.obligada = QStringLiteral("N"); }, "MOTIVOEXENCION", "not obliged without a reason"},
        {[](TConfiguracionVerifactu &c) { c.obligada = QStringLiteral("N"); c.motivo = QStringLiteral("2"); c.inicio = {}; }, "",
         "not obliged: the date is not checked"},
        {[](TConfiguracionVerifactu &c) { c.nombre = QStringLiteral("  "); }, "EMPRESA_NOMBRE", "no name"},
        {[](TConfiguracionVerifactu &c) { c.cif.clear(); c.impuesto.clear(); }, "EMPRESA_CIF", "no identifier before no tax"},
        {[](TConfiguracionVerifactu &c) { c.impuesto.clear(); }, "IMPUESTO", "no tax"},
        {[](TConfiguracionVerifactu &c) { c.inicio = QDate(2025, 9, 30); }, "FECHAINICIO", "a day too early"},
        {[](TConfiguracionVerifactu &c) { c.inicio = {}; }, "FECHAINICIO", "no date"},
    };
    // Each case works on its own copy of the good data, so a change does not carry over to the
    // next one.
    for (const auto &c : casos) {
        TConfiguracionVerifactu datos = bien;
        c.cambia(datos);
        const auto rechazo = CompruebaConfiguracionVerifactu(datos);
        // No rejection becomes a null QString, which compares equal to an empty one, so an empty
        // field in the table means accepted.
        EXPECT_EQ(rechazo ? rechazo->campo : QString(), QString::fromLatin1(c.campo)) << c.porque;
    }
    // The user picks a descriptive text and the record needs the short code, so the order of the
    // texts counts: the first is F1, the second F2.
    EXPECT_EQ(TipoFacturaDe(TextosTipoFactura()[0]), QStringLiteral("F1"));
    EXPECT_EQ(TipoFacturaDe(TextosTipoFactura()[1]), QStringLiteral("F2"));
}

namespace {

class ConfiguraVerifactuTest : public ::testing::Test
{
protected:
    EntornoPrueba entorno;
    RutasPrueba rutas;
};

} // namespace

// With the table empty, opening the window has to make the row itself. It really is in the table
// while the window is open, and closing without a confirmed save must take it out again.
TEST_F(ConfiguraVerifactuTest, SinConfirmarNoQuedaNada)
{
    entorno.Ejecuta(QStringLiteral("DELETE FROM VERIFACTU"));
    entorno.Ejecuta(QStringLiteral("UPDATE EMPRESA SET NOMBRE = 'ADMINISTRACION DE PRUEBA SL', CIF = 'B11111111'"));
    // The script is declared outside the inner block, so it covers the closing as well as the
    // opening.
    GuionMensajes guion({});
    {
        Tfrmconfiguraverifactu frm;
        frm.FormShow();
        // One count checks four columns together: the name and identifier copied from EMPRESA, and
        // the starting values F1 and 1 January 2027.
        EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM VERIFACTU WHERE EMPRESA_NOMBRE = 'ADMINISTRACION DE PRUEBA SL' "
                                                "AND EMPRESA_CIF = 'B11111111' AND TIPOFACTURA = 'F1' AND FECHAINICIO = '2027-01-01'")),
                  1)
            << "made from the company's row";
        frm.close();
    }
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM VERIFACTU")), 0) << "never confirmed: removed on closing";
}

// The same edited row is saved twice, first answering No and then Yes. The values are not typed
// again in between, so the No must leave them in the window while writing nothing.
TEST_F(ConfiguraVerifactuTest, GrabarConfirmadoEscribeLaFilaLaEmpresaYElHistorico)
{
    entorno.Ejecuta(QStringLiteral("DELETE FROM VERIFACTU"));
    // Counted before the window opens, since the history is checked by its growth and not by an
    // exact number.
    const int logs = entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM VERIFACTU_LOGS"));
    Tfrmconfiguraverifactu frm;
    {
        GuionMensajes guion({});
        frm.FormShow();
    }
    // Long enough to tell the two columns apart: VERIFACTU keeps the 73 characters, EMPRESA a
    // shorter piece.
    const QString nombre = QStringLiteral("ADMINISTRACIONES Y GESTIONES INMOBILIARIAS DEL LEVANTE Y DEL SUR SOCIEDAD"); // 73
    frm.qryDatos->Edit();
    frm.qryDatos->FieldByName(QStringLiteral("EMPRESA_OBLIGADA")) = QStringLiteral("S");
    frm.qryDatos->FieldByName(QStringLiteral("EMPRESA_NOMBRE")) = nombre;
    frm.qryDatos->FieldByName(QStringLiteral("EMPRESA_CIF")) = QStringLiteral("B11111111");
    frm.qryDatos->FieldByName(QStringLiteral("IMPUESTO")) = QStringLiteral("03 - IGIC ( Canarias )");
    // The descriptive text goes in here, and the saved row is later searched by the code F2 in
    // TIPOFACTURA, so the save has to translate it.
    frm.qryDatos->FieldByName(QStringLiteral("DESTIPOFACTURA")) = TextosTipoFactura()[1];
    frm.qryDatos->FieldByName(QStringLiteral("FECHAINICIO")) = QDateTime(QDate(2025, 10, 1), QTime(0, 0));
    {
        GuionMensajes guion({kNo});
        EXPECT_FALSE(frm.bPostClick()) << "No to the confirmation";
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_TRUE(guion.Mostrados()[0].texto.startsWith(QStringLiteral("ATENCION: Atendiendo al reglamento RD 1007/2023")));
        // The row made on opening is there already, so the count looks for the S just typed and
        // not for an empty table.
        EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM VERIFACTU WHERE EMPRESA_OBLIGADA = 'S'")), 0);
    }
    {
        GuionMensajes guion({kSi});
        EXPECT_TRUE(frm.bPostClick());
    }
    // The test gives no value to DISPOSITIVO, so finding it filled shows that it did not come from
    // the edited fields.
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM VERIFACTU WHERE EMPRESA_OBLIGADA = 'S' AND TIPOFACTURA = 'F2' "
                                            "AND DISPOSITIVO IS NOT NULL AND CHAR_LENGTH(EMPRESA_NOMBRE) = 73")),
              1);
    // The first 30 characters are "ADMINISTRACIONES Y GESTIONES I". A save that did not cut the
    // name to the column would not leave this value.
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM EMPRESA WHERE NOMBRE = '%1' AND CIF = 'B11111111'").arg(nombre.left(30).trimmed())),
              1)
        << "the company keeps as much as its column holds";
    EXPECT_GT(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM VERIFACTU_LOGS")), logs) << "the database keeps the history";
    // An assertion that stops the test, because the cells read below need a first row.
    ASSERT_GT(FilasRejilla(frm.grLogs), 0);
    EXPECT_EQ(TextoCelda(frm.grLogs, 0, 0), QStringLiteral("F2")) << "the latest change first";
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$"))
                    .match(TextoCelda(frm.grLogs, 0, 7)).hasMatch())
        << "each change to the second: " << TextoCelda(frm.grLogs, 0, 7).toStdString();
}

// The actions are registered first and then looked up by name; a null pointer means the ribbon has
// nothing to run for that name.
TEST(ConfiguraVerifactu, ElMenuVerifactuQuedaActivo)
{
    RegistraFacturacion();
    for (const char *accion : {"ConfiguraVerifactu", "ConfiguraCertificado"})
        EXPECT_NE(AccionCinta(QString::fromLatin1(accion)), nullptr) << accion;
}

// The buttons come as bits added together: 1 | 2 shows Yes and No, 4 shows OK, and 8 shows No by
// itself. The kind picks the title, and kind 9 gets the general one about waiting for the user.
TEST(ConfiguraVerifactu, DialogoDeConfirmacion)
{
    const struct { int tipo, botones; const char *titulo; bool si, no, ok; } casos[] = {
        {3, 1 | 2, "Se necesita confirmación", true, true, false},
        {1, 4, "Error", false, false, true},
        {0, 8, "Atención", false, true, false},
        {9, 4, "Esperando acción del usuario", false, false, true},
    };
    for (const auto &c : casos) {
        Tfrmmensajesaeat frm;
        frm.Prepara(QStringLiteral("una\r\nlínea"), c.tipo, c.botones);
        EXPECT_EQ(frm.windowTitle(), QString::fromUtf8(c.titulo));
        // The line break goes without a blank in its place, so "una" and "línea" end up joined.
        EXPECT_EQ(frm.edTexto->toPlainText(), QStringLiteral("unalínea")) << "line breaks removed";
        // The window is not shown here, and isVisible would be false for every button in it.
        // isHidden tells whether the button itself was hidden.
        EXPECT_EQ(!frm.bSi->isHidden(), c.si) << c.titulo;
        EXPECT_EQ(!frm.bNo->isHidden(), c.no) << c.titulo;
        EXPECT_EQ(!frm.bOk->isHidden(), c.ok) << c.titulo;
    }
}
