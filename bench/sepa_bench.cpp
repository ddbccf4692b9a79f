// The SEPA direct-debit writer on 10,000 and 100,000 debits, beside the npm `sepa` package building
// the same document in the same run (bench/sepa-npm/run.sh, which installs node and the package
// the first time). Each side runs in a child process of its own, timed from inside and measured by
// its largest resident size, so memory that stays flat in the number of debits shows as equal
// figures; Arg 0 is the cost of the process with no document.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/comun/cuentas.h"
#include "receipts/sepa.h"
#include "receipts/sepaValores.h"

namespace {

constexpr double kMiB = 1024.0;    // ru_maxrss is in KiB

QTemporaryDir &Carpeta()
{
    static QTemporaryDir carpeta;
    return carpeta;
}

// The same values sepa.js gives each debit.
TAdeudo Adeudo(int i)
{
    TAdeudo a;
    a.codrecaudacion = i;
    a.refrecibo = QString::number(i).rightJustified(10, u'0');
    a.refdomici = a.refrecibo, a.dcrefdomi = QStringLiteral("3");
    a.apeynom = QStringLiteral("GARCÍA PEÑA, MARÍA ") + QString::number(i);
    a.iban = QStringLiteral("ES91"), a.banco = QStringLiteral("2100"), a.sucursal = QStringLiteral("0418");
    a.cuenta1 = QStringLiteral("4502"), a.cuenta2 = QStringLiteral("0005"), a.cuenta3 = QStringLiteral("1332");
    a.euroimporte = 605, a.europrincipal = 500.5, a.euroiva = 105.1;
    a.dir = QStringLiteral("CALLE MAYOR"), a.dirnum = QStringLiteral("12"), a.dirpiso = QStringLiteral("2");
    a.dirletra = QStringLiteral("B"), a.poblacion = QStringLiteral("ALCALA");
    a.lineas = {{QStringLiteral("ALQUILER"), 500.5, 500.5}};
    a.swift = QStringLiteral("CAIXESBBXXX");
    a.fechamandato = QDateTime(QDate(2020, 2, 14), QTime(0, 0));
    return a;
}

// The values of each debit are made as it is written, as the file's selection hands them over.
void EscribeDocumento(int n, const QString &ruta)
{
    QFile salida(ruta);
    if (!salida.open(QIODevice::WriteOnly | QIODevice::Truncate))
        _exit(2);
    const TTotalesFichero totales{qint64(n) * 6'050'000, n};
    TEscritorSepa escritor(salida, {IdMensajeSepa(QDateTime(QDate(2025, 3, 1), QTime(10, 0))), QDate(2025, 3, 1),
                                    totales, QStringLiteral("PRESENTADOR DEMO"),
                                    IdentificadorAcreedor(QStringLiteral("001"), QStringLiteral("B11111111"))});
    escritor.Bloque({QStringLiteral("0000000001"), totales, QDate(2025, 3, 5), QStringLiteral("ADMINISTRACIONES DEMO, S.L."),
                     QStringLiteral("ES9121000418450200051332"), QStringLiteral("CAIXESBBXXX"),
                     IdentificadorAcreedor(QStringLiteral("000"), QStringLiteral("B00000000"))});
    const QString concepto = QStringLiteral("RECIBO MARZO");
    for (int i = 1; i <= n; ++i)
        escritor.Adeudo(AdeudoSepa(Adeudo(i), TTipoFichero::Remesa, concepto));
    if (!escritor.Termina())
        _exit(3);
}

struct Medida
{
    double segundos = -1;      // as the child timed itself
    double total = 0;          // from fork to exit
    long maxRssKiB = 0;
};

// Runs `hijo` in a child process, which writes its own time to the pipe it is given.
template <typename F>
Medida EnHijo(F hijo)
{
    Medida m;
    int tubo[2];
    if (pipe(tubo) != 0)
        return m;
    const auto inicio = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        close(tubo[0]);
        hijo(tubo[1]);
        _exit(0);
    }
    close(tubo[1]);
    char texto[64] = {};
    ssize_t leido = 0, parte = 0;
    while (leido < ssize_t(sizeof texto) - 1 && (parte = read(tubo[0], texto + leido, sizeof texto - 1 - leido)) > 0)
        leido += parte;
    close(tubo[0]);
    int estado = 0;
    struct rusage uso{};
    wait4(pid, &estado, 0, &uso);
    m.total = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    m.maxRssKiB = uso.ru_maxrss;
    if (WIFEXITED(estado) && WEXITSTATUS(estado) == 0 && leido > 0)
        m.segundos = std::atof(texto);
    return m;
}

// Each iteration one child; the figures of the last one.
template <typename F>
void MideEnHijos(benchmark::State &state, const QString &ruta, const char *fallo, F hijo)
{
    Medida m;
    for (auto _ : state) {
        m = EnHijo(hijo);
        if (m.segundos < 0) {
            state.SkipWithError(fallo);
            return;
        }
        state.SetIterationTime(m.segundos);
    }
    state.counters["MiB max RSS"] = double(m.maxRssKiB) / kMiB;
    state.counters["s con arranque"] = m.total;
    state.counters["MiB fichero"] = double(QFileInfo(ruta).size()) / (1024.0 * 1024.0);
}

void BM_EscritorSepa(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QString ruta = Carpeta().filePath(QStringLiteral("escritor-%1.xml").arg(n));
    MideEnHijos(state, ruta, "the writer's child failed", [&](int tubo) {
        const auto inicio = std::chrono::steady_clock::now();
        if (n > 0)
            EscribeDocumento(n, ruta);
        const std::string s = std::to_string(std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count());
        if (write(tubo, s.data(), s.size()) != ssize_t(s.size()))
            _exit(4);
    });
}
BENCHMARK(BM_EscritorSepa)->Arg(0)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_NpmSepa(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QString ruta = Carpeta().filePath(QStringLiteral("npm-%1.xml").arg(n));
    const QByteArray script = QByteArray(QUORVANTE_SOURCE_DIR) + "/bench/sepa-npm/run.sh";
    const QByteArray modulos = QByteArray(QUORVANTE_SEPA_NPM);
    const QByteArray cuantos = QByteArray::number(n), fichero = ruta.toLocal8Bit();
    MideEnHijos(state, ruta, "bench/sepa-npm/run.sh failed", [&](int tubo) {
        dup2(tubo, STDOUT_FILENO);
        execl("/bin/bash", "bash", script.constData(), modulos.constData(), cuantos.constData(), fichero.constData(),
              static_cast<char *>(nullptr));
        _exit(127);
    });
}
BENCHMARK(BM_NpmSepa)->Arg(0)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
