#pragma once
// The benchmark programs' entry: the build's embedded engine root and a time zone loaded once (see
// sys::KeepTimeZoneLoaded) before the first database call, and an offscreen application for the
// windows and reports they measure; the memory figures they report; the ratio of each figure to
// its anchor, printed after the runs, or measured pair by pair (MideEnPareja).

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <malloc.h>

#include <QApplication>
#include <QFile>
#include <benchmark/benchmark.h>

#include "sys/timezone.h"

// A line of /proc/self/status in MiB: VmRSS (resident now) or VmHWM (the peak since the last reset).
inline double MemoriaMiB(const char *clave)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &linea : status.readAll().split('\n'))
        if (linea.startsWith(clave))
            return linea.mid(int(std::strlen(clave))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// Writing 5 to clear_refs starts VmHWM again from the resident size now (Linux 4.0 on). The heap
// that earlier runs freed is given back first, or it would count as this run's.
inline void ReiniciaPico()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// A figure and its anchor by benchmark name with its arguments ("BM_CierreDelPrograma/5").
struct Cociente
{
    std::string figura;
    std::string ancla;
};

// One side of a pair: what is made ready off the clock, then what is timed; or, for a side that
// times itself (a child process), what runs and gives its own seconds (negative when it failed).
struct LadoPareja
{
    std::function<void()> prepara;
    std::function<void()> mide;
    std::function<double()> mideSolo = {};
};

// A figure and its anchor timed one after the other in each iteration, which goes first alternating.
// This host moves between a quick and a slow state for seconds at a time: both sides of a pair meet
// the same one, and the median of the pairs' ratios leaves out the pairs that straddle a change.
// Counters: each side's median in seconds (figura_s, ancla_s) and the median ratio (cociente); the
// iteration's time is the pair's. A side that fails skips the benchmark.
inline void MideEnPareja(benchmark::State &state, const LadoPareja &figura, const LadoPareja &ancla)
{
    const auto mediana = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n == 0 ? 0.0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    };
    std::vector<double> tiemposFigura, tiemposAncla, cocientes;
    bool figuraPrimero = true;
    for (auto _ : state) {
        double segundos[2] = {0, 0};
        for (int turno = 0; turno < 2; ++turno) {
            const bool esFigura = (turno == 0) == figuraPrimero;
            const LadoPareja &lado = esFigura ? figura : ancla;
            if (lado.prepara)
                lado.prepara();
            if (lado.mideSolo) {
                segundos[esFigura ? 0 : 1] = lado.mideSolo();
                continue;
            }
            const auto inicio = std::chrono::steady_clock::now();
            lado.mide();
            segundos[esFigura ? 0 : 1] = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
        }
        if (segundos[0] < 0 || segundos[1] < 0) {
            state.SkipWithError("a side of the pair failed");
            return;
        }
        state.SetIterationTime(segundos[0] + segundos[1]);
        tiemposFigura.push_back(segundos[0]);
        tiemposAncla.push_back(segundos[1]);
        cocientes.push_back(segundos[0] / segundos[1]);
        figuraPrimero = !figuraPrimero;
    }
    state.counters["figura_s"] = mediana(tiemposFigura);
    state.counters["ancla_s"] = mediana(tiemposAncla);
    state.counters["cociente"] = mediana(cocientes);
}

// The console's report, keeping each benchmark's real time (the median when it repeats) to print
// the ratios at the end: "Cociente FIGURA / ANCLA = R".
class InformeConCocientes : public benchmark::ConsoleReporter
{
public:
    // Without colour or columns, as the library writes to a file or a pipe.
    explicit InformeConCocientes(std::vector<Cociente> cocientes)
        : ConsoleReporter(OO_None), cocientes_(std::move(cocientes))
    {
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred || (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median"))
                continue;
            std::string nombre = run.run_name.function_name;
            if (!run.run_name.args.empty())
                nombre += "/" + run.run_name.args;
            const double segundos = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            // A median replaces the repetitions it comes from.
            if (run.run_type == Run::RT_Aggregate)
                tiempos_[nombre] = {segundos};
            else if (!medianas_.count(nombre))
                tiempos_[nombre].push_back(segundos);
            if (run.run_type == Run::RT_Aggregate)
                medianas_[nombre] = true;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const Cociente &c : cocientes_) {
            const double figura = Media(c.figura), ancla = Media(c.ancla);
            if (figura > 0 && ancla > 0)
                std::printf("Cociente %s / %s = %.2f (%.4g s / %.4g s)\n", c.figura.c_str(), c.ancla.c_str(),
                            figura / ancla, figura, ancla);
        }
        std::fflush(stdout);
    }

private:
    double Media(const std::string &nombre) const
    {
        const auto t = tiempos_.find(nombre);
        if (t == tiempos_.end() || t->second.empty())
            return -1;
        double suma = 0;
        for (double s : t->second)
            suma += s;
        return suma / double(t->second.size());
    }

    std::vector<Cociente> cocientes_;
    std::map<std::string, std::vector<double>> tiempos_;
    std::map<std::string, bool> medianas_;
};

inline int EjecutaBenchmarks(int argc, char **argv, std::vector<Cociente> cocientes = {})
{
    sys::KeepTimeZoneLoaded();
    if (!std::getenv("FIREBIRD")) {
        setenv("FIREBIRD", QUORVANTE_FIREBIRD_ROOT, 1);
        setenv("FIREBIRD_LOCK", QUORVANTE_FIREBIRD_ROOT "/lock", 1);
    }
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (cocientes.empty()) {
        benchmark::RunSpecifiedBenchmarks();
    } else {
        InformeConCocientes informe(std::move(cocientes));
        benchmark::RunSpecifiedBenchmarks(&informe);
    }
    benchmark::Shutdown();
    return 0;
}
