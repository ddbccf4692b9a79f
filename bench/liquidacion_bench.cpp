// Every building's settlement of the large administration (2,500, 5,000 and 10,000 units, made by
// database/genera-administracion.sh on copies of the template databases) for one month, through the
// program's own generation (TGeneraLiquidaciones over the data module, as the settlements window
// runs it) and the run's own commit at its end, beside one aggregate query over the same receipts and
// expenses in the engine, in one run. Off the clock: March's batch, its payments (nine receipts in
// ten paid, every tenth half paid) and 1,000 paid expenses; before every pass the database file goes
// back to that state, so that each pass is the month's first settlement (or its first regeneration).
// The argument is the number of units; the growth from 2,500 units is printed at the end.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "core/base/defines.h"
#include "core/base/moduloDatos.h"
#include "db/db.h"
#include "administracion_bench.h"
#include "entorno_bench.h"
#include "marzo_bench.h"
#include "settlements/liquidaciones/liquidaciones.h"

namespace {

const QDate kFecha(2025, 3, 31);

struct Administracion
{
    explicit Administracion(int unidades)
    {
        AbreAdministracion(carpeta, unidades);

        fincas = FincasDeLaAdministracion();
        gastos = PreparaMarzo(fincas);
        dm->datos.Close();
        QFile::copy(Base(), Limpia());
        Abre();
    }

    QString Base() const { return carpeta.filePath(QStringLiteral("DATOS/datvsp33.IB")); }
    QString Limpia() const { return carpeta.filePath(QStringLiteral("limpia.IB")); }
    void Abre()
    {
        UsaAdministracion(carpeta);
        dm->datos.Open();
        dm->transacion.SetActive(true);
    }
    // The database as it was before the first settlement.
    void Restaura()
    {
        UsaAdministracion(carpeta);
        dm->datos.Close();
        QFile::remove(Base());
        QFile::copy(Limpia(), Base());
        QFile::setPermissions(Base(), QFile::ReadOwner | QFile::WriteOwner);
        Abre();
    }
    void GeneraTodas()
    {
        TGeneraLiquidaciones genera(kFecha);
        for (const auto &[finca, propietario] : fincas)
            genera.Genera(propietario, finca);
        genera.Termina();
    }

    QTemporaryDir carpeta;
    std::vector<std::pair<int, int>> fincas;
    int gastos = 0;
};

Administracion &Banco(int unidades) { return AdministracionDe<Administracion>(unidades); }

// One open settlement per building, or the reason the pass does not count.
void CompruebaAbiertas(benchmark::State &state, const Administracion &b)
{
    const int abiertas = db::ReadValue(dm->datos, dm->transacion,
                                       QStringLiteral("SELECT COUNT(*) FROM LIQUIDACION WHERE CERRADA = 'N' AND CODFINCA > 1234")).toInt();
    if (abiertas != int(b.fincas.size()))
        state.SkipWithError("not one open settlement per building");
}

// The month's settlement of every building, made for the first time.
void BM_LiquidacionDeTodasLasFincas(benchmark::State &state)
{
    Administracion &b = Banco(int(state.range(0)));
    // Two a building.
    if (b.gastos < int(b.fincas.size()) * 2)
        state.SkipWithError("fewer paid expenses than planned");
    for (auto _ : state) {
        state.PauseTiming();
        b.Restaura();
        state.ResumeTiming();
        b.GeneraTodas();
    }
    CompruebaAbiertas(state, b);
    state.counters["fincas"] = double(b.fincas.size());
}

// The same settlements made again: each building's open one is replaced.
void BM_RegeneracionDeTodasLasFincas(benchmark::State &state)
{
    Administracion &b = Banco(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        b.Restaura();
        b.GeneraTodas();
        state.ResumeTiming();
        b.GeneraTodas();
    }
    CompruebaAbiertas(state, b);
    state.counters["fincas"] = double(b.fincas.size());
}

// What the settlements add up, in one statement: collected, owed and paid by building.
void BM_UnaConsultaAgregada(benchmark::State &state)
{
    Administracion &b = Banco(int(state.range(0)));
    for (auto _ : state) {
        db::Dataset q(dm->datos, dm->transacion);
        q.SetSQL(QStringLiteral(
            "SELECT f.CODIGO, (SELECT SUM(v.AEUROIMPORTE) FROM ALQ_VOLUNTA v WHERE v.CODFINCA = f.CODIGO AND "
            "v.FECHAEMISION < :F), (SELECT SUM(v.EUROIMPORTE - v.AEUROIMPORTE) FROM ALQ_VOLUNTA v WHERE "
            "v.CODFINCA = f.CODIGO AND v.FECHAEMISION < :F), (SELECT SUM(g.AEUROIMPORTE) FROM ALQ_GASTOSINGRESOS g "
            "WHERE g.CODFINCA = f.CODIGO AND g.FECHAALTA < :F) FROM ALQ_FINCAS f WHERE f.CODIGO > 1234"));
        q.ParamByName(QStringLiteral("F")) = QDateTime(kFecha.addDays(1), QTime(0, 0));
        q.Open();
        q.FetchAll();
        benchmark::DoNotOptimize(q.RecordCount());
    }
    state.counters["fincas"] = double(b.fincas.size());
}

BENCHMARK(BM_LiquidacionDeTodasLasFincas)->Apply(PorTamano)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_RegeneracionDeTodasLasFincas)->Apply(PorTamano)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_UnaConsultaAgregada)->Apply(PorTamano)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();

} // namespace

// Each figure beside its anchor at 10,000 units, and the growth of each for twice and four times the units.
int main(int argc, char **argv)
{
    return EjecutaBenchmarks(argc, argv,
                             Crecimiento({{"BM_LiquidacionDeTodasLasFincas/10000", "BM_UnaConsultaAgregada/10000"},
                                          {"BM_RegeneracionDeTodasLasFincas/10000", "BM_LiquidacionDeTodasLasFincas/10000"}},
                                         {"BM_LiquidacionDeTodasLasFincas", "BM_RegeneracionDeTodasLasFincas",
                                          "BM_UnaConsultaAgregada"}));
}
