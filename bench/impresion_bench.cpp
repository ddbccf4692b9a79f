// Mass printing of a month of receipts to PDF: 10,000 receipts of one batch, each with three lines,
// through the whole run (VeriFactu check, print rows, one report), beside the report engine alone
// over the same print rows and template.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/base/defines.h"
#include "core/base/moduloDatos.h"
#include "core/comun/umensajes.h"
#include "core/informes/imprimir.h"
#include "db/db.h"
#include "entorno_bench.h"
#include "instalacion_bench.h"
#include "receipts/impresion/impresionMasiva.h"
#include "report/export.h"
#include "report/report.h"
#include "report/reportdataset.h"

namespace {

constexpr int kRecibos = 10000;
constexpr int kFormato = 1;          // alq_recibo: the simple receipt, one A4 page each

struct Mes
{
    Mes()
    {
        AbreInstalacionBench(trabajo.path());
        // ExecuteImmediate passes the block as it is: its :i are its own variables.
        dm->datos.ExecuteImmediate(dm->transacion, QStringLiteral(
            "INSERT INTO ALQ_REMESAS (CODREMESAS, TEXTOREMESA, FECHAEMISION, FECHACARGO) "
            "VALUES (3, 'RECIBOS ABRIL 2024', '2024-04-01', '2024-04-05')"));
        dm->datos.ExecuteImmediate(dm->transacion, QStringLiteral(
            "execute block as declare i integer = 0; begin while (i < %1) do begin "
            "insert into ALQ_VOLUNTA (CODRECAUDACION, CODINQUILINO, CODPAGADOR, APEYNOM, NIF, INMUEBLE, REFRECIBO, "
            "FECHAEMISION, CODREMESAS, EUROPRINCIPAL, EUROIVA, EUROIRPF, EUROIMPORTE, AEUROIMPORTE, CODINMUEBLE, "
            "CODPROPIETARIO, CODFINCA, CODSERIE, ULTFACTURA, IBAN, BANCO, SUCURSAL, DC, CUENTA) "
            "values (100000 + :i, 2, 2, 'INQUILINO ' || lpad(:i, 5, '0'), '12345678Z', 'CL MAYOR 12 ' || :i, "
            "lpad(cast(100000 + :i as integer), 10, '0'), '2024-04-01', 3, 700 + :i, 147, 0, 847 + :i, 0, 101, 1, 12, 1, "
            "lpad(:i, 10, '0'), 'ES79', '2100', '0813', '61', '0123456789'); "
            "insert into ALQ_ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, DESCONCEPTO, EUROBASE, EUROIVA, EUROIMPORTE, "
            "CODCONCEPTO, PORCENTAJEIVA) values (300000 + 3 * :i, 100000 + :i, 'RENTA', 600 + :i, 126, 726 + :i, 1, 21); "
            "insert into ALQ_ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, DESCONCEPTO, EUROBASE, EUROIVA, EUROIMPORTE, "
            "CODCONCEPTO, PORCENTAJEIVA) values (300001 + 3 * :i, 100000 + :i, 'COMUNIDAD', 100, 21, 121, 2, 21); "
            "insert into ALQ_ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, DESCONCEPTO, EUROBASE, EUROIMPORTE, CODCONCEPTO, "
            "LECTURAS) values (300002 + 3 * :i, 100000 + :i, 'AGUA', 0, 0, 2, 'L.ANT:100 L.ACT:112 CONSUMO:12'); "
            "i = i + 1; end end").arg(kRecibos));
        dm->transacion.CommitRetaining();
        TFiltroRemesa filtro;
        filtro.codremesa = 3;
        filtro.orden = TOrdenRemesa::Referencia;
        recibos = LeeSeleccion(SeleccionRemesa(filtro));
    }
    QTemporaryDir trabajo, salida;
    std::vector<TReciboMasivo> recibos;
};

Mes &ElMes()
{
    static Mes mes;
    return mes;
}

// The whole run as the batch dialog makes it, to a PDF file.
void BM_MesImpresionMasivaPdf(benchmark::State &state)
{
    Mes &m = ElMes();
    if (int(m.recibos.size()) != kRecibos)
        state.SkipWithError("the month was not generated");
    GuionMensajes guion({});
    const QString pdf = m.salida.filePath(QStringLiteral("mes.pdf"));
    std::size_t paginas = 0;
    for (auto _ : state) {
        TOpcionesMasiva opciones;
        opciones.formato = kFormato;
        opciones.salida = TSalidaMasiva::Pdf;
        opciones.fichero = pdf;
        if (!ImprimeRecibosMasivo(m.recibos, opciones))
            state.SkipWithError(guion.Mostrados().empty() ? "not printed" : guion.Mostrados().back().texto.toStdString().c_str());
        paginas += m.recibos.size();
    }
    state.counters["paginas_por_s"] = benchmark::Counter(double(paginas), benchmark::Counter::kIsRate);
    state.counters["MB_pdf"] = double(QFileInfo(pdf).size()) / 1e6;
}

// The report engine alone: the same template over the month's latest print rows, prepared and
// written, with no check, no row building and no wait.
void BM_MesSoloMotorPdf(benchmark::State &state)
{
    Mes &m = ElMes();
    const QString pdf = m.salida.filePath(QStringLiteral("motor.pdf"));
    db::Dataset recibo(dm->datos, dm->transacion), lineas(dm->datos, dm->transacion), empresa(dm->datos, dm->transacion);
    recibo.SetSQL(SqlRecibo(QStringLiteral("R.CODIGO > (SELECT MAX(CODIGO) FROM IMP_RECIBO) - %1 ORDER BY R.CODIGO").arg(kRecibos)));
    lineas.SetSQL(SqlAtrivar_r());
    lineas.SetDataSource(&recibo);
    empresa.SetSQL(QStringLiteral("SELECT * FROM EMPRESA"));
    report::ReportDataset fsRecibo(QStringLiteral("fsRecibo"), &recibo), fsAtrivar(QStringLiteral("fsAtrivar"), &lineas),
        fsEmpresa(QStringLiteral("fsEmpresa"), &empresa);
    report::Report informe;
    informe.LoadFromFile(FicheroPlantilla(PlantillasRecibo().value(kFormato)));
    for (report::ReportDataset *d : {&fsRecibo, &fsAtrivar, &fsEmpresa})
        informe.AddDataset(d);
    std::size_t paginas = 0;
    for (auto _ : state) {
        const report::PreparedReport r = informe.Prepare();
        report::ExportPdf(r, pdf);
        paginas += r.pages.size();
        if (int(r.pages.size()) != kRecibos)
            state.SkipWithError("unexpected page count: run BM_MesImpresionMasivaPdf first");
    }
    state.counters["paginas_por_s"] = benchmark::Counter(double(paginas), benchmark::Counter::kIsRate);
}

} // namespace

// In this order: the engine alone reads the print rows the whole run wrote. Rates are per second of
// wall time: the run waits on the database and the PDF file as well as on the processor.
BENCHMARK(BM_MesImpresionMasivaPdf)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_MesSoloMotorPdf)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

int main(int argc, char **argv) { return EjecutaBenchmarks(argc, argv); }
