// Closing March's settlement of every building of the large administration (10,000 units, 500
// buildings), each closing followed by its commit retaining, as "Cerrar liquidaciones" does it
// (CierraLiquidacion over the data module, in the window's order), beside the same procedure calls
// and commits typed into isql-fb in a child process; once over a database with no closed month and
// once over one with five years of closed months behind March (60 a building: their settlements,
// fee invoices numbered year by year, settled receipts and expenses and their settlement rows).
// Off the clock: the month's batch, its payments and expenses, the history and the open settlements;
// before every pass the database file goes back to that state. Then in pairs, the median of the pairs'
// ratios as the counter "cociente": the closing with five years behind and with none, and the
// program's closing and isql-fb's over each.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include "core/base/moduloDatos.h"
#include "db/db.h"
#include "administracion_bench.h"
#include "entorno_bench.h"
#include "isql_bench.h"
#include "marzo_bench.h"
#include "settlements/cierre/cierre.h"
#include "settlements/liquidaciones/liquidaciones.h"

namespace {

constexpr int kUnidades = 10000;
const QDate kFecha(2025, 3, 31);

// Five years of closed months of every building, 2020 to 2024, before March 2025's settlements: a
// building's month holds its settlement, its owner's fee invoice (numbered from 1 each year), 20
// settled receipts and 2 settled expenses with their settlement rows.
const char kHistoria[] =
    "EXECUTE BLOCK AS"
    " DECLARE M INTEGER = 0; DECLARE L INTEGER; DECLARE N INTEGER; DECLARE R INTEGER = 20000000;"
    " DECLARE G INTEGER = 20000000; DECLARE K INTEGER; DECLARE F INTEGER; DECLARE P INTEGER;"
    " DECLARE NOMBRE VARCHAR(50); DECLARE FECHA TIMESTAMP; DECLARE ANTERIOR TIMESTAMP;"
    "BEGIN"
    " SELECT COALESCE(MAX(CODIGO), 0) FROM LIQUIDACION INTO :L;"
    " WHILE (M < 60) DO BEGIN"
    "  ANTERIOR = DATEADD(M MONTH TO CAST('2020-01-01' AS TIMESTAMP)) - 1;"
    "  FECHA = DATEADD(M + 1 MONTH TO CAST('2020-01-01' AS TIMESTAMP)) - 1;"
    "  IF (MOD(M, 12) = 0) THEN N = 0;"
    "  FOR SELECT CODIGO, CODPROPIETARIO, NOMBRE_FINCA FROM ALQ_FINCAS WHERE CODIGO > 1234 ORDER BY CODIGO"
    "   INTO :F, :P, :NOMBRE DO BEGIN"
    "   L = L + 1; N = N + 1;"
    "   INSERT INTO LIQUIDACION (CODIGO, CODFINCA, CODPROPIETARIO, FECHA_SALDO, FECHA_ANT, NOMBRE_FINCA, CERRADA)"
    "    VALUES (:L, :F, :P, :FECHA, :ANTERIOR, :NOMBRE, 'S');"
    "   INSERT INTO LIQUIDACION_HONORARIOS (CODIGO, CODPROPIETARIO, PARTICIPACION, FACTURA_NUMERO, FACTURA_FECHA)"
    "    VALUES (:L, :P, 100, LPAD(:N, 5, '0'), :FECHA);"
    "   K = 0;"
    "   WHILE (K < 20) DO BEGIN"
    "    R = R + 1; K = K + 1;"
    "    INSERT INTO LIQUIDACION_ALQ_VOLUNTA (CODRECAUDACION, CODREMESAS, CODFINCA, CODPROPIETARIO, APEYNOM, REFRECIBO,"
    "      FECHAEMISION, FECHACARGO, EUROPRINCIPAL, EUROIMPORTE, AEUROIMPORTE, AEUROPRINCIPAL, CODIGOLIQUIDACION)"
    "     VALUES (:R, 1, :F, :P, 'INQUILINO', :R, :ANTERIOR + 1, :ANTERIOR + 5, 500, 500, 500, 500, :L);"
    "    INSERT INTO LIQUIDACION_DET_VOLUNTA (CODLIQUIDACION, CODRECAUDACION, EUROPRINCIPAL, EUROIMPORTE, AEUROIMPORTE)"
    "     VALUES (:L, :R, 500, 500, 500);"
    "   END"
    "   K = 0;"
    "   WHILE (K < 2) DO BEGIN"
    "    G = G + 1; K = K + 1;"
    "    INSERT INTO LIQUIDACION_ALQ_GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, FECHAALTA, CODFINCA, CUENTACONTABLE,"
    "      EUROPRINCIPAL, EUROIMPORTE, AEUROIMPORTE, AEUROPRINCIPAL, FECHACOBRO, CODIGOLIQUIDACION)"
    "     VALUES (:G, 'GASTO', 'MANTENIMIENTO', :ANTERIOR + 10, :F, '6220000', 100, 100, 100, 100, :ANTERIOR + 12, :L);"
    "    INSERT INTO LIQUIDACION_DET_GASTOS (CODLIQUIDACION, CODGASTO, EUROPRINCIPAL, EUROIMPORTE, AEUROIMPORTE)"
    "     VALUES (:L, :G, 100, 100, 100);"
    "   END"
    "  END"
    "  IF (MOD(M, 12) = 11) THEN"
    "   UPDATE OR INSERT INTO NUMERACION_HONORARIOS (ANO, ULTIMA) VALUES (EXTRACT(YEAR FROM :FECHA), :N) MATCHING (ANO);"
    "  M = M + 1;"
    " END "
    "END";

struct Cierres
{
    Cierres()
    {
        AbreAdministracion(carpeta, kUnidades);
        fincas = FincasDeLaAdministracion();
        PreparaMarzo(fincas);
        // A management fee of 5 % of what was collected, with VAT: a fee invoice an owner and month.
        db::ExecSql(dm->datos, dm->transacion, QStringLiteral(
            "UPDATE ALQ_FINCAS SET HONORARIO_PORCENTAJE = 5, HONORARIO_IVA = 4 WHERE CODIGO > 1234"));
        dm->transacion.CommitRetaining();
        dm->datos.Close();
        for (int anos : {0, 5})
            QFile::copy(Base(), Copia(anos));
        for (int anos : {0, 5}) {
            Coloca(Copia(anos));
            if (anos > 0) {
                dm->datos.ExecuteImmediate(dm->transacion, QString::fromLatin1(kHistoria));
                dm->transacion.CommitRetaining();
            }
            TGeneraLiquidaciones genera(kFecha);
            for (const auto &[finca, propietario] : fincas)
                genera.Genera(propietario, finca);
            genera.Termina();
            dm->datos.Close();
            QFile::remove(Copia(anos));
            QFile::copy(Base(), Copia(anos));
        }
    }

    QString Base() const { return carpeta.filePath(QStringLiteral("DATOS/datvsp33.IB")); }
    QString Copia(int anos) const { return carpeta.filePath(QStringLiteral("historia%1.IB").arg(anos)); }
    // The database file `copia` in place and open.
    void Coloca(const QString &copia)
    {
        dm->datos.Close();
        QFile::remove(Base());
        QFile::copy(copia, Base());
        QFile::setPermissions(Base(), QFile::ReadOwner | QFile::WriteOwner);
        dm->datos.Open();
        dm->transacion.SetActive(true);
    }
    // The open settlements in the window's order, with `anos` years of closed months behind them.
    std::vector<int> Restaura(int anos)
    {
        Coloca(Copia(anos));
        std::vector<int> abiertas;
        db::Dataset q(dm->datos, dm->transacion);
        q.SetSQL(SqlLiquidacionesAbiertas());
        q.Open();
        for (; !q.Eof(); q.Next())
            abiertas.push_back(q.FieldByName(QStringLiteral("CODIGO")).AsInteger());
        return abiertas;
    }

    QTemporaryDir carpeta;
    std::vector<std::pair<int, int>> fincas;
};

Cierres &Banco()
{
    static Cierres banco;
    return banco;
}

// Every settlement of the pass closed and every fee invoice numbered, or the reason the pass does not count.
void CompruebaCerradas(benchmark::State &state, size_t cerradas)
{
    const int facturas = db::ReadValue(dm->datos, dm->transacion, QStringLiteral(
        "SELECT COUNT(*) FROM LIQUIDACION_HONORARIOS H JOIN LIQUIDACION L ON L.CODIGO = H.CODIGO "
        "WHERE L.FECHA_SALDO = '2025-03-31'")).toInt();
    const int abiertas = db::ReadValue(dm->datos, dm->transacion,
                                       QStringLiteral("SELECT COUNT(*) FROM LIQUIDACION WHERE CERRADA <> 'S'")).toInt();
    const int sinNumero = db::ReadValue(dm->datos, dm->transacion, QStringLiteral(
        "SELECT COUNT(*) FROM LIQUIDACION_HONORARIOS WHERE COALESCE(TRIM(FACTURA_NUMERO), '') = ''")).toInt();
    // The template's own open settlement is closed with the rest.
    if (abiertas != 0 || sinNumero != 0 || cerradas < Banco().fincas.size() || facturas < int(Banco().fincas.size()))
        state.SkipWithError("not every settlement closed and numbered");
    state.counters["cierres"] = double(cerradas);
    state.counters["facturas"] = double(facturas);
}

// The program's closing of every open settlement; the argument is the years of closed months.
void BM_CierreDelPrograma(benchmark::State &state)
{
    Cierres &b = Banco();
    size_t cerradas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<int> abiertas = b.Restaura(int(state.range(0)));
        state.ResumeTiming();
        for (int codigo : abiertas)
            CierraLiquidacion(dm->datos, dm->transacion, codigo);
        cerradas = abiertas.size();
    }
    CompruebaCerradas(state, cerradas);
}

// The same closings typed into isql-fb over the restored file `anos`: a call of SPLIQUIDACION_CIERRE and
// a COMMIT RETAIN each, less what isql-fb costs with no statement (start, attach, exit), measured just
// before it. The seconds, negative when isql-fb failed; `cerradas` the settlements it was given.
double CierraEnIsql(int anos, size_t &cerradas)
{
    Cierres &b = Banco();
    const std::vector<int> abiertas = b.Restaura(anos);
    std::string sql;
    for (int codigo : abiertas)
        sql += "EXECUTE PROCEDURE SPLIQUIDACION_CIERRE " + std::to_string(codigo) + ";\nCOMMIT RETAIN;\n";
    sql += "COMMIT;\n";
    long rss = 0;
    dm->datos.Close();
    const double vacio = Isql(b.Base(), "COMMIT;\n", rss);
    const double segundos = Isql(b.Base(), sql, rss);
    dm->datos.Open();
    dm->transacion.SetActive(true);
    cerradas = abiertas.size();
    return vacio < 0 || segundos < 0 ? -1 : segundos - vacio;
}

void BM_CierreEnIsql(benchmark::State &state)
{
    size_t cerradas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double segundos = CierraEnIsql(int(state.range(0)), cerradas);
        state.ResumeTiming();
        if (segundos < 0) {
            state.SkipWithError("isql-fb failed");
            break;
        }
        state.SetIterationTime(segundos);
    }
    CompruebaCerradas(state, cerradas);
}

// The program's closing beside isql-fb's in pairs (MideEnPareja); the argument is the years behind.
void BM_ParejaCierreEnIsql(benchmark::State &state)
{
    Cierres &b = Banco();
    const int anos = int(state.range(0));
    std::vector<int> abiertas;
    size_t cerradas = 0;
    const LadoPareja programa{[&b, &abiertas, anos] { abiertas = b.Restaura(anos); },
                              [&abiertas] {
                                  for (int codigo : abiertas)
                                      CierraLiquidacion(dm->datos, dm->transacion, codigo);
                              }};
    const LadoPareja isql{{}, {}, [anos, &cerradas] { return CierraEnIsql(anos, cerradas); }};
    MideEnPareja(state, programa, isql);
    CompruebaCerradas(state, std::min(abiertas.size(), cerradas));
}

// The program's closing with five years behind and with none, in pairs (MideEnPareja).
void BM_ParejaCierre(benchmark::State &state)
{
    Cierres &b = Banco();
    std::vector<int> abiertas;
    const auto lado = [&b, &abiertas](int anos) {
        return LadoPareja{[&b, &abiertas, anos] { abiertas = b.Restaura(anos); },
                          [&abiertas] {
                              for (int codigo : abiertas)
                                  CierraLiquidacion(dm->datos, dm->transacion, codigo);
                          }};
    };
    MideEnPareja(state, lado(5), lado(0));
    CompruebaCerradas(state, abiertas.size());
}

BENCHMARK(BM_CierreDelPrograma)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_CierreEnIsql)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->UseManualTime();
BENCHMARK(BM_ParejaCierre)->Unit(benchmark::kMillisecond)->Iterations(6)->UseManualTime();
BENCHMARK(BM_ParejaCierreEnIsql)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(6)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    return EjecutaBenchmarks(argc, argv,
                             {{"BM_CierreDelPrograma/5", "BM_CierreDelPrograma/0"},
                              {"BM_CierreDelPrograma/0", "BM_CierreEnIsql/0"},
                              {"BM_CierreDelPrograma/5", "BM_CierreEnIsql/5"}});
}
