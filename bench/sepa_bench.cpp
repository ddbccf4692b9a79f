// The SEPA direct-debit writer on 10,000 and 100,000 debits, beside the npm `sepa` package building
// the same document in the same run (bench/sepa-npm/run.sh, which installs node and the package
// the first time). Each side runs in a child process of its own, timed from inside and measured by
// its largest resident size, so memory that stays flat in the number of debits shows as equal
// figures; Arg 0 is the cost of the process with no document. Last, the whole file of a batch of
// 10,000 and 100,000 receipts from a copy of the template databases (selection, blocks, writer),
// its peak measured in the process as the rise of VmHWM (reset before each run). Before any timing,
// a document of 100 debits from each side is checked against the pain.008.001.02 schema: an invalid
// one skips that side's figures and makes the program exit with 1.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/base/defines.h"
#include "core/base/moduloDatos.h"
#include "core/comun/cuentas.h"
#include "db/dataset.h"
#include "entorno_bench.h"
#include "hijo_bench.h"
#include "receipts/domiciliados/empresaSepa.h"
#include "receipts/domiciliados/ficheroSepa.h"
#include "receipts/domiciliados/sepa.h"
#include "receipts/domiciliados/sepaValores.h"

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

bool documentoInvalido = false;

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

// Whether the file is valid against pain.008.001.02; libxml2 says on stderr why it is not.
bool CumpleEsquema(const QString &ruta)
{
    std::unique_ptr<xmlSchemaParserCtxt, decltype(&xmlSchemaFreeParserCtxt)> analizador(
        xmlSchemaNewParserCtxt(QUORVANTE_ESQUEMA_SEPA), &xmlSchemaFreeParserCtxt);
    std::unique_ptr<xmlSchema, decltype(&xmlSchemaFree)> esquema(
        analizador ? xmlSchemaParse(analizador.get()) : nullptr, &xmlSchemaFree);
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadFile(QFile::encodeName(ruta).constData(), nullptr, XML_PARSE_NONET), &xmlFreeDoc);
    if (!esquema || !doc)
        return false;
    std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> validador(
        xmlSchemaNewValidCtxt(esquema.get()), &xmlSchemaFreeValidCtxt);
    return validador && xmlSchemaValidateDoc(validador.get(), doc.get()) == 0;
}

// Writes a document of 100 debits with `hijo` and checks it against the schema, before any timing.
template <typename F>
bool DocumentoValido(const char *lado, F hijo, const QString &ruta)
{
    if (EnHijo(hijo).segundos >= 0 && CumpleEsquema(ruta))
        return true;
    std::fprintf(stderr, "%s: %s is not a valid pain.008.001.02 document (%s)\n", lado, qPrintable(ruta),
                 QUORVANTE_ESQUEMA_SEPA);
    documentoInvalido = true;
    return false;
}

auto HijoEscritor(int n, const QString &ruta)
{
    return [n, ruta](int tubo) {
        const auto inicio = std::chrono::steady_clock::now();
        if (n > 0)
            EscribeDocumento(n, ruta);
        const std::string s = std::to_string(std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count());
        if (write(tubo, s.data(), s.size()) != ssize_t(s.size()))
            _exit(4);
    };
}

// One side: a 100-debit document of it checked against the schema once, then the timed documents.
template <auto Hijo>
void MideLado(benchmark::State &state, const char *lado, const char *nombre, const char *fallo)
{
    static const bool valido = [&] {
        const QString prueba = Carpeta().filePath(QStringLiteral("%1-prueba.xml").arg(QLatin1String(nombre)));
        return DocumentoValido(lado, Hijo(100, prueba), prueba);
    }();
    if (!valido) {
        state.SkipWithError((std::string(lado) + "'s document is not valid against pain.008.001.02").c_str());
        return;
    }
    const int n = int(state.range(0));
    const QString ruta = Carpeta().filePath(QStringLiteral("%1-%2.xml").arg(QLatin1String(nombre)).arg(n));
    MideEnHijos(state, ruta, fallo, Hijo(n, ruta));
}

void BM_EscritorSepa(benchmark::State &state)
{
    MideLado<HijoEscritor>(state, "the writer", "escritor", "the writer's child failed");
}
BENCHMARK(BM_EscritorSepa)->Arg(0)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

auto HijoNpm(int n, const QString &ruta)
{
    const QByteArray script = QByteArray(QUORVANTE_SOURCE_DIR) + "/bench/sepa-npm/run.sh";
    const QByteArray modulos = QByteArray(QUORVANTE_SEPA_NPM);
    const QByteArray cuantos = QByteArray::number(n), fichero = QFile::encodeName(ruta);
    return [=](int tubo) {
        dup2(tubo, STDOUT_FILENO);
        execl("/bin/bash", "bash", script.constData(), modulos.constData(), cuantos.constData(), fichero.constData(),
              static_cast<char *>(nullptr));
        _exit(127);
    };
}

void BM_NpmSepa(benchmark::State &state)
{
    MideLado<HijoNpm>(state, "npm sepa", "npm", "bench/sepa-npm/run.sh failed");
}
BENCHMARK(BM_NpmSepa)->Arg(0)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// kB of a /proc/self/status line ("VmHWM:", "VmRSS:").
double EstadoKiB(const char *campo)
{
    QFile estado(QStringLiteral("/proc/self/status"));
    if (!estado.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &linea : estado.readAll().split('\n'))
        if (linea.startsWith(campo))
            return linea.mid(qstrlen(campo)).trimmed().split(' ').value(0).toDouble();
    return 0;
}

// Batches 71 (10,000 receipts) and 72 (100,000), each receipt with one line, of 20 owners who
// collect in their own accounts: twenty blocks per file. Made inside the engine.
struct BaseDeRemesas
{
    BaseDeRemesas()
    {
        const QString ubicacion = carpeta.path();
        QDir().mkpath(ubicacion + QStringLiteral("/DATOS"));
        for (const char *nombre : {"DATOS/datvsp33.IB", "DATOS/LISTADOSib.IB"}) {
            const QString destino = ubicacion + u'/' + QLatin1String(nombre);
            QFile::copy(QStringLiteral(QUORVANTE_TEST_DATA "/") + QLatin1String(nombre), destino);
            QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner);
        }
        RutaBaseDatos = ubicacion;
        dm = new Tdm;
        dm->datos.Open();
        dm->dbInformes.Open();
        dm->transacion.SetActive(true);
        for (const char *sql : {
                 "UPDATE EMPRESA SET PRESENTADOR_NIF = 'B11111111', PRESENTADOR_NOMBRE = 'PRESENTADOR DEMO',"
                 " PRESENTADOR_SUFIJO = '001', IBAN = 'ES91', BANCO = '2100', SUCURSAL = '0418', DC = '45',"
                 " CUENTA = '0200051332'",
                 "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 20) DO BEGIN"
                 " INSERT INTO ALQ_PROPIETARIOS (CODIGO, APEYNOM, NIF, SUFIJO, IBAN, BANCO, SUCURSAL, DC, CUENTA,"
                 " DISCO_DOMICILIADOS) VALUES (700 + :i, 'PROPIETARIO ' || :i, '33333333P', '003', 'ES91', '2100',"
                 " '0418', '45', '0200051332', 'En la cuenta del propietario'); i = i + 1; END END",
                 "INSERT INTO ALQ_REMESAS (CODREMESAS, TEXTOREMESA, FECHAEMISION, FECHACARGO)"
                 " VALUES (71, 'DIEZ MIL', '2025-03-01', '2025-03-05')",
                 "INSERT INTO ALQ_REMESAS (CODREMESAS, TEXTOREMESA, FECHAEMISION, FECHACARGO)"
                 " VALUES (72, 'CIEN MIL', '2025-03-01', '2025-03-05')"})
            Ejecuta(QString::fromUtf8(sql));
        Recibos(71, 1'000'000, 10'000);
        Recibos(72, 2'000'000, 100'000);
    }
    // Run as they stand: the blocks' :variables are not parameters.
    static void Ejecuta(const QString &sql)
    {
        dm->datos.ExecuteImmediate(dm->transacion, sql);
        dm->transacion.CommitRetaining();
    }
    static void Recibos(int remesa, int primero, int n)
    {
        Ejecuta(QStringLiteral(
                    "EXECUTE BLOCK AS DECLARE i INTEGER = 0; DECLARE c INTEGER; BEGIN WHILE (i < %3) DO BEGIN"
                    " c = %2 + i;"
                    " INSERT INTO ALQ_VOLUNTA (CODRECAUDACION, CODREMESAS, CODPROPIETARIO, APEYNOM, IBAN, BANCO,"
                    " SUCURSAL, CUENTA1, CUENTA2, CUENTA3, EUROPRINCIPAL, EUROIVA, EUROIRPF, EUROIMPORTE, AEUROIMPORTE,"
                    " REFRECIBO, REFDOMICI, DCREFDOMI, DIR, DIRNUM, DIRPISO, DIRLETRA, POBLACION, FECHAEMISION)"
                    " VALUES (:c, %1, 700 + MOD(:c, 20), 'GARCIA PENA, MARIA ' || :c, 'ES91', '2100', '0418', '4502',"
                    " '0005', '1332', 500.5, 105.1, 0, 605, 0, :c, :c, '3', 'CALLE MAYOR', '12', '2', 'B', 'ALCALA',"
                    " '2025-03-01');"
                    " INSERT INTO ALQ_ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, DESCONCEPTO, EUROBASE, EUROIMPORTE)"
                    " VALUES (:c, :c, 'ALQUILER', 500.5, 500.5);"
                    " i = i + 1; END END")
                    .arg(remesa)
                    .arg(primero)
                    .arg(n));
    }

    QTemporaryDir carpeta;
};

BaseDeRemesas &LaBase()
{
    static BaseDeRemesas base;
    return base;
}

void BM_FicheroDeRemesa(benchmark::State &state)
{
    const int n = int(state.range(0));
    LaBase();
    const TOrigenFichero origen{TTipoFichero::Remesa, n == 10'000 ? 71 : 72, {}};
    const TEmpresaSepa empresa = LeeEmpresaSepa();
    const QString ruta = Carpeta().filePath(QStringLiteral("remesa-%1.xml").arg(n));
    double pico = 0;
    int adeudos = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile borra(QStringLiteral("/proc/self/clear_refs"));
        if (borra.open(QIODevice::WriteOnly))
            borra.write("5");    // VmHWM starts again from what is resident now
        borra.close();
        const double antes = EstadoKiB("VmRSS:");
        QFile salida(ruta);
        salida.open(QIODevice::WriteOnly | QIODevice::Truncate);
        state.ResumeTiming();
        EscribeFicheroSepa(salida, origen, QStringLiteral("RECIBO MARZO"), empresa,
                           QDateTime(QDate(2025, 3, 1), QTime(10, 0)), adeudos);
        salida.close();
        state.PauseTiming();
        pico = (EstadoKiB("VmHWM:") - antes) / kMiB;
        state.ResumeTiming();
    }
    if (adeudos != n)
        state.SkipWithError("the file does not hold every receipt");
    state.counters["MiB pico"] = pico;
    state.counters["adeudos"] = adeudos;
    state.counters["MiB fichero"] = double(QFileInfo(ruta).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_FicheroDeRemesa)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // The package beside the writer, and what ten times the debits cost each side.
    const int resultado = EjecutaBenchmarks(argc, argv,
                                            {{"BM_NpmSepa/10000", "BM_EscritorSepa/10000"},
                                             {"BM_NpmSepa/100000", "BM_EscritorSepa/100000"},
                                             {"BM_EscritorSepa/100000", "BM_EscritorSepa/10000"},
                                             {"BM_FicheroDeRemesa/100000", "BM_FicheroDeRemesa/10000"}});
    return documentoInvalido ? 1 : resultado;
}
