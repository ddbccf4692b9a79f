// The report engine to PDF: a 1,000-page listing and 1,000 one-page receipts (the default receipt,
// with their lines and both QR codes), over a copy of the template databases.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <malloc.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/informes/imprimir.h"
#include "db/db.h"
#include "entorno_bench.h"
#include "report/export.h"
#include "report/report.h"
#include "report/reportdataset.h"

namespace {

constexpr int kPaginasListado = 1000;
constexpr int kFilasPorPagina = 52;      // (297 - 2 * 10 - 8 - 8) / 5 mm
constexpr int kRecibos = 1000;

const char kListado[] = R"(report name="Listado de recibos"
page size=A4 margins=10
band PageHeader height=8
text x=0 y=0 w=120 h=5 bold text="Listado de recibos"
text x=140 y=0 w=50 h=5 align=right text="Página [Page] de [TotalPages]"
band MasterData dataset=fsListado height=5
text x=0 y=0 w=25 h=5 expr=fsListado.NUMERORECIBO
text x=25 y=0 w=70 h=5 wrap=no expr=fsListado.INQUILINO_NOMBRE
text x=95 y=0 w=25 h=5 format=dd/mm/yyyy expr=fsListado.FECHAEMISION
text x=120 y=0 w=30 h=5 align=right format=#,##0.00 expr=fsListado.IMPORTE
text x=155 y=0 w=30 h=5 text="PENDIENTE" visible="fsListado.DEUDA > 0"
band PageFooter height=8
text x=0 y=0 w=190 h=5 align=right format=#,##0.00 text="Suma de la página: [SUM(fsListado.IMPORTE)]"
)";

struct Banco
{
    Banco()
    {
        ruta = carpeta.filePath(QStringLiteral("datvsp33.IB"));
        QFile::copy(QStringLiteral(QUORVANTE_TEST_DATA "/DATOS/datvsp33.IB"), ruta);
        QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
        datos.SetDatabaseName(ruta);
        datos.Open();
        transaccion.AddDatabase(datos);
        datos.SetDefaultTransaction(&transaccion);
        // ExecuteImmediate passes the text as it is: the block's :i are its own variables.
        // Listing rows from 100000, receipts (copies of sample receipt 9001) from 500000.
        datos.ExecuteImmediate(transaccion, QStringLiteral(
            "execute block as declare i integer = 0; begin "
            "while (i < %1) do begin "
            "insert into IMP_RECIBO (CODIGO, NUMERORECIBO, FECHAEMISION, INQUILINO_NOMBRE, IMPORTE, DEUDA) "
            "values (100000 + :i, lpad(:i, 10, '0'), '2024-03-05', 'INQUILINO NÚMERO ' || :i, :i * 1.25, mod(:i, 3)); "
            "i = i + 1; end end").arg(kPaginasListado * kFilasPorPagina));
        datos.ExecuteImmediate(transaccion, QStringLiteral(
            "execute block as declare i integer = 0; begin "
            "while (i < %1) do begin "
            "insert into IMP_RECIBO (CODIGO, NUMERORECIBO, FECHAEMISION, CONCEPTO1, CONCEPTO2, INQUILINO_NOMBRE, "
            "INQUILINO_NIF, INQUILINO_DOMICILIO, INQUILINO_POBLACION, INQUILINO_CPYPROVINCIA, IMPORTE, PRINCIPAL, IVA, "
            "EUROIRPF, NOMBRECOMUNIDAD, CLIENTE_DOMICILIACION, REFCATAS, PROPIETARIO_NOMBRE, PROPIETARIO_NIF, "
            "PROPIETARIO_DOMICILIO, PROPIETARIO_POBLACION, PROPIETARIO_CPYPROVINCIA, NUMERO_FACTURA, PREFIJO_FACTURA, "
            "PAGADO, DEUDA, CODRECAUDACION) "
            "select 500000 + :i, NUMERORECIBO, FECHAEMISION, CONCEPTO1, CONCEPTO2, INQUILINO_NOMBRE, INQUILINO_NIF, "
            "INQUILINO_DOMICILIO, INQUILINO_POBLACION, INQUILINO_CPYPROVINCIA, IMPORTE, PRINCIPAL, IVA, EUROIRPF, "
            "NOMBRECOMUNIDAD, CLIENTE_DOMICILIACION, REFCATAS, PROPIETARIO_NOMBRE, PROPIETARIO_NIF, "
            "PROPIETARIO_DOMICILIO, PROPIETARIO_POBLACION, PROPIETARIO_CPYPROVINCIA, NUMERO_FACTURA, PREFIJO_FACTURA, "
            "PAGADO, DEUDA, CODRECAUDACION from IMP_RECIBO where CODIGO = 1; "
            "i = i + 1; end end").arg(kRecibos));
        transaccion.CommitRetaining();
    }
    QTemporaryDir carpeta;
    QString ruta;
    db::Database datos;
    db::Transaction transaccion;
};

Banco &ElBanco()
{
    static Banco banco;
    return banco;
}

// Each iteration prepares and writes the PDF; antes runs first, timed too (a window opening its list).
// MiB_pico is the peak resident size of the process during an iteration, MiB_antes the resident size
// before the first: the engine's own growth is their difference.
void Mide(benchmark::State &state, report::Report &informe, int paginasEsperadas, const std::function<void()> &antes = {})
{
    QTemporaryDir salida;
    const QString pdf = salida.filePath(QStringLiteral("salida.pdf"));
    // The first report of the process also loads the fonts and warms the database cache: once,
    // untimed, so that the benchmarks compare side by side whatever their order.
    static bool caliente = false;
    if (!caliente) {
        caliente = true;
        if (antes)
            antes();
        report::ExportPdf(informe.Prepare(), pdf);
    }
    std::size_t paginas = 0;
    malloc_trim(0);
    const double residente = MemoriaMiB("VmRSS:");
    double pico = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ReiniciaPico();
        state.ResumeTiming();
        if (antes)
            antes();
        const report::PreparedReport r = informe.Prepare();
        report::ExportPdf(r, pdf);
        paginas += r.pages.size();
        if (int(r.pages.size()) != paginasEsperadas)
            state.SkipWithError("unexpected page count");
        pico = std::max(pico, MemoriaMiB("VmHWM:"));
    }
    state.counters["paginas_por_s"] = benchmark::Counter(double(paginas), benchmark::Counter::kIsRate);
    state.counters["MB_pdf"] = double(QFileInfo(pdf).size()) / 1e6;
    state.counters["MiB_antes"] = residente;
    state.counters["MiB_pico"] = pico;
}

// The listing over a statement of all 76 columns. Left closed, the engine opens it itself: it reads
// the five columns printed, forward only. Opened by the caller, as a window's list is: every column of
// every row is held, as before.
void Listado(benchmark::State &state, bool abiertoPorQuienLlama)
{
    Banco &b = ElBanco();
    db::Dataset q(b.datos, b.transaccion);
    q.SetSQL(QStringLiteral("select * from IMP_RECIBO where CODIGO >= 100000 and CODIGO < 500000 order by CODIGO"));
    report::ReportDataset fsListado(QStringLiteral("fsListado"), &q);
    report::Report informe;
    informe.LoadFromText(QString::fromUtf8(kListado), QStringLiteral("listado.informe"));
    informe.AddDataset(&fsListado);
    if (abiertoPorQuienLlama)
        Mide(state, informe, kPaginasListado, [&q] { q.Close(); q.Open(); });
    else
        Mide(state, informe, kPaginasListado);
}

void BM_Listado1000Paginas(benchmark::State &state) { Listado(state, false); }
void BM_Listado1000PaginasConjuntoAbierto(benchmark::State &state) { Listado(state, true); }

void BM_1000Recibos(benchmark::State &state)
{
    Banco &b = ElBanco();
    // The host's own queries: the print rows with their QR texts, and each one's lines.
    db::Dataset recibo(b.datos, b.transaccion), lineas(b.datos, b.transaccion);
    recibo.SetSQL(SqlRecibo(QStringLiteral("R.CODIGO >= 500000 ORDER BY R.CODIGO")));
    lineas.SetSQL(SqlAtrivar_r());
    lineas.SetDataSource(&recibo);
    report::ReportDataset fsRecibo(QStringLiteral("fsRecibo"), &recibo), fsAtrivar(QStringLiteral("fsAtrivar"), &lineas);
    report::Report informe;
    informe.LoadFromFile(QStringLiteral(QUORVANTE_SOURCE_DIR "/reports/recibo_predeterminado.informe"));
    informe.AddDataset(&fsRecibo);
    informe.AddDataset(&fsAtrivar);
    Mide(state, informe, kRecibos);
}

} // namespace

BENCHMARK(BM_Listado1000Paginas)->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(BM_Listado1000PaginasConjuntoAbierto)->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(BM_1000Recibos)->Unit(benchmark::kSecond)->Iterations(3);

int main(int argc, char **argv) { return EjecutaBenchmarks(argc, argv); }
