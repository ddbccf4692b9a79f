// Printing one receipt: the VeriFactu check first, the note of the T1 format, the preview and the
// PDF file that says whether it was written.
#include "receipts/prueba_impresion.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTest>

#include "core/arranque/globales_prueba.h"
#include "core/base/moduloDatos.h"
#include "core/arranque/principal.h"
#include "core/comun/umensajes.h"
#include "platform/report/herramientas_pdf.h"
#include "receipts/comun/serviciosFacturacion.h"
#include "receipts/impresion/impRecibo.h"
#include "receipts/impresion/imprimeRecibo.h"
#include "receipts/notas/uListadoNotas.h"
#include "report/preview.h"
#include "support/modal.h"
#include "support/servicios_prueba.h"

using pruebas::PruebaImpresion;
using pruebas::TRecibo;

namespace {

// Prints receipts singly through ImprimeReciboPDF, ImprimeRecibo and ImprimeReciboHistorico, and
// several to separate files through TRecibosPdf. A print that passes its checks adds a row to
// IMP_RECIBO before the preview or the file is produced, so the row count, the messages and the
// file together tell how far it got. Previews and the note window are modal, so the handlers that
// close them are set up ahead of the call that opens them.
class ImprimeReciboTest : public PruebaImpresion
{
protected:
    // The row with the highest code is taken as the one just printed, so this has to be asked
    // right after the print it refers to.
    int UltimaFila() { return entorno.Entero(QStringLiteral("SELECT MAX(CODIGO) FROM IMP_RECIBO")); }
};

// Closes the preview when it opens (another modal window may come first); its page count in `paginas`.
void CierraVistaPrevia(int &paginas, const std::source_location &donde = std::source_location::current())
{
    // The page count is read before reject(), while the window still has its document. `paginas`
    // is written through the reference once the preview opens, so it must outlive the print;
    // `donde` hands on the position of the calling test instead of this helper's.
    AlAbrirse<report::PreviewWindow>(
        [&paginas](report::PreviewWindow *v) {
            paginas = v->PageCount();
            v->reject();
        },
        donde);
}

} // namespace

TEST_F(ImprimeReciboTest, PdfDiceSiSeEscribio)
{
    // Owner 3 sends from 2025 on and has no certificate chosen: an unregistered receipt of his is refused.
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_PROPIETARIOS SET VERIFACTU_ENTORNO = 'Activado modalidad Verifactu' WHERE CODIGO = 3"));
    Recibo({.codigo = 70, .propietario = 3, .fecha = QStringLiteral("2025-03-01")});
    // More lines than the print row has columns: refused with its reason, nothing written.
    Recibo({.codigo = 71});
    for (int i = 0; i < 21; ++i)
        Linea(71, QStringLiteral("LINEA %1").arg(i), i);
    // Tells three outcomes apart: written, failed once the print row existed, and refused before
    // it. For 9001 in a folder that does not exist the row stays although no file comes out; 70
    // and 71 leave neither.
    const struct { int recibo; QString fichero; bool escrito; bool fila; std::size_t mensajes; } casos[] = {
        {9001, Salida(QStringLiteral("documento_9001.pdf")), true, true, 0},
        {9001, QStringLiteral("/no/existe/documento_9001.pdf"), false, true, 1},
        {70, Salida(QStringLiteral("documento_70.pdf")), false, false, 2},   // no certificate, not configured
        {71, Salida(QStringLiteral("documento_71.pdf")), false, false, 1},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.fichero.toStdString());
        // A new script for each case, so `mensajes` in the table counts the messages of that case
        // alone.
        GuionMensajes guion({});
        const int antes = Filas();
        EXPECT_EQ(ImprimeReciboPDF(c.recibo, QStringLiteral("alq_recibo"), c.fichero), c.escrito);
        EXPECT_EQ(QFile::exists(c.fichero), c.escrito);
        EXPECT_EQ(Filas(), antes + (c.fila ? 1 : 0));
        EXPECT_EQ(guion.Mostrados().size(), c.mensajes);
        if (c.recibo == 71 && !guion.Mostrados().empty()) {
            EXPECT_EQ(guion.Mostrados()[0].texto, TextoExcesoConceptos());
        }
    }
}

// A run of receipts each to its own file, written together: every receipt's file holds its own
// receipt, whole, as one printed alone; a refusal or a failure leaves only that receipt without
// its file, told as when it is printed alone.
TEST_F(ImprimeReciboTest, VariosPdfDeUnaVezCadaReciboEnElSuyo)
{
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_PROPIETARIOS SET VERIFACTU_ENTORNO = 'Activado modalidad Verifactu' WHERE CODIGO = 3"));
    Recibo({.codigo = 70, .propietario = 3, .fecha = QStringLiteral("2025-03-01")});
    Recibo({.codigo = 71});
    for (int i = 0; i < 21; ++i)
        Linea(71, QStringLiteral("LINEA %1").arg(i), i);
    Recibo({.codigo = 72, .apeynom = QStringLiteral("ÚRSULA OTERO PIÑA"), .importe = 250});
    // The same receipt printed alone, as the model with which its file from the run is compared
    // below.
    const QString solo = Salida(QStringLiteral("solo_9001.pdf"));
    {
        GuionMensajes guion({});
        ASSERT_TRUE(ImprimeReciboPDF(9001, QStringLiteral("alq_recibo"), solo));
    }
    // `anadido` and `escrito` differ in the last row alone: Anade accepts the receipt and its file
    // fails later, in Escribe. The refused 70 stands between two accepted receipts, so if it
    // shifted the pages, the text of 72 would come out wrong.
    const struct { int recibo; QString fichero; bool anadido; bool escrito; std::size_t mensajes; } casos[] = {
        {9001, Salida(QStringLiteral("tanda_9001.pdf")), true, true, 0},
        {70, Salida(QStringLiteral("tanda_70.pdf")), false, false, 2},
        {72, Salida(QStringLiteral("tanda_72.pdf")), true, true, 0},
        {71, Salida(QStringLiteral("tanda_71.pdf")), false, false, 1},
        {9001, QStringLiteral("/no/existe/tanda_9001.pdf"), true, false, 1},
    };
    GuionMensajes guion({});
    TRecibosPdf recibos(QStringLiteral("alq_recibo"));
    std::size_t mensajes = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.fichero.toStdString());
        EXPECT_EQ(recibos.Anade(c.recibo, c.fichero), c.anadido);
        mensajes += c.mensajes;
        // `mensajes` is a running total: 0, 2, 2, 3, 4. The last case is left out here because its
        // message comes with Escribe: at this point 3 have been shown and the total already says
        // 4.
        if (c.escrito || !c.anadido) {
            EXPECT_EQ(guion.Mostrados().size(), mensajes);
        }
    }
    QStringList esperados;
    for (const auto &c : casos)
        if (c.escrito)
            esperados << c.fichero;
    // The files come back in the order they were added, without the refused and failed ones:
    // tanda_9001 and then tanda_72.
    EXPECT_EQ(recibos.Escribe(), esperados);
    ASSERT_EQ(guion.Mostrados().size(), mensajes);
    EXPECT_EQ(guion.Mostrados().back().texto, QStringLiteral("No se ha podido escribir el fichero PDF /no/existe/tanda_9001.pdf"));
    for (const auto &c : casos)
        EXPECT_EQ(QFile::exists(c.fichero), c.escrito) << c.fichero.toStdString();
    EXPECT_EQ(pruebas::TextoPdf(casos[0].fichero), pruebas::TextoPdf(solo));
    EXPECT_EQ(pruebas::NumeroPaginas(casos[0].fichero), 1);
    const QString otro = pruebas::TextoPdf(casos[2].fichero);
    EXPECT_TRUE(otro.contains(QStringLiteral("ÚRSULA OTERO PIÑA"))) << otro.toStdString();
    EXPECT_FALSE(otro.contains(QStringLiteral("PAGADOR DE PRUEBA")));
    EXPECT_TRUE(recibos.Escribe().isEmpty()) << "what was written is not written again";
}

TEST_F(ImprimeReciboTest, SinLaComprobacionDeFacturacionNoSeImprimeElReciboDeUnPropietarioConVerifactu)
{
    // Owner 3 uses VeriFactu; the receipt of 9001's owner does not.
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_PROPIETARIOS SET VERIFACTU_ENTORNO = 'Activado modalidad Verifactu' WHERE CODIGO = 3"));
    Recibo({.codigo = 70, .propietario = 3, .fecha = QStringLiteral("2025-03-01")});
    // An empty function takes the place of the service. The assertion confirms that this counts as
    // not registered; otherwise the cases below would be testing the ordinary check.
    ServicioDePrueba sinComprobar(ServicioComprobarEnvioVerifactu, {});
    ASSERT_FALSE(ServicioRegistrado(ServicioComprobarEnvioVerifactu));
    // The missing check stops a receipt when its owner uses VeriFactu: 70 is refused with one
    // message, 9001 prints as usual, and an unknown code fails without a message.
    const struct { int recibo; bool escrito; std::size_t mensajes; } casos[] = {
        {70, false, 1},
        {9001, true, 0},
        {123456, false, 0}, // no such receipt
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.recibo);
        const QString pdf = Salida(QStringLiteral("sin_servicio_%1.pdf").arg(c.recibo));
        GuionMensajes guion({});
        const int antes = Filas();
        EXPECT_EQ(ImprimeReciboPDF(c.recibo, QStringLiteral("alq_recibo"), pdf), c.escrito);
        EXPECT_EQ(QFile::exists(pdf), c.escrito);
        EXPECT_EQ(Filas(), antes + (c.escrito ? 1 : 0));
        ASSERT_EQ(guion.Mostrados().size(), c.mensajes);
        if (c.mensajes) {
            EXPECT_EQ(guion.Mostrados()[0].texto, QString::fromUtf8(TextoVerifactuNoDisponible));
        }
    }
}

TEST_F(ImprimeReciboTest, TrasEntrarEnCatalanElReciboSaleDeLaCarpetaCatalana)
{
    // Declared ahead of the loop, because each pass overwrites the global paths that the whole
    // program shares.
    GlobalesGuardados globales;
    // The program folder as the installation lays it out.
    QTemporaryDir programa;
    // A result other than 0 ends the test here, as the passes below need the folder filled;
    // QProcess::execute also returns a negative number when bash cannot be started.
    ASSERT_EQ(QProcess::execute(QStringLiteral("bash"), {qEnvironmentVariable("QUORVANTE_SOURCE_DIR") + QStringLiteral("/scripts/informes.sh"),
                                                         programa.path()}),
              0);
    // Both passes work on the same database, so each has its own receipt code. The colons in the
    // unwanted texts matter: "Domiciliació:" is not found inside "Domiciliación:", nor "MODELO:"
    // inside "MODEL:", so one language is not mistaken for the other.
    const struct { bool catalan; int recibo; QStringList salen, noSalen; } casos[] = {
        {false, 80, {"Fecha", "Inmueble", "Pagado", "Domiciliación: ES79", "MARCA:SEAT MODELO:IBIZA"}, {"Referència Rebut", "Domiciliació:"}},
        {true, 81, {"Referència Rebut", "Número Factura", "Data", "Immoble", "Retenció", "PAGAT", "Domiciliació: ES79",
                    "MARCA:SEAT MODEL:IBIZA"},
         {"Fecha", "Domiciliación", "MODELO:"}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.catalan ? "catalan" : "castellano");
        // The login as start-up runs it, the language chosen.
        CierraBasesDatos();
        RutaBaseDatos = entorno.Ubicacion();
        // Both paths start at the base folder. Start-up is then expected to add /cat to
        // RutaPrograma when Catalan is chosen and to leave it alone otherwise.
        RutaPrograma = RutaProgramaBase = programa.path();
        TPasosArranque pasos;
        pasos.pideAcceso = [] { return true; };
        pasos.catalan = [&c] { return c.catalan; };
        GuionMensajes guion({});
        ASSERT_EQ(Arranca(pasos), TFinArranque::Iniciado);
        ASSERT_EQ(RutaPrograma, programa.path() + (c.catalan ? QStringLiteral("/cat") : QString()));

        // Inserted after start-up, since the databases were closed just before it.
        Recibo({.codigo = c.recibo, .banco = QStringLiteral("0049")});
        Linea(c.recibo, QStringLiteral("RENTA"), 100, 1);
        entorno.Ejecuta(QStringLiteral("UPDATE ALQ_VOLUNTA SET VEHICULO_MARCA = 'SEAT', VEHICULO_MODELO = 'IBIZA' "
                                       "WHERE CODRECAUDACION = %1").arg(c.recibo));
        const QString pdf = Salida(QStringLiteral("recibo_%1.pdf").arg(c.recibo));
        ASSERT_TRUE(ImprimeReciboPDF(c.recibo, QStringLiteral("alq_recibo"), pdf));
        EXPECT_TRUE(guion.Mostrados().empty());
        const QString texto = pruebas::TextoPdf(pdf);
        for (const QString &t : c.salen)
            EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
        for (const QString &t : c.noSalen)
            EXPECT_FALSE(texto.contains(t)) << t.toStdString();
    }
}

TEST_F(ImprimeReciboTest, FormatoT1PreguntaLaNotaSoloEnVistaPrevia)
{
    entorno.Ejecuta(QStringLiteral("INSERT INTO NOTAS (CODIGO, TITULO, DESCRIPCION) VALUES (3, 'PAGO', 'Pague antes del dia 5')"));
    const struct { bool acepta; QString nota; } casos[] = {{false, QString()}, {true, QStringLiteral("Pague antes del dia 5")}};
    for (const auto &c : casos) {
        GuionMensajes guion({});
        // No document has -1 pages, so a preview that does not open makes the check below fail.
        int paginas = -1;
        bool picker = false;
        // Two modal windows come one after the other, the note picker and the preview. The handler
        // for the preview is set from inside this one, before the picker closes, because the print
        // then goes straight on to the preview. Closing the picker without accepting does not
        // cancel the print: the preview still opens and the row has no note.
        AlAbrirseModal([&, acepta = c.acepta](QWidget *w) {
            auto *notas = qobject_cast<TfrmListadoNotas *>(w);
            picker = notas != nullptr;
            CierraVistaPrevia(paginas);
            if (notas && acepta)
                notas->bAceptarClick();
            else
                w->close();
        });
        ImprimeRecibo(9001, QStringLiteral("alq_reciboT1"));
        EXPECT_TRUE(picker);
        EXPECT_EQ(paginas, 1);
        EXPECT_EQ(Texto(Fila(UltimaFila()), "NOTAS"), c.nota) << c.acepta;
        EXPECT_TRUE(guion.Mostrados().empty());
    }
    // The PDF asks nothing: no window opens.
    const SinVentanasModales sinVentanas;
    // Uses the same T1 report as the previews above, so what keeps the note window from opening is
    // the output being a file.
    EXPECT_TRUE(ImprimeReciboPDF(9001, QStringLiteral("alq_reciboT1"), Salida(QStringLiteral("t1.pdf"))));
    EXPECT_TRUE(sinVentanas.Abiertas().empty());
    EXPECT_EQ(Texto(Fila(UltimaFila()), "NOTAS"), QString());
}

TEST_F(ImprimeReciboTest, VistaPreviaDeUnReciboLiquidado)
{
    // Code 9001 is also among the live receipts under another name, so the name in the print row
    // tells which of the two tables was read.
    entorno.Ejecuta(QStringLiteral(
        "INSERT INTO LIQUIDACION_ALQ_VOLUNTA (CODRECAUDACION, CODINQUILINO, APEYNOM, REFRECIBO, FECHAEMISION, CODREMESAS, "
        "EUROIMPORTE, AEUROIMPORTE, CODINMUEBLE, CODPROPIETARIO, CODFINCA, CODSERIE) "
        "VALUES (9001, 0, 'PAGADOR LIQUIDADO', '0000000007', '2024-03-01', 1, 2401.25, 2401.25, 102, 1, 12, 1)"));
    GuionMensajes guion({});
    int paginas = -1;
    CierraVistaPrevia(paginas);
    const int antes = Filas();
    ImprimeReciboHistorico(9001, QStringLiteral("alq_recibo"));
    EXPECT_EQ(paginas, 1);
    EXPECT_EQ(Filas(), antes + 1);
    EXPECT_EQ(Texto(Fila(UltimaFila()), "INQUILINO_NOMBRE"), QStringLiteral("PAGADOR LIQUIDADO"));
    EXPECT_TRUE(guion.Mostrados().empty());
}
