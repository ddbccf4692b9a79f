// A batch's receipts mailed to a local SMTP server (STARTTLS, a certificate of a test authority):
// 1,000 receipts, each exported to its own PDF and sent in a message of its own over a connection
// of its own, with the process's resident memory after the first 100 and after all of them; the
// PDFs alone, beside the same receipts in one PDF and each receipt printed alone.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/base/defines.h"
#include "core/base/moduloDatos.h"
#include "core/comun/umensajes.h"
#include "core/informes/uImprimir.h"
#include "db/db.h"
#include "documents/correo/envioCorreo.h"
#include "documents/correo/envioRecibos.h"
#include "entorno_bench.h"
#include "instalacion_bench.h"
#include "platform/certs/certificados_prueba.h"
#include "platform/mail/servidor_smtp.h"
#include "core/informes/imprimir.h"
#include "receipts/impresion/impresionMasiva.h"
#include "receipts/impresion/imprimeRecibo.h"

namespace {

// The batch size and the figure the checks compare with. The memory sample in the mailing
// benchmark needs it to be at least 100.
constexpr int kRecibos = 1000;

// Takes the second field of statm, the resident pages, times the page size, in units of a million
// bytes: 25,000 pages of 4,096 bytes give 102.4. An unreadable file or a missing field gives 0
// instead of an error.
double MegasResidentes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> campos = statm.readAll().split(' ');
    return campos.size() > 1 ? campos[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / 1e6 : 0;
}

// The state the four benchmarks share: an installation holding one batch of receipts, and the mail
// server. Members are destroyed in reverse order, so the server goes before the authority it was
// built with, and the folder goes last.
struct Tanda
{
    Tanda()
    {
        AbreInstalacionBench(trabajo.path());
        // The one-second pause before each PDF export is a wait, not work.
        TfrmImprimir::EsperaPDF = 0;
        // Batch 3 is the one the benchmarks ask for, through LeeRecibosMail(3, ...) and
        // filtro.codremesa.
        dm->datos.ExecuteImmediate(dm->transacion, QStringLiteral(
            "INSERT INTO ALQ_REMESAS (CODREMESAS, TEXTOREMESA, FECHAEMISION, FECHACARGO) "
            "VALUES (3, 'RECIBOS ABRIL 2024', '2024-04-01', '2024-04-05')"));
        // Each receipt inserted below has 2 as both tenant and payer, so this single address
        // serves the whole batch.
        dm->datos.ExecuteImmediate(dm->transacion, QStringLiteral("UPDATE ALQ_INQUILINOS SET MAIL = 'pagador@x.test' WHERE CODIGO = 2"));
        // A login-free account: the server takes mail without one.
        dm->datos.ExecuteImmediate(dm->transacion, QStringLiteral(
            "INSERT INTO CUENTASMAIL (CODIGO, NOMBREUSUARIO, MAIL, USUARIO, SERVIDOR_ENT, SERVIDOR_SAL) "
            "VALUES (1, 'OFICINA', 'oficina@x.test', '', 'imap.x.test', '127.0.0.1')"));
        dm->datos.ExecuteImmediate(dm->transacion, QStringLiteral(
            "execute block as declare i integer = 0; begin while (i < %1) do begin "
            "insert into ALQ_VOLUNTA (CODRECAUDACION, CODINQUILINO, CODPAGADOR, APEYNOM, NIF, INMUEBLE, REFRECIBO, "
            "FECHAEMISION, CODREMESAS, EUROPRINCIPAL, EUROIVA, EUROIRPF, EUROIMPORTE, AEUROIMPORTE, CODINMUEBLE, "
            "CODPROPIETARIO, CODFINCA, CODSERIE, ULTFACTURA) "
            "values (100000 + :i, 2, 2, 'INQUILINO ' || lpad(:i, 5, '0'), '12345678Z', 'CL MAYOR 12 ' || :i, "
            "lpad(cast(100000 + :i as integer), 10, '0'), '2024-04-01', 3, 700, 147, 0, 847, 0, 101, 1, 12, 1, lpad(:i, 10, '0')); "
            "insert into ALQ_ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, DESCONCEPTO, EUROBASE, EUROIVA, EUROIMPORTE, "
            "CODCONCEPTO, PORCENTAJEIVA) values (300000 + :i, 100000 + :i, 'RENTA', 700, 147, 847, 1, 21); "
            "i = i + 1; end end").arg(kRecibos));
        dm->transacion.CommitRetaining();
        // A value already set in the environment is kept; the compiled-in path only fills the gap.
        if (qEnvironmentVariableIsEmpty("QUORVANTE_SOURCE_DIR"))
            qputenv("QUORVANTE_SOURCE_DIR", QUORVANTE_SOURCE_DIR);
        servidor = std::make_unique<ServidorSmtpPrueba>(autoridad, ServidorSmtpPrueba::ConStarttls, QString(), QString(), QString());
        // The account row names just the host, 127.0.0.1. The port and the CA file come from the
        // server object, so it has to exist by now.
        ConexionCorreo() = {servidor->Puerto(), servidor->FicheroCa(), 30};
    }
    QTemporaryDir trabajo;
    AutoridadPrueba autoridad;
    std::unique_ptr<ServidorSmtpPrueba> servidor;
};

// Built on the first call and kept until the program ends. The benchmarks call it before their
// loops, so the setup stays out of the measured time.
Tanda &LaTanda()
{
    static Tanda tanda;
    return tanda;
}

void BM_RecibosDeUnaRemesaPorCorreo(benchmark::State &state)
{
    Tanda &tanda = LaTanda();
    if (!tanda.servidor->Activo()) {
        state.SkipWithError(tanda.servidor->Fallo().toStdString().c_str());
        return;
    }
    GuionMensajes guion({});
    // The server outlives this function and its count is not reset here, so arrivals are measured
    // as a difference.
    const int antes = tanda.servidor->NumeroRecibidos();
    double tras100 = 0, alFinal = 0;
    int enviados = 0;
    for (auto _ : state) {
        const std::vector<TReciboMail> recibos = LeeRecibosMail(3, false);
        TEnvioCorreo envio;
        if (!envio.Inicia(QStringLiteral("oficina@x.test"), false)) {
            state.SkipWithError("the run did not start");
            return;
        }
        // The body is given as plain text here and as an HTML file in the run's folder. That file
        // is closed before the sending starts, so its contents are flushed to disk.
        const TCuerpoExportado cuerpo{envio.Carpeta(), QStringLiteral("Adjuntamos su recibo.")};
        QFile html(QDir(envio.Carpeta()).filePath(QStringLiteral("mailv.html")));
        html.open(QIODevice::WriteOnly);
        html.write("<p>Adjuntamos su recibo.</p>");
        html.close();
        // The callback overwrites enviados each time, leaving the last reported count, and samples
        // memory only on the call where hechos is exactly 100.
        EnviaRecibosRemesaMail(envio, recibos, QStringLiteral("alq_recibo"), QStringLiteral("Recibo de abril"), cuerpo,
                               [&](int hechos, int mensajes) {
                                   enviados = mensajes;
                                   if (hechos == 100)
                                       tras100 = MegasResidentes();
                               });
        envio.Termina();
        alFinal = MegasResidentes();
    }
    // The program's count and the server's must both match. The comparison holds for a single
    // iteration: a second one would double the server's difference.
    if (enviados != kRecibos || tanda.servidor->NumeroRecibidos() - antes != kRecibos)
        state.SkipWithError("not every receipt arrived");
    state.counters["mensajes_por_s"] = benchmark::Counter(double(enviados), benchmark::Counter::kIsRate);
    state.counters["MB_residentes_tras_100"] = tras100;
    state.counters["MB_residentes_al_final"] = alFinal;
}

// The reference: the same 1,000 receipts in one PDF, as the mass printing makes it (the check, a
// print row each, one report).
void BM_UnPdfDeLaRemesa(benchmark::State &state)
{
    LaTanda();
    GuionMensajes guion({});
    TFiltroRemesa filtro;
    filtro.codremesa = 3;
    filtro.orden = TOrdenRemesa::Referencia;
    // Read before the loop, so the time covers the printing alone; the two benchmarks that write
    // separate PDFs read their list inside it.
    const std::vector<TReciboMasivo> recibos = LeeSeleccion(SeleccionRemesa(filtro));
    QTemporaryDir carpeta;
    TOpcionesMasiva opciones;
    opciones.formato = int(PlantillasRecibo().indexOf(QStringLiteral("alq_recibo")));
    opciones.salida = TSalidaMasiva::Pdf;
    opciones.fichero = carpeta.filePath(QStringLiteral("remesa.pdf"));
    for (auto _ : state)
        if (int(recibos.size()) != kRecibos || !ImprimeRecibosMasivo(recibos, opciones))
            state.SkipWithError("the batch was not printed");
    state.counters["paginas_por_s"] = benchmark::Counter(double(recibos.size()), benchmark::Counter::kIsRate);
}

// The same receipts' PDFs alone, each in a file of its own, made as the mailing makes them.
void BM_SoloLosPdfDeLaRemesa(benchmark::State &state)
{
    LaTanda();
    GuionMensajes guion({});
    QTemporaryDir carpeta;
    int hechos = 0;
    for (auto _ : state) {
        TRecibosPdf pdfs(QStringLiteral("alq_recibo"));
        const std::vector<TReciboMail> recibos = LeeRecibosMail(3, false);
        for (std::size_t i = 0; i < recibos.size(); ++i) {
            pdfs.Anade(recibos[i].codrecaudacion, FicheroReciboMail(carpeta.path(), recibos[i].codrecaudacion));
            // Receipts are queued and written in groups, and the second condition writes the last,
            // incomplete group. With groups of 300, Escribe would run after 300, 600, 900 and
            // 1,000.
            if ((i + 1) % RecibosPorEscritura == 0 || i + 1 == recibos.size())
                hechos += int(pdfs.Escribe().size());
        }
    }
    if (hechos != kRecibos)
        state.SkipWithError("not every PDF was written");
    state.counters["pdf_por_s"] = benchmark::Counter(double(hechos), benchmark::Counter::kIsRate);
}

// Each receipt alone through ImprimeReciboPDF: its own template load, statements and fonts.
void BM_UnPdfPorReciboSuelto(benchmark::State &state)
{
    LaTanda();
    GuionMensajes guion({});
    QTemporaryDir carpeta;
    int hechos = 0;
    // The list is read once: the range-for keeps the returned temporary alive until the loop ends.
    for (auto _ : state)
        for (const TReciboMail &r : LeeRecibosMail(3, false))
            hechos += ImprimeReciboPDF(r.codrecaudacion, QStringLiteral("alq_recibo"), FicheroReciboMail(carpeta.path(), r.codrecaudacion));
    if (hechos != kRecibos)
        state.SkipWithError("not every PDF was written");
    state.counters["pdf_por_s"] = benchmark::Counter(double(hechos), benchmark::Counter::kIsRate);
}

} // namespace

// One iteration each, since the checks on totals expect exactly kRecibos. Real time makes the
// per-second counters include waiting on disk and on the server, which CPU time would miss.
BENCHMARK(BM_UnPdfDeLaRemesa)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_SoloLosPdfDeLaRemesa)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_UnPdfPorReciboSuelto)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
// Registered last, so in a full run in this order its memory figures include whatever the PDF
// benchmarks left resident. The growth between the two readings says more than either alone.
BENCHMARK(BM_RecibosDeUnaRemesaPorCorreo)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

int main(int argc, char **argv) { return EjecutaBenchmarks(argc, argv); }
