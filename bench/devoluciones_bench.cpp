// A bank return file of 50,000 returned debits over the large administration (2,500 units, twenty
// months of batches, every receipt collected): the file read on its own, beside the same file read
// with each reference looked up among the receipts, and beside the returns window filled with it
// before it opens, in one run. Off the clock: the batches, their payments and the file.
#include <benchmark/benchmark.h>

#include <QDate>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

#include "core/base/moduloDatos.h"
#include "db/db.h"
#include "administracion_bench.h"
#include "entorno_bench.h"
#include "marzo_bench.h"
#include "receipts/devoluciones/devoluciones.h"
#include "receipts/devoluciones/ficheroDevoluciones.h"
#include "receipts/devoluciones/uDevoluciones.h"
#include "receipts/remesas/remesas.h"

namespace {

constexpr int kUnidades = 2500;
constexpr int kMeses = 20;

struct Devoluciones
{
    Devoluciones()
    {
        AbreAdministracion(carpeta, kUnidades);
        std::vector<int> codigos;
        for (const auto &f : FincasDeLaAdministracion())
            codigos.push_back(f.first);
        for (int mes = 0; mes < kMeses; ++mes) {
            const QDate dia = QDate(2024, 1, 1).addMonths(mes);
            const int remesa = db::ReadValue(dm->datos, dm->transacion, QStringLiteral("SELECT CODIGO FROM ALQ_CODREMESAS")).toInt();
            GeneraRemesa(dm->datos, dm->transacion, {remesa, QStringLiteral("RECIBOS DEL MES %1").arg(mes + 1), dia, dia.addDays(4)},
                         {codigos, 0});
        }
        db::ExecSql(dm->datos, dm->transacion, QStringLiteral(
            "UPDATE ALQ_VOLUNTA SET AEUROIMPORTE = EUROIMPORTE, AEUROPRINCIPAL = EUROPRINCIPAL, AEUROIVA = EUROIVA, "
            "AEUROIRPF = EUROIRPF WHERE CODFINCA > 1234"));
        // Collected long before their returns come: committed, and the versions the payments left
        // behind cleared by a read of every receipt, as in a database used for months.
        dm->transacion.Commit();
        dm->transacion.StartTransaction();
        db::ReadValue(dm->datos, dm->transacion, QStringLiteral("SELECT COUNT(*) FROM ALQ_VOLUNTA WHERE AEUROIMPORTE >= 0"));
        dm->transacion.CommitRetaining();
        // Each debit of the file as the bank writes it, its identifier on a line of its own.
        QByteArray texto = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.002.001.03\">\n<CstmrPmtStsRpt>\n"
                           "<GrpHdr><MsgId>DEVOLUCIONES</MsgId><CreDtTm>2025-06-10T09:00:00</CreDtTm></GrpHdr>\n"
                           "<OrgnlGrpInfAndSts><OrgnlMsgId>REMESAS</OrgnlMsgId><OrgnlMsgNmId>pain.008.001.02</OrgnlMsgNmId>"
                           "</OrgnlGrpInfAndSts>\n<OrgnlPmtInfAndSts>\n<OrgnlPmtInfId>BLOQUE</OrgnlPmtInfId>\n";
        db::Dataset q(dm->datos, dm->transacion);
        q.SetSQL(QStringLiteral("SELECT REFRECIBO FROM ALQ_VOLUNTA WHERE CODFINCA > 1234 ORDER BY CODRECAUDACION"));
        q.Open();
        for (; !q.Eof(); q.Next(), ++referencias)
            texto += "<TxInfAndSts>\n<OrgnlEndToEndId>" + q.Fields(0).AsString().trimmed().toUtf8() +
                     "</OrgnlEndToEndId>\n<TxSts>RJCT</TxSts>\n<StsRsnInf><Rsn><Cd>AM04</Cd></Rsn></StsRsnInf>\n"
                     "</TxInfAndSts>\n";
        texto += "</OrgnlPmtInfAndSts>\n</CstmrPmtStsRpt>\n</Document>\n";
        QFile f(Fichero());
        f.open(QIODevice::WriteOnly);
        f.write(texto);
    }

    QString Fichero() const { return carpeta.filePath(QStringLiteral("devoluciones.xml")); }

    QTemporaryDir carpeta;
    int referencias = 0;
};

Devoluciones &Banco()
{
    static Devoluciones banco;
    return banco;
}

// The file read alone: every returned debit's reference.
void BM_LeerFicheroDevoluciones(benchmark::State &state)
{
    Devoluciones &b = Banco();
    qsizetype leidas = 0;
    for (auto _ : state)
        leidas = LeeFicheroDevoluciones(b.Fichero()).value_or(QStringList()).size();
    if (leidas != b.referencias)
        state.SkipWithError("not every reference read");
    state.counters["referencias"] = double(leidas);
}

// The file read and each reference's collected receipt looked up, as the window lists them.
void BM_LeerDevolucionesConSusRecibos(benchmark::State &state)
{
    Devoluciones &b = Banco();
    qsizetype encontrados = 0;
    for (auto _ : state) {
        encontrados = 0;
        for (const TDevolucionLeida &d : LeeDevoluciones(b.Fichero()).value_or(QList<TDevolucionLeida>()))
            encontrados += d.codrecaudacion != 0;
    }
    if (encontrados != b.referencias)
        state.SkipWithError("not every receipt found");
    state.counters["recibos"] = double(encontrados);
}

// The returns window filled with the file, up to the moment it opens.
void BM_VentanaDevoluciones(benchmark::State &state)
{
    Devoluciones &b = Banco();
    int lineas = 0;
    for (auto _ : state) {
        TfrmDevoluciones ventana;
        ventana.Lee(b.Fichero());
        lineas = ventana.libro->count();
    }
    if (lineas != b.referencias)
        state.SkipWithError("not every line listed");
    state.counters["lineas"] = double(lineas);
}

BENCHMARK(BM_LeerFicheroDevoluciones)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_LeerDevolucionesConSusRecibos)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_VentanaDevoluciones)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return EjecutaBenchmarks(argc, argv,
                             {{"BM_LeerDevolucionesConSusRecibos", "BM_LeerFicheroDevoluciones"},
                              {"BM_VentanaDevoluciones", "BM_LeerFicheroDevoluciones"}});
}
