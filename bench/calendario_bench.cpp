// Loading a calendar file of 10,000 events into a user's agenda (the shape a desktop calendar
// exports: zoned times with their VTIMEZONE, a series in ten with an UNTIL in UTC, alarms,
// descriptions), the first time and again with nothing new, each beside its anchors measured in
// the same iteration: libical's own parse of the same file, and one insert per event through one
// prepared statement in one transaction. Prints both sides and their ratio.
#include <chrono>
#include <ctime>
#include <functional>

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <libical/ical.h>

#include "core/base/defines.h"
#include "core/base/moduloDatos.h"
#include "db/db.h"
#include "documents/agenda/calendarioIcs.h"
#include "entorno_bench.h"
#include "instalacion_bench.h"

namespace {

constexpr int kEventos = 10000;

QByteArray Calendario()
{
    QByteArray t = "BEGIN:VCALENDAR\r\nPRODID:-//Calendario de escritorio//ES\r\nVERSION:2.0\r\n"
                   "BEGIN:VTIMEZONE\r\nTZID:Europe/Madrid\r\nBEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
                   "TZNAME:CEST\r\nDTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\n"
                   "BEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nTZNAME:CET\r\nDTSTART:19701025T030000\r\n"
                   "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
    const QDateTime base(QDate(2024, 1, 8), QTime(8, 0));
    for (int i = 0; i < kEventos; ++i) {
        const QDateTime inicio = base.addDays(i / 8).addSecs(3600 * (i % 8));
        const QByteArray d = inicio.toString(u"yyyyMMdd'T'HHmmss").toLatin1();
        const QByteArray f = inicio.addSecs(2700).toString(u"yyyyMMdd'T'HHmmss").toLatin1();
        t += "BEGIN:VEVENT\r\nUID:evento-" + QByteArray::number(i) + "@calendario\r\nDTSTAMP:20260101T000000Z\r\n"
             "DTSTART;TZID=Europe/Madrid:" + d + "\r\nDTEND;TZID=Europe/Madrid:" + f + "\r\n"
             "SUMMARY:Visita " + QByteArray::number(i) + " al inmueble\r\nLOCATION:Calle Mayor " + QByteArray::number(i % 200) +
             "\r\nDESCRIPTION:Inquilino del piso " + QByteArray::number(i % 40) + "\\, llamar antes\r\n";
        if (i % 10 == 0)
            t += "RRULE:FREQ=WEEKLY;UNTIL=" + inicio.addDays(70).toUTC().toString(u"yyyyMMdd'T'HHmmss'Z'").toLatin1() + "\r\n";
        if (i % 4 == 0)
            t += "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nDESCRIPTION:Aviso\r\nEND:VALARM\r\n";
        t += "END:VEVENT\r\n";
    }
    return t + "END:VCALENDAR\r\n";
}

struct Banco
{
    Banco()
    {
        AbreInstalacionBench(carpeta.path());
        fichero = carpeta.filePath(QStringLiteral("calendario.ics"));
        datos = Calendario();
        QFile f(fichero);
        f.open(QIODevice::WriteOnly);
        f.write(datos);
    }
    void Borra(const QString &usuario)
    {
        db::ExecSql(dm->datos, dm->transacion, QStringLiteral("delete from agendax where codusuario = :U"),
                    {{QStringLiteral("U"), usuario}});
        dm->transacion.CommitRetaining();
    }
    QTemporaryDir carpeta;
    QString fichero;
    QByteArray datos;
};

Banco &Datos()
{
    static Banco banco;
    return banco;
}

// Real and CPU seconds (of the whole process: the embedded engine runs in it) of `f`.
struct Tiempo
{
    double real = 0, cpu = 0;
    Tiempo &operator+=(const Tiempo &o)
    {
        real += o.real;
        cpu += o.cpu;
        return *this;
    }
};

double Cpu()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

Tiempo Segundos(const std::function<void()> &f)
{
    const auto a = std::chrono::steady_clock::now();
    const double c = Cpu();
    f();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count(), Cpu() - c};
}

// libical reading the same bytes into its components.
Tiempo Parse(const QByteArray &datos)
{
    return Segundos([&] {
        icalcomponent *c = icalparser_parse_string(datos.constData());
        benchmark::DoNotOptimize(c);
        icalcomponent_free(c);
    });
}

// One insert per event of the same columns, one prepared statement, one transaction; then taken away.
Tiempo Inserts(Banco &b)
{
    const Tiempo s = Segundos([] {
        db::Dataset q(dm->datos, dm->transacion);
        q.SetSQL(QStringLiteral(
            "insert into agendax (id, tipe, inicio, finish, options, caption, recurrenceindex, recurrenceinfo, location,"
            " mensage, reminderdate, reminderminutes, state, labelcolor, actualstart, actualfinish, syncidfield, codusuario)"
            " values (gen_id(gen_agendax, 1), :TIPE, :INICIO, :FINISH, 2, :CAPTION, -1, :INFO, :LOCATION, :MENSAGE, :AVISO,"
            " 15, 2, 536870912, :INICIO, :FINISH, :SYNC, 'ANCLA')"));
        const QDateTime base(QDate(2024, 1, 8), QTime(8, 0));
        for (int i = 0; i < kEventos; ++i) {
            const QDateTime inicio = base.addDays(i / 8).addSecs(3600 * (i % 8));
            q.ParamByName(QStringLiteral("TIPE")) = i % 10 == 0 ? 1 : 0;
            q.ParamByName(QStringLiteral("INICIO")) = inicio;
            q.ParamByName(QStringLiteral("FINISH")) = inicio.addSecs(2700);
            q.ParamByName(QStringLiteral("CAPTION")) = QStringLiteral("Visita %1 al inmueble").arg(i);
            q.ParamByName(QStringLiteral("INFO")) = i % 10 == 0 ? QVariant(QByteArray("RRULE:FREQ=WEEKLY;UNTIL=20240318T070000")) : QVariant();
            q.ParamByName(QStringLiteral("LOCATION")) = QStringLiteral("Calle Mayor %1").arg(i % 200);
            q.ParamByName(QStringLiteral("MENSAGE")) = QStringLiteral("Inquilino del piso %1, llamar antes").arg(i % 40);
            q.ParamByName(QStringLiteral("AVISO")) = inicio.addSecs(-900);
            q.ParamByName(QStringLiteral("SYNC")) = QStringLiteral("evento-%1@calendario").arg(i).toUtf8();
            q.ExecSQL();
        }
        dm->transacion.CommitRetaining();
    });
    b.Borra(QStringLiteral("ANCLA"));
    return s;
}

// Each iteration: the file loaded (timed), then its anchors; `nuevo` empties the agenda first.
void Carga(benchmark::State &state, bool nuevo)
{
    Banco &b = Datos();
    b.Borra(QStringLiteral("ANA"));
    if (!nuevo)
        CargaIcs(b.fichero, QStringLiteral("ANA"));
    Tiempo carga, parse, inserts;
    int vueltas = 0;
    for (auto _ : state) {
        if (nuevo)
            b.Borra(QStringLiteral("ANA"));
        TResultadoIcs r;
        const Tiempo t = Segundos([&] { r = CargaIcs(b.fichero, QStringLiteral("ANA")); });
        state.SetIterationTime(t.real);
        if (r.anadidas != (nuevo ? kEventos : 0))
            state.SkipWithError(nuevo ? "not every event added" : "events added again");
        carga += t;
        parse += Parse(b.datos);
        inserts += Inserts(b);
        ++vueltas;
    }
    // Real seconds of each side and CPU seconds (the engine's included) an iteration; the ratio of
    // real times. The benchmark's own CPU column holds the anchors too.
    state.counters["programa_s"] = carga.real / vueltas;
    state.counters["programa_cpu"] = carga.cpu / vueltas;
    state.counters["libical_s"] = parse.real / vueltas;
    state.counters["libical_cpu"] = parse.cpu / vueltas;
    state.counters["inserts_s"] = inserts.real / vueltas;
    state.counters["inserts_cpu"] = inserts.cpu / vueltas;
    state.counters["ratio"] = carga.real / (parse.real + inserts.real);
}

// The file loaded for the first time: 10,000 appointments added.
void BM_CargaCalendarioNuevo(benchmark::State &state) { Carga(state, true); }

// The same file again: every event already there, nothing new.
void BM_CargaCalendarioOtraVez(benchmark::State &state) { Carga(state, false); }

} // namespace

BENCHMARK(BM_CargaCalendarioNuevo)->Unit(benchmark::kSecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_CargaCalendarioOtraVez)->Unit(benchmark::kSecond)->Iterations(3)->UseManualTime();

int main(int argc, char **argv) { return EjecutaBenchmarks(argc, argv); }
