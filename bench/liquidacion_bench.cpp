// Every building's settlement of the large administration (10,000 units, made by
// database/genera-administracion.sh on a copy of the template databases) for one month, through the
// program's own generation (TGeneraLiquidaciones over the data module, as the settlements window
// runs it) and the run's own commit at its end, beside one aggregate query over the same receipts and
// expenses in the engine, in one run. Off the clock: March's batch, its payments (nine receipts in
// ten paid, every tenth half paid) and 1,000 paid expenses; before every pass the database file goes
// back to that state, so that each pass is the month's first settlement (or its first regeneration).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "core/arranque/defines.h"
#include "core/arranque/moduloDatos.h"
#include "db/db.h"
#include "administracion_bench.h"
#include "entorno_bench.h"
#include "receipts/remesas/remesas.h"
#include "settlements/liquidaciones/liquidaciones.h"

namespace {

constexpr int kUnidades = 10000;
constexpr int kGastos = 1000;
const QDate kFecha(2025, 3, 31);

struct Administracion
{
    Administracion()
    {
        AbreAdministracion(carpeta, kUnidades);

        db::Dataset q(dm->datos, dm->transacion);
        q.SetSQL(QStringLiteral("SELECT CODIGO, CODPROPIETARIO FROM ALQ_FINCAS WHERE CODIGO > 1234 ORDER BY CODIGO"));
        q.Open();
        for (; !q.Eof(); q.Next())
            fincas.emplace_back(q.Fields(0).AsInteger(), q.Fields(1).AsInteger());
        std::vector<int> codigos;
        for (const auto &f : fincas)
            codigos.push_back(f.first);
        const int remesa = db::ReadValue(dm->datos, dm->transacion, QStringLiteral("SELECT CODIGO FROM ALQ_CODREMESAS")).toInt();
        GeneraRemesa(dm->datos, dm->transacion, {remesa, QStringLiteral("RECIBOS DE MARZO"), QDate(2025, 3, 1), QDate(2025, 3, 5)},
                     {codigos, 0});
        db::ExecSql(dm->datos, dm->transacion, QStringLiteral(
            "UPDATE ALQ_VOLUNTA SET AEUROIMPORTE = IIF(MOD(CODRECAUDACION, 10) = 0, REDONDEA_UNIDADES(EUROIMPORTE * 50) / 100, "
            "EUROIMPORTE), AEUROIVA = IIF(MOD(CODRECAUDACION, 10) = 0, 0, EUROIVA), AEUROIRPF = IIF(MOD(CODRECAUDACION, 10) = 0, "
            "0, EUROIRPF) WHERE CODREMESAS = :R"), {{QStringLiteral("R"), remesa}});
        // A block's own variables are not parameters: it goes to the engine as it stands.
        dm->datos.ExecuteImmediate(dm->transacion, QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE F INTEGER; BEGIN"
            " FOR SELECT CODIGO FROM ALQ_FINCAS WHERE CODIGO > 1234 INTO :F DO BEGIN"
            "  INSERT INTO ALQ_GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, FECHAALTA, CODFINCA, CUENTACONTABLE, EUROPRINCIPAL,"
            "   PORCENTAJEIVA, EUROIVA, EUROIMPORTE, AEUROIMPORTE, AEUROPRINCIPAL, AEUROIVA, FECHACOBRO)"
            "   VALUES (GEN_ID(GEN_ALQ_GASTOSINGRESOS, 1) + 900000, 'GASTO', 'MANTENIMIENTO', '2025-03-15', :F, '6220000', 100,"
            "   21, 21, 121, 121, 100, 21, '2025-03-20');"
            "  INSERT INTO ALQ_GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, FECHAALTA, CODFINCA, CUENTACONTABLE, EUROPRINCIPAL,"
            "   EUROIMPORTE, AEUROIMPORTE, AEUROPRINCIPAL, FECHACOBRO)"
            "   VALUES (GEN_ID(GEN_ALQ_GASTOSINGRESOS, 1) + 900000, 'GASTO', 'LIMPIEZA', '2025-03-25', :F, '6220000', 45.5,"
            "   45.5, 45.5, 45.5, '2025-03-26');"
            "  I = I + 2; IF (I >= 1000) THEN LEAVE; END END"));
        dm->transacion.CommitRetaining();
        gastos = db::ReadValue(dm->datos, dm->transacion,
                               QStringLiteral("SELECT COUNT(*) FROM ALQ_GASTOSINGRESOS WHERE AEUROIMPORTE <> 0")).toInt();
        dm->datos.Close();
        QFile::copy(Base(), Limpia());
        Abre();
    }

    QString Base() const { return carpeta.filePath(QStringLiteral("DATOS/datvsp33.IB")); }
    QString Limpia() const { return carpeta.filePath(QStringLiteral("limpia.IB")); }
    void Abre()
    {
        dm->datos.Open();
        dm->transacion.SetActive(true);
    }
    // The database as it was before the first settlement.
    void Restaura()
    {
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

Administracion &Banco()
{
    static Administracion banco;
    return banco;
}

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
    Administracion &b = Banco();
    if (b.gastos < kGastos)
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
    Administracion &b = Banco();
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
    Administracion &b = Banco();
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

BENCHMARK(BM_LiquidacionDeTodasLasFincas)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_RegeneracionDeTodasLasFincas)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_UnaConsultaAgregada)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();

} // namespace

int main(int argc, char **argv) { return EjecutaBenchmarks(argc, argv); }
