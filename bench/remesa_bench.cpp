// A month's batch over the large administration (10,000 units with three concepts each, made by
// database/genera-administracion.sh on a copy of the template databases), embedded: the program's
// generation (a range of units at a time) beside one EXECUTE BLOCK that copies the same rows inside
// the engine, and beside the receipt-by-receipt form, in one run; then the batch and the block in
// pairs, the median of the pairs' ratios as the counter "cociente".
#include <benchmark/benchmark.h>

#include <functional>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "db/db.h"
#include "administracion_bench.h"
#include "entorno_bench.h"
#include "receipts/remesas/remesas.h"

namespace {

constexpr int kUnidades = 10000;

struct Administracion
{
    Administracion()
    {
        ruta = GeneraAdministracion(carpeta, kUnidades);
        Guarda(QStringLiteral("administracion.IB"));
        datos.SetDatabaseName(ruta);
        transaccion.AddDatabase(datos);
        datos.SetDefaultTransaction(&transaccion);
        Abre();
        // The generated buildings: every one after the sample's.
        db::Dataset q(datos, transaccion);
        q.SetSQL(QStringLiteral("SELECT CODIGO FROM ALQ_FINCAS WHERE CODIGO > 1234 ORDER BY CODIGO"));
        q.Open();
        for (; !q.Eof(); q.Next())
            fincas.push_back(q.Fields(0).AsInteger());
    }

    void Abre()
    {
        datos.Open();
        transaccion.StartTransaction();
    }

    // The database file as it stands, kept under `nombre` for Restaura.
    void Guarda(const QString &nombre)
    {
        const bool abierta = datos.Connected();
        if (abierta) {
            transaccion.Commit();
            datos.Close();
        }
        QFile::remove(carpeta.filePath(nombre));
        if (!QFile::copy(ruta, carpeta.filePath(nombre)))
            qFatal("cannot copy the database");
        if (abierta)
            Abre();
    }

    // Each run starts from the same administration, file and all: a batch deleted would leave
    // its pages to be reused by the next, which no month's batch meets.
    void Restaura(const QString &nombre)
    {
        transaccion.Commit();
        datos.Close();
        QFile::remove(ruta);
        if (!QFile::copy(carpeta.filePath(nombre), ruta))
            qFatal("cannot restore the database");
        QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
        Abre();
    }

    TNuevaRemesa Remesa()
    {
        db::Dataset q(datos, transaccion);
        q.SetSQL(QStringLiteral("SELECT CODIGO FROM ALQ_CODREMESAS"));
        q.Open();
        return {q.Fields(0).AsInteger(), QStringLiteral("RECIBOS DE MARZO"), QDate(2025, 3, 1), QDate(2025, 3, 5)};
    }

    int Recibos(int codremesas)
    {
        db::Dataset q(datos, transaccion);
        q.SetSQL(QStringLiteral("SELECT NUMERORECIBOS FROM ALQ_REMESAS WHERE CODREMESAS = :C"));
        q.ParamByName(QStringLiteral("C")) = codremesas;
        q.Open();
        return q.Fields(0).AsInteger();
    }

    // The table's columns but the first (its key), joined by commas.
    QString Columnas(const QString &tabla)
    {
        db::Dataset q(datos, transaccion);
        q.SetSQL(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :T"
                                " ORDER BY RDB$FIELD_POSITION"));
        q.ParamByName(QStringLiteral("T")) = tabla;
        q.Open();
        QStringList nombres;
        for (; !q.Eof(); q.Next())
            nombres << q.Fields(0).AsString();
        nombres.removeFirst();
        return nombres.join(QStringLiteral(", "));
    }

    QTemporaryDir carpeta;
    QString ruta;
    db::Database datos;
    db::Transaction transaccion;
    std::vector<int> fincas;
};

Administracion &Banco()
{
    static Administracion banco;
    return banco;
}

// Times `escribe` making one batch per iteration on a fresh copy of `base`; the batch is checked
// off the clock.
void Mide(benchmark::State &state, const QString &base, const std::function<QString(const TNuevaRemesa &)> &prepara,
          const std::function<void(const TNuevaRemesa &, const QString &)> &escribe)
{
    Administracion &b = Banco();
    for (auto _ : state) {
        state.PauseTiming();
        b.Restaura(base);
        const TNuevaRemesa remesa = b.Remesa();
        const QString texto = prepara ? prepara(remesa) : QString();
        state.ResumeTiming();
        escribe(remesa, texto);
        state.PauseTiming();
        if (b.Recibos(remesa.codremesas) != kUnidades)
            state.SkipWithError("the batch does not hold a receipt per unit");
        state.ResumeTiming();
    }
    state.counters["recibos/s"] = benchmark::Counter(double(kUnidades), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_RemesaDelPrograma(benchmark::State &state)
{
    Administracion &b = Banco();
    Mide(state, QStringLiteral("administracion.IB"), {}, [&b](const TNuevaRemesa &remesa, const QString &) {
        GeneraRemesa(b.datos, b.transaccion, remesa, {b.fincas, 0});
    });
}

// The same batch in ranges of one receipt: what writing by ranges saves.
void BM_RemesaReciboARecibo(benchmark::State &state)
{
    Administracion &b = Banco();
    Mide(state, QStringLiteral("administracion.IB"), {}, [&b](const TNuevaRemesa &remesa, const QString &) {
        GeneraRemesaReciboARecibo(b.datos, b.transaccion, remesa, {b.fincas, 0});
    });
}

// The rows of a generated batch copied by one block: the engine's own rate of inserting them,
// with nothing worked out. The model batch is made once, kept as con-modelo.IB; the block copies it
// into a new batch.
struct BloqueModelo
{
    BloqueModelo()
    {
        Administracion &b = Banco();
        b.Restaura(QStringLiteral("administracion.IB"));
        modelo = b.Remesa();
        GeneraRemesa(b.datos, b.transaccion, modelo, {b.fincas, 0});
        b.Guarda(QStringLiteral("con-modelo.IB"));
        recibo = b.Columnas(QStringLiteral("ALQ_VOLUNTA")).replace(QStringLiteral("CODREMESAS"), QStringLiteral("%2"));
        columnasRecibo = b.Columnas(QStringLiteral("ALQ_VOLUNTA"));
        linea = b.Columnas(QStringLiteral("ALQ_ATRIVAR_R"));
    }

    QString Texto(const TNuevaRemesa &remesa) const
    {
        return QStringLiteral(
                   "EXECUTE BLOCK AS DECLARE ORIGEN INTEGER; DECLARE C INTEGER; BEGIN"
                   " INSERT INTO ALQ_REMESAS (CODREMESAS, TEXTOREMESA, FECHAEMISION, FECHACARGO, NUMERORECIBOS, EUROTOTAL, FALTA)"
                   "  SELECT %2, TEXTOREMESA, FECHAEMISION, FECHACARGO, NUMERORECIBOS, EUROTOTAL, FALTA FROM ALQ_REMESAS"
                   "  WHERE CODREMESAS = %1;"
                   " FOR SELECT CODRECAUDACION FROM ALQ_VOLUNTA WHERE CODREMESAS = %1 INTO :ORIGEN DO BEGIN"
                   "  C = GEN_ID(GEN_ALQ_VOLUNTA, 1);"
                   "  INSERT INTO ALQ_VOLUNTA (CODRECAUDACION, %3) SELECT :C, %4 FROM ALQ_VOLUNTA WHERE CODRECAUDACION = :ORIGEN;"
                   "  INSERT INTO ALQ_ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, %5) SELECT GEN_ID(GEN_ALQ_ATRIVAR_R, 1), :C, %5"
                   "   FROM ALQ_ATRIVAR_R WHERE CODRECAUDACION = :ORIGEN;"
                   " END END")
            .arg(modelo.codremesas)
            .arg(remesa.codremesas)
            .arg(columnasRecibo, QString(recibo).arg(remesa.codremesas), QString(linea).remove(QStringLiteral("CODRECAUDACION, ")));
    }

    static void Copia(const QString &bloque)
    {
        Administracion &b = Banco();
        b.datos.ExecuteImmediate(b.transaccion, bloque);
        b.transaccion.CommitRetaining();
    }

    TNuevaRemesa modelo;
    QString recibo, columnasRecibo, linea;
};

const BloqueModelo &Bloque()
{
    static const BloqueModelo bloque;
    return bloque;
}

void BM_MismasFilasEnUnBloque(benchmark::State &state)
{
    const BloqueModelo &bloque = Bloque();
    Mide(state, QStringLiteral("con-modelo.IB"), [&bloque](const TNuevaRemesa &remesa) { return bloque.Texto(remesa); },
         [](const TNuevaRemesa &, const QString &texto) { BloqueModelo::Copia(texto); });
}

// The program's batch and the block in pairs (MideEnPareja), each on a fresh copy of its database.
void BM_ParejaRemesa(benchmark::State &state)
{
    Administracion &b = Banco();
    const BloqueModelo &bloque = Bloque();
    TNuevaRemesa remesa;
    QString texto;
    MideEnPareja(state,
                 {[&] {
                      b.Restaura(QStringLiteral("administracion.IB"));
                      remesa = b.Remesa();
                  },
                  [&] { GeneraRemesa(b.datos, b.transaccion, remesa, {b.fincas, 0}); }},
                 {[&] {
                      b.Restaura(QStringLiteral("con-modelo.IB"));
                      texto = bloque.Texto(b.Remesa());
                  },
                  [&] { BloqueModelo::Copia(texto); }});
}

// The host's load moves both sides from run to run: each is repeated and summed up by its median.
BENCHMARK(BM_RemesaDelPrograma)->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_RemesaReciboARecibo)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_MismasFilasEnUnBloque)->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_ParejaRemesa)->Unit(benchmark::kMillisecond)->Iterations(12)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    return EjecutaBenchmarks(argc, argv, {{"BM_RemesaDelPrograma", "BM_MismasFilasEnUnBloque"}});
}
