// Mass printing: which receipts each dialog selects, the VeriFactu check of every one before any
// row is written, one report for any number of receipts, and the dialogs' defaults and note.
#include "receipts/prueba_impresion.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QProgressBar>
#include <QTest>

#include "core/comun/umensajes.h"
#include "platform/report/herramientas_pdf.h"
#include "receipts/impresion/impresionMasiva.h"
#include "receipts/remesas/remesas.h"
#include "receipts/impresion/uImprimirRecibos.h"
#include "receipts/impresion/uImprimirRecibosInq.h"
#include "receipts/notas/uListadoNotas.h"
#include "report/format.h"
#include "support/modal.h"

using pruebas::PruebaImpresion;
using pruebas::TRecibo;

namespace {

// Follows a mass print from filter to PDF against the sample database. SeleccionFinca or
// SeleccionRemesa turns a filter into a TSeleccion, LeeSeleccion reads it into an ordered list of
// receipts, and ImprimeRecibosMasivo prints that list; the dialog test enters through
// bImprimirClick instead. GoogleTest builds a fixture per test, so each one starts from the same
// five receipts added here and by the base. Results are judged by the receipt codes, the rows
// added to IMP_RECIBO, the messages GuionMensajes gathers and the text or page count of the PDF.
class ImpresionMasiva : public PruebaImpresion
{
protected:
    // Besides the sample receipts 9001 (MARÍA, an invoice) and 9002 (LUIS), both unpaid, with no
    // bank and a payer with no tenant row: a paid one with a bank, an unpaid invoice with a bank and
    // an unpaid one of May, the three paid by tenant 1, who has an e-mail address.
    ImpresionMasiva()
    {
        // The three names begin with A, B and Z, so they sort around LUIS and MARÍA: a wrong order
        // or a wrong name range changes the expected list.
        Recibo({.codigo = 81, .apeynom = QStringLiteral("ANA PAGADA"), .cobrado = 100, .banco = QStringLiteral("2100"), .pagador = 1});
        Recibo({.codigo = 82, .apeynom = QStringLiteral("BERTA BANCO"), .banco = QStringLiteral("2100"), .pagador = 1,
                .factura = QStringLiteral("F82")});
        Recibo({.codigo = 83, .apeynom = QStringLiteral("ZAPATA"), .pagador = 1, .fecha = QStringLiteral("2024-05-10")});
    }
    // Keeps the order in which LeeSeleccion returns the receipts, so comparing with an expected
    // list checks the sorting as well as the choice.
    static QList<int> Codigos(const TSeleccion &s)
    {
        QList<int> codigos;
        for (const TReciboMasivo &r : LeeSeleccion(s))
            codigos << r.codrecaudacion;
        return codigos;
    }
};

TFiltroImpresion Filtro(TDomiciliacion d, bool facturas, bool sinDeuda, bool sinMail) { return {d, facturas, sinDeuda, sinMail}; }

TFiltroFinca Finca(const TFiltroImpresion &comun, const QString &desde = {}, const QString &hasta = {},
                   const QDate &desdeFecha = {}, const QDate &hastaFecha = {}, int finca = 12)
{
    TFiltroFinca f;
    // Assigns just the base part through a reference: the options common to both dialogs are
    // copied at once, and the fields of TFiltroFinca itself are filled in below.
    static_cast<TFiltroImpresion &>(f) = comun;
    f.codfinca = finca;
    f.desdeInquilino = desde;
    f.hastaInquilino = hasta;
    f.desdeFecha = desdeFecha;
    f.hastaFecha = hastaFecha;
    return f;
}

// `solo` changes the meaning of `referencia`: false makes it the lowest reference to include, true
// the one reference wanted. With "0000000081" and `solo` false, 81, 82 and 83 are selected and
// 9001 and 9002 stay out.
TFiltroRemesa Remesa(const TFiltroImpresion &comun, int remesa, const QString &referencia = {}, bool solo = false,
                     TOrdenRemesa orden = TOrdenRemesa::Inquilino)
{
    TFiltroRemesa f;
    static_cast<TFiltroImpresion &>(f) = comun;
    f.codremesa = remesa;
    f.referencia = referencia;
    f.soloReferencia = solo;
    f.orden = orden;
    return f;
}

} // namespace

TEST_F(ImpresionMasiva, SeleccionDeLaFincaConTodosSusFiltros)
{
    // A fixed "today", later than the dates of the five receipts, so the result does not depend on
    // the day the test is run.
    const QDate hoy(2024, 6, 1);
    const auto todos = Filtro(TDomiciliacion::Todos, false, true, false);
    // Upper bounds take in what they name. "M" still includes MARÍA, although the full name sorts
    // after the bare letter, and 1 March counts to the end of the day; "B" as the lower name drops
    // ANA. In the e-mail case 81, 82 and 83 go because tenant 1 has an address.
    const struct { const char *caso; TFiltroFinca filtro; QList<int> esperados; } casos[] = {
        {"por nombre", Finca(todos), {81, 82, 9002, 9001, 83}},
        // Every option applies to every receipt: a paid one with a bank is not a receipt to collect.
        {"no domiciliados con deuda", Finca(Filtro(TDomiciliacion::NoDomiciliados, false, false, false)), {9002, 9001, 83}},
        {"domiciliados", Finca(Filtro(TDomiciliacion::Domiciliados, false, true, false)), {81, 82}},
        {"solo facturas", Finca(Filtro(TDomiciliacion::Todos, true, true, false)), {82, 9001}},
        {"sin mail", Finca(Filtro(TDomiciliacion::Todos, false, true, true)), {9002, 9001}},
        {"desde abril", Finca(todos, {}, {}, QDate(2024, 4, 1)), {83}},
        {"hasta el 1 de marzo, el día entero", Finca(todos, {}, {}, {}, QDate(2024, 3, 1)), {81, 82, 9002, 9001}},
        {"de B a M", Finca(todos, QStringLiteral("B"), QStringLiteral("M")), {82, 9002, 9001}},
        {"otra finca", Finca(todos, {}, {}, {}, {}, 1234), {}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(Codigos(SeleccionFinca(c.filtro, hoy)), c.esperados) << c.caso;
}

TEST_F(ImpresionMasiva, SeleccionDeLaRemesaPorReferenciaYOrden)
{
    const auto todos = Filtro(TDomiciliacion::Todos, false, true, false);
    // By reference 9001 comes before 9002, while by name LUIS (9002) would come before MARÍA
    // (9001), so the result shows which order was used. A blank reference with `solo` set is no
    // filter at all: the five receipts come back instead of none.
    const struct { const char *caso; TFiltroRemesa filtro; QList<int> esperados; } casos[] = {
        {"valores del diálogo", Remesa(Filtro(TDomiciliacion::NoDomiciliados, false, false, false), 1, {}, false, TOrdenRemesa::Referencia),
         {9001, 9002, 83}},
        {"solo esta referencia", Remesa(todos, 1, QStringLiteral("0000000008"), true, TOrdenRemesa::Referencia), {9002}},
        // Compared as stored text: without its zeros the number matches nothing.
        {"sin los ceros", Remesa(todos, 1, QStringLiteral("8"), true, TOrdenRemesa::Referencia), {}},
        {"solo esta sin número", Remesa(todos, 1, QStringLiteral(" "), true, TOrdenRemesa::Referencia), {9001, 9002, 81, 82, 83}},
        {"desde la referencia", Remesa(todos, 1, QStringLiteral("0000000081")), {81, 82, 83}},
        {"otra remesa", Remesa(todos, 2), {}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(Codigos(SeleccionRemesa(c.filtro)), c.esperados) << c.caso;
}

TEST_F(ImpresionMasiva, UnRechazoDeVerifactuParaLaTandaAntesDeEscribirNada)
{
    // Owner 3 sends from 2025 on and has no certificate chosen: the check refuses the receipt.
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_PROPIETARIOS SET VERIFACTU_ENTORNO = 'Activado modalidad Verifactu' WHERE CODIGO = 3"));
    // The blanks around the name exercise the trimming: the message checked below shows DE
    // VERIFACTU without them.
    Recibo({.codigo = 84, .apeynom = QStringLiteral("  DE VERIFACTU "), .propietario = 3, .factura = QStringLiteral("A84"),
            .fecha = QStringLiteral("2025-03-01")});
    const auto recibos = LeeSeleccion(
        SeleccionRemesa(Remesa(Filtro(TDomiciliacion::Todos, false, true, false), 1, {}, false, TOrdenRemesa::Referencia)));
    // The refused receipt has to be the last of the six, which is why the selection is sorted by
    // reference. A check made receipt by receipt while printing would have written rows for the
    // five before it, and the row count below would show it.
    ASSERT_EQ(recibos.back().codrecaudacion, 84);
    GuionMensajes guion({});
    const int antes = Filas();
    TOpcionesMasiva opciones;
    opciones.salida = TSalidaMasiva::Pdf;
    opciones.fichero = Salida(QStringLiteral("rechazada.pdf"));
    EXPECT_FALSE(ImprimeRecibosMasivo(recibos, opciones));
    EXPECT_EQ(Filas(), antes);
    // The check's own messages (no certificate, not configured), then the receipt that stopped the run.
    ASSERT_EQ(guion.Mostrados().size(), 3u);
    EXPECT_EQ(guion.Mostrados().back().texto, QStringLiteral("La factura que ha dado error es: DE VERIFACTU - número factura:A84"));
    EXPECT_EQ(guion.Mostrados().back().tipo, kError);
    EXPECT_FALSE(QFile::exists(opciones.fichero));

    // A second script gathers the messages from here on, so the three above do not count. An empty
    // list is refused with a message, not printed as a blank report.
    GuionMensajes vacio({});
    EXPECT_FALSE(ImprimeRecibosMasivo({}, opciones));
    ASSERT_EQ(vacio.Mostrados().size(), 1u);
    EXPECT_EQ(vacio.Mostrados()[0].texto, QStringLiteral("No existen registros que cumplan la condición"));
}

// More receipts than a list of keys in one statement could hold: one report with every receipt,
// each on its page and in the selection's order.
TEST_F(ImpresionMasiva, CualquierNumeroDeRecibosEnUnInforme)
{
    constexpr int kRecibos = 1600;
    entorno.Ejecuta(QStringLiteral("INSERT INTO ALQ_REMESAS (CODREMESAS, TEXTOREMESA, FECHAEMISION, FECHACARGO) "
                                   "VALUES (2, 'ABRIL', '2024-04-01', '2024-04-05')"));
    // The counter gives each receipt all its data: for i = 1499 the code is 21499, the name
    // INQUILINO 01499 and the amount 1509. The zeros from lpad matter: without them the names
    // would sort as text, 10 before 2, and position i of the selection would no longer be receipt
    // i.
    dm->datos.ExecuteImmediate(dm->transacion, QStringLiteral(
        "execute block as declare i integer = 0; begin while (i < %1) do begin "
        "insert into ALQ_VOLUNTA (CODRECAUDACION, CODINQUILINO, CODPAGADOR, APEYNOM, REFRECIBO, FECHAEMISION, CODREMESAS, "
        "EUROPRINCIPAL, EUROIVA, EUROIRPF, EUROIMPORTE, AEUROIMPORTE, CODINMUEBLE, CODPROPIETARIO, CODFINCA, CODSERIE) "
        "values (20000 + :i, 2, 2, 'INQUILINO ' || lpad(:i, 5, '0'), lpad(cast(20000 + :i as integer), 10, '0'), '2024-04-01', 2, "
        "10, 0, 0, 10 + :i, 0, 101, 1, 12, 1); "
        "insert into ALQ_ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, DESCONCEPTO, EUROBASE, EUROIMPORTE) "
        "values (50000 + :i, 20000 + :i, 'RENTA', 10 + :i, 10 + :i); i = i + 1; end end").arg(kRecibos));
    const auto recibos = LeeSeleccion(SeleccionRemesa(Remesa(Filtro(TDomiciliacion::Todos, false, true, false), 2)));
    ASSERT_EQ(int(recibos.size()), kRecibos);
    GuionMensajes guion({});
    TOpcionesMasiva opciones;
    opciones.formato = 2;
    opciones.salida = TSalidaMasiva::Pdf;
    opciones.fichero = Salida(QStringLiteral("abril.pdf"));
    std::pair<int, int> progreso;
    // Keeps the last call alone, so what is compared after the run is its final step, 1600 of
    // 1600. If it were not called, the pair would still be 0 and 0.
    opciones.progreso = [&](int hechos, int total) { progreso = {hechos, total}; };
    ASSERT_TRUE(ImprimeRecibosMasivo(recibos, opciones)) << (guion.Mostrados().empty() ? "" : guion.Mostrados()[0].texto.toStdString());
    EXPECT_EQ(progreso, std::make_pair(kRecibos, kRecibos));
    const QStringList paginas = pruebas::PaginasTexto(opciones.fichero);
    ASSERT_EQ(paginas.size(), kRecibos);
    // Both ends of the run and both sides of 1500: index 1499 is the 1500th receipt and index 1500
    // the next one, where a list split in blocks of that size could lose or repeat a receipt.
    const int muestras[] = {0, 1499, 1500, kRecibos - 1};
    for (int i : muestras) {
        EXPECT_TRUE(paginas[i].contains(QStringLiteral("INQUILINO %1").arg(i, 5, 10, QChar(u'0')))) << i;
        EXPECT_TRUE(paginas[i].contains(report::FormatNumber(10 + i, QStringLiteral("#,##0.00")))) << i;
    }
    // The run's list of keys goes with it.
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM IMP_RECIBO_TANDA")), 0);
}

TEST_F(ImpresionMasiva, DialogosConSusValoresYUnaNotaParaTodaLaRemesa)
{
    TfrmImprimirRecibosInq finca;
    EXPECT_EQ(finca.windowTitle(), QStringLiteral("Impresión masiva de Recibos"));
    EXPECT_EQ(finca.cbFormato->count(), 8);
    // Position 2 takes receipts with and without a bank, and the checked box adds the paid ones,
    // so the defaults leave out no receipt of the building. The five pages expected at the end
    // depend on this.
    EXPECT_EQ(finca.cbDomiciliacion->currentIndex(), 2);
    EXPECT_TRUE(finca.chkSinDeuda->isChecked());

    entorno.Ejecuta(QStringLiteral("INSERT INTO NOTAS (CODIGO, TITULO, DESCRIPCION) VALUES (4, 'AVISO', 'Nota de la remesa')"));
    TfrmImprimirRecibos remesa;
    remesa.CodRemesa = 1;
    // The batch dialog starts narrower: position 0 leaves out receipts with a bank and the
    // unchecked box the paid ones, so 81 and 82 drop out and three remain.
    EXPECT_EQ(remesa.cbDomiciliacion->currentIndex(), 0);
    EXPECT_FALSE(remesa.chkSinDeuda->isChecked());
    EXPECT_EQ(remesa.cbOrden->currentText(), QStringLiteral("Inquilino"));
    remesa.cbFormato->setCurrentIndex(FormatoT1);
    remesa.Salida = TSalidaMasiva::Pdf;
    remesa.FicheroPdf = Salida(QStringLiteral("t1.pdf"));
    int selectores = 0;
    // Has to be set before bImprimirClick, because the note window is modal and holds the click
    // until it closes. It chooses note 4 by its code and counts the windows, to show that three
    // receipts need one question.
    AlAbrirseModal([&](QWidget *w) {
        auto *notas = qobject_cast<TfrmListadoNotas *>(w);
        ASSERT_NE(notas, nullptr);
        ++selectores;
        notas->edCodigoChange(QStringLiteral("4"));
        notas->bAceptarClick();
    });
    GuionMensajes guion({});
    const int antes = entorno.Entero(QStringLiteral("SELECT MAX(CODIGO) FROM IMP_RECIBO"));
    int mayor = 0;
    // The bar is back at 0 of 20 when the click returns, so its highest value has to be caught
    // from the signal during the run.
    QObject::connect(remesa.Progreso, &QProgressBar::valueChanged, [&](int valor) { mayor = std::max(mayor, valor); });
    ASSERT_TRUE(remesa.bImprimirClick());
    EXPECT_EQ(mayor, 3);
    EXPECT_EQ(selectores, 1);
    // 9001, 9002 and 83: not domiciliated and with something to collect.
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM IMP_RECIBO WHERE CODIGO > %1").arg(antes)), 3);
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM IMP_RECIBO WHERE CODIGO > %1 AND NOTAS = 'Nota de la remesa'").arg(antes)), 3);
    EXPECT_EQ(pruebas::NumeroPaginas(remesa.FicheroPdf), 3);
    EXPECT_EQ(remesa.Progreso->maximum(), 20);
    EXPECT_EQ(remesa.Progreso->value(), 0);

    // The building dialog never asks for a note: every receipt of building 12, none with a note.
    finca.codfinca = 12;
    finca.cbFormato->setCurrentIndex(FormatoT1);
    finca.Salida = TSalidaMasiva::Pdf;
    finca.FicheroPdf = Salida(QStringLiteral("finca.pdf"));
    // The format is T1 again, so a note window would open here if this dialog asked for one. The
    // watcher has to exist before the click to see it.
    const SinVentanasModales sinVentanas;
    const int antesFinca = entorno.Entero(QStringLiteral("SELECT MAX(CODIGO) FROM IMP_RECIBO"));
    ASSERT_TRUE(finca.bImprimirClick());
    EXPECT_TRUE(sinVentanas.Abiertas().empty());
    EXPECT_EQ(pruebas::NumeroPaginas(finca.FicheroPdf), 5);
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM IMP_RECIBO WHERE CODIGO > %1 AND NOTAS = ''").arg(antesFinca)), 5);
    EXPECT_TRUE(guion.Mostrados().empty());
}

// The sample administration's month, generated and printed as a whole in every format: nothing in
// it stops the run (owner 3's VeriFactu settings are there, switched off).
TEST_F(ImpresionMasiva, ElMesDeLaMuestraSeImprimeEntero)
{
    const QDate emision = QDate::currentDate();
    const TNuevaRemesa remesa{entorno.Entero(QStringLiteral("SELECT CODIGO FROM ALQ_CODREMESAS")), QStringLiteral("MES DE MUESTRA"),
                              emision, emision.addDays(4)};
    const int generados = GeneraRemesa(dm->datos, dm->transacion, remesa, {{12, 1234}, 0});
    const auto recibos = LeeSeleccion(SeleccionRemesa(Remesa(Filtro(TDomiciliacion::Todos, false, true, false), remesa.codremesas)));
    ASSERT_EQ(int(recibos.size()), generados);
    // Without receipts of owner 3 in the batch, a run with no messages would say nothing about his
    // switched-off settings.
    ASSERT_GE(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ALQ_VOLUNTA WHERE CODREMESAS = %1 AND CODPROPIETARIO = 3")
                                 .arg(remesa.codremesas)),
              5)
        << "owner 3's units among them";
    for (int formato = 0; formato < int(FormatosImpresionMasiva().size()); ++formato) {
        SCOPED_TRACE(FormatosImpresionMasiva()[formato].toStdString());
        GuionMensajes guion({});
        TOpcionesMasiva opciones;
        opciones.formato = formato;
        opciones.salida = TSalidaMasiva::Pdf;
        opciones.fichero = Salida(QStringLiteral("mes_%1.pdf").arg(formato));
        EXPECT_TRUE(ImprimeRecibosMasivo(recibos, opciones));
        EXPECT_TRUE(guion.Mostrados().empty()) << guion.Mostrados()[0].texto.toStdString();
        // At least, not exactly: a receipt may take more than one page in some format.
        EXPECT_GE(pruebas::NumeroPaginas(opciones.fichero), int(recibos.size()));
    }
}
