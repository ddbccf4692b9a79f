// The database layer against the embedded engine: fetching a large result and applying cached updates.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include <QDir>
#include <QTemporaryDir>

#include "db/db.h"
#include "entorno_bench.h"

namespace {

constexpr int kFilas = 100000;

// One database of five-column rows shared by every benchmark of the run.
struct Banco
{
    Banco()
    {
        ruta = carpeta.filePath("banco.fdb");
        db::CreateDatabase(ruta, "SYSDBA", {});
        datos.SetDatabaseName(ruta);
        datos.Open();
        transaccion.AddDatabase(datos);
        datos.ExecuteImmediate(transaccion, "create table FILAS (CODIGO integer not null primary key, "
                                            "NOMBRE varchar(30), IMPORTE numeric(15,2), FECHA date, ESTADO char(4))");
        transaccion.Commit();
        db::Dataset alta(datos, transaccion);
        alta.SetSQL("insert into FILAS values (:CODIGO, :NOMBRE, :IMPORTE, :FECHA, :ESTADO)");
        const QDateTime fecha(QDate(2026, 1, 1), QTime(0, 0));
        for (int i = 0; i < kFilas; ++i) {
            alta.ParamByName("CODIGO") = i;
            alta.ParamByName("NOMBRE") = QStringLiteral("Inquilino número %1").arg(i);
            alta.ParamByName("IMPORTE") = i * 1.25;
            alta.ParamByName("FECHA") = fecha.addDays(i % 365);
            alta.ParamByName("ESTADO") = "ALTA";
            alta.ExecSQL();
        }
        transaccion.Commit();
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

void BM_LeerFilas(benchmark::State &state)
{
    Banco &b = ElBanco();
    db::Dataset q(b.datos, b.transaccion);
    q.SetSQL("select CODIGO, NOMBRE, IMPORTE, FECHA, ESTADO from FILAS");
    for (auto _ : state) {
        q.Open();
        benchmark::DoNotOptimize(q.RecordCount());
        q.Close();
    }
    state.counters["filas/s"] = benchmark::Counter(double(kFilas) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LeerFilas)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_AplicarCambiosEnCache(benchmark::State &state)
{
    constexpr int kCambios = 10000;
    Banco &b = ElBanco();
    db::Dataset q(b.datos, b.transaccion);
    q.SetSQL("select CODIGO, NOMBRE, IMPORTE, FECHA, ESTADO from FILAS where CODIGO < 10000");
    q.SetModifySQL("update FILAS set NOMBRE = :NOMBRE, IMPORTE = :IMPORTE where CODIGO = :OLD_CODIGO");
    q.SetCachedUpdates(true);
    int vuelta = 0;
    for (auto _ : state) {
        state.PauseTiming();
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            q.Edit();
            q.FieldByName("IMPORTE") = double(vuelta);
            q.Post();
        }
        ++vuelta;
        state.ResumeTiming();
        q.ApplyUpdates();
        b.transaccion.CommitRetaining();
        state.PauseTiming();
        q.Close();
        state.ResumeTiming();
    }
    state.counters["cambios/s"] = benchmark::Counter(double(kCambios) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AplicarCambiosEnCache)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    PreparaEntornoBench();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The shared database is closed before the engine shuts down with the process.
    return 0;
}
