// A circular of 1,000 records (a master query of 1,000 payers, five receipts each in a repeated
// table) from a two-page template, merged into one document by the program, then to PDF by
// LibreOffice; beside LibreOffice converting the same merged document on its own, and beside two
// Python merges of the same circular from the same data (bench/docxtpl/run.sh, each in a child
// process timed from inside it): python3-docxtpl over the template written in Jinja2's tags, and a
// floor of zipfile and regular-expression substitutions over the program's template's XML. Each
// side's document is checked once before timing; the program and each Python merge are also timed
// pair by pair (MideEnPareja), as this host moves between a quick and a slow state. Memory is the
// rise of the peak resident size (VmHWM, reset through /proc/self/clear_refs) over the resident
// size before the merge; for the Python merges, the child's peak.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "db/db.h"
#include "db/dataset.h"
#include "documents/informes/etiquetasInforme.h"
#include "documents/informes/informePersonalizado.h"
#include "entorno_bench.h"
#include "hijo_bench.h"
#include "office/docx.h"
#include "office/writer.h"

namespace {

constexpr int kRegistros = 1000;
constexpr char kWhere[] = "and r.N > 0";

const char kMaestra[] =
    "with recursive n (CODPAGADOR) as (select cast(1 as integer) from rdb$database union all "
    "select cast(CODPAGADOR + 1 as integer) from n where CODPAGADOR < 1000) select CODPAGADOR, "
    "cast('PAGADOR NÚMERO ' || cast(CODPAGADOR as varchar(10)) as varchar(40)) as NOMBRE_PAGADOR, "
    "'CALLE MAYOR' as NOMBRE_CALLE, '28001' as CODIGOPOSTAL, 'MADRID' as MUNICIPIO from n";

const char kDetalle[] =
    "select cast(:CODPAGADOR as integer) as CODPAGADOR, r.* from (select 1 as N, cast('05.01.2024' as timestamp) "
    "as FECHAEMISION, 'R-0001' as REFRECIBO, 650.00 as IMPORTE from rdb$database union all select 2, "
    "cast('05.02.2024' as timestamp), 'R-0002', 650.00 from rdb$database union all select 3, "
    "cast('05.03.2024' as timestamp), 'R-0003', 655.25 from rdb$database union all select 4, "
    "cast('05.04.2024' as timestamp), 'R-0004', 655.25 from rdb$database union all select 5, "
    "cast('05.05.2024' as timestamp), 'R-0005', 655.25 from rdb$database) r where 1 = 1 %s";

QByteArray Parrafo(const QString &texto)
{
    return "<w:p><w:r><w:t xml:space=\"preserve\">" + texto.toHtmlEscaped().toUtf8() + "</w:t></w:r></w:p>";
}

QByteArray Fila(const QByteArray &celdas)
{
    return "<w:tr>" + celdas + "</w:tr>";
}

QByteArray Celda(const QString &texto)
{
    return "<w:tc>" + Parrafo(texto) + "</w:tc>";
}

// Two pages: the address, the letter and the receipts' table on the first, the conditions on the
// second. In the program's tags, or in Jinja2's for python3-docxtpl: one loop over the payers
// (`p`) around the whole body, a page break between them, the receipts (`r`) in a loop of rows.
QByteArray Plantilla(bool jinja)
{
    const auto e = [jinja](const char *programa, const char *plantilla) {
        return QString::fromUtf8(jinja ? plantilla : programa);
    };
    const QString texto = QStringLiteral(
        "Le recordamos que, de acuerdo con las condiciones de su contrato, los recibos deben abonarse dentro de los "
        "primeros días de cada mes en la cuenta indicada por la administración, y que cualquier retraso puede dar "
        "lugar a los recargos previstos. Quedamos a su disposición para cualquier aclaración, %1. ")
        .arg(e("#NOMBRE_PAGADOR#", "{{ p.NOMBRE_PAGADOR }}"));
    const QByteArray salto = "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>";
    QByteArray cuerpo;
    if (jinja)
        cuerpo += Parrafo(QStringLiteral("{%p for p in pagadores %}"));
    cuerpo += Parrafo(e("#NOMBRE_PAGADOR#", "{{ p.NOMBRE_PAGADOR }}")) + Parrafo(e("#NOMBRE_CALLE#", "{{ p.NOMBRE_CALLE }}"))
        + Parrafo(e("#CODIGOPOSTAL# #MUNICIPIO#", "{{ p.CODIGOPOSTAL }} {{ p.MUNICIPIO }}"))
        + Parrafo(e("Madrid, #Fecha_Larga#", "Madrid, {{ fecha_larga }}"))
        + Parrafo(e("Pagador #CODPAGADOR#, registro #$NumReg# de #$TotalReg#",
                    "Pagador {{ p.CODPAGADOR }}, registro {{ loop.index }} de {{ pagadores|length }}"));
    for (int i = 0; i < 8; ++i)
        cuerpo += Parrafo(texto);
    cuerpo += "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"3000\"/>"
              "<w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"2500\"/></w:tblGrid>"
        + Fila(Celda(QStringLiteral("Fecha")) + Celda(QStringLiteral("Recibo")) + Celda(QStringLiteral("Importe")));
    if (jinja)
        cuerpo += Fila(Celda(QStringLiteral("{%tr for r in p.recibos %}")));
    cuerpo += Fila(Celda(e("#$Repetir##FECHAEMISION,C#", "{{ r.FECHAEMISION|fecha }}")) + Celda(e("#REFRECIBO#", "{{ r.REFRECIBO }}"))
                   + Celda(e("#IMPORTE,2##$Fin Repetir#", "{{ r.IMPORTE|importe }}")));
    if (jinja)
        cuerpo += Fila(Celda(QStringLiteral("{%tr endfor %}")));
    cuerpo += Fila(Celda(QStringLiteral("Total")) + Celda(QString())
                   + Celda(e("#$TOTAL(IMPORTE,2)#", "{{ p.recibos|sum(attribute='IMPORTE')|importe }}")))
        + "</w:tbl>" + salto;
    for (int i = 0; i < 14; ++i)
        cuerpo += Parrafo(QStringLiteral("%1. ").arg(i + 1) + texto);
    if (jinja)
        cuerpo += Parrafo(QStringLiteral("{%p if not loop.last %}")) + salto + Parrafo(QStringLiteral("{%p endif %}"))
            + Parrafo(QStringLiteral("{%p endfor %}"));
    office::Document doc = office::Document::Blank();
    doc.AppendBodyXml(cuerpo);
    return doc.ToBytes();
}

struct Bases
{
    Bases()
    {
        for (const char *nombre : {"datvsp33.IB", "LISTADOSib.IB"}) {
            const QString ruta = carpeta.filePath(QString::fromLatin1(nombre));
            QFile::copy(QStringLiteral(QUORVANTE_TEST_DATA "/DATOS/") + QString::fromLatin1(nombre), ruta);
            QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
        }
        datos.SetDatabaseName(carpeta.filePath(QStringLiteral("datvsp33.IB")));
        informes.SetDatabaseName(carpeta.filePath(QStringLiteral("LISTADOSib.IB")));
        datos.Open();
        informes.Open();
        transaccion.AddDatabase(datos);
        transaccion.AddDatabase(informes);
        db::ExecSql(informes, transaccion,
                    QStringLiteral("insert into list_fuentes (codfuente, descrip, query) values (990, 'Circular', :q)"),
                    {{QStringLiteral("q"), QString::fromUtf8(kDetalle)}});
        db::ExecSql(informes, transaccion,
                    QStringLiteral("insert into list_informe (codlistado, codfuente, descrip, nombrecorto, codtema, "
                                   "documento) values (990, 990, 'Circular', 'CIRCULAR', 0, :d)"),
                    {{QStringLiteral("d"), Plantilla(false)}});
        transaccion.CommitRetaining();
    }
    QTemporaryDir carpeta;
    db::Database datos, informes;
    db::Transaction transaccion;
};

Bases &LasBases()
{
    static Bases bases;
    return bases;
}

// One merge of the circular; the merged document's path (kept by `destino`).
QString Mezcla(benchmark::State &state, const QString &destino)
{
    Bases &b = LasBases();
    TInformePersonalizado informe(b.datos, b.informes, b.transaccion);
    informe.Sql_Maestra = QString::fromUtf8(kMaestra);
    informe.where = QString::fromLatin1(kWhere);
    informe.setNombreCorto(QStringLiteral("CIRCULAR"));
    if (!informe.Mezcla() || informe.TotalRegistrosInforme != kRegistros)
        state.SkipWithError("the circular did not merge 1,000 records");
    QFile::remove(destino);
    QFile::copy(informe.nombreDocumento, destino);
    QFile::remove(informe.nombreDocumento);
    return destino;
}

QTemporaryDir &Salida()
{
    static QTemporaryDir salida;
    return salida;
}

// What a merged circular must hold, else why not: every payer's name where the template puts it
// (23 times: the address, the letter's eight paragraphs and the conditions' fourteen), and each
// payer's last receipt and total.
QString FaltaEnCircular(const QString &docx)
{
    QString texto;
    try {
        texto = office::Document::Load(docx).PlainText();
    } catch (const office::Error &e) {
        return e.Text();
    }
    for (int pagador : {1, 10, 517, kRegistros}) {
        const QRegularExpression nombre(QStringLiteral("PAGADOR NÚMERO %1(?!\\d)").arg(pagador));
        if (const qsizetype veces = texto.count(nombre); veces != 23)
            return QStringLiteral("payer %1's name %2 times, not 23").arg(pagador).arg(veces);
    }
    for (const QString &una : {QStringLiteral("R-0005"), QStringLiteral("3.265,75")})
        if (const qsizetype veces = texto.count(una); veces != kRegistros)
            return QStringLiteral("\"%1\" %2 times, not %3").arg(una).arg(veces).arg(kRegistros);
    return {};
}

bool circularInvalida = false;

// The program's merge alone.
void BM_MezclaCircular(benchmark::State &state)
{
    const QString docx = Salida().filePath(QStringLiteral("circular.docx"));
    Mezcla(state, docx);   // warms the database cache and the fonts' first use, untimed
    if (const QString falta = FaltaEnCircular(docx); !falta.isEmpty()) {
        std::fprintf(stderr, "the program: %s: %s\n", qPrintable(docx), qPrintable(falta));
        circularInvalida = true;
        state.SkipWithError("the merged circular does not hold what the template asks");
        return;
    }
    malloc_trim(0);
    const double residente = MemoriaMiB("VmRSS:");
    double pico = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ReiniciaPico();
        state.ResumeTiming();
        Mezcla(state, docx);
        pico = std::max(pico, MemoriaMiB("VmHWM:"));
    }
    state.counters["MiB_subida"] = pico - residente;
    state.counters["MB_docx"] = double(QFileInfo(docx).size()) / 1e6;
}
BENCHMARK(BM_MezclaCircular)->Unit(benchmark::kMillisecond)->Iterations(3);

// The program's merge and LibreOffice's PDF of it.
void BM_MezclaYPdf(benchmark::State &state)
{
    const QString docx = Salida().filePath(QStringLiteral("circular-pdf.docx"));
    const QString pdf = Salida().filePath(QStringLiteral("circular.pdf"));
    for (auto _ : state) {
        Mezcla(state, docx);
        office::Convert(docx, pdf, 900000);
    }
    state.counters["MB_pdf"] = double(QFileInfo(pdf).size()) / 1e6;
}
BENCHMARK(BM_MezclaYPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

// LibreOffice converting the already merged document by itself.
void BM_SoloConversionLibreOffice(benchmark::State &state)
{
    const QString docx = Salida().filePath(QStringLiteral("ya-mezclado.docx"));
    const QString pdf = Salida().filePath(QStringLiteral("ya-mezclado.pdf"));
    Mezcla(state, docx);
    for (auto _ : state)
        office::Convert(docx, pdf, 900000);
    state.counters["MB_pdf"] = double(QFileInfo(pdf).size()) / 1e6;
}
BENCHMARK(BM_SoloConversionLibreOffice)->Unit(benchmark::kMillisecond)->Iterations(1);

// The payers and their receipts as the merge reads them from the benchmark's database, for the
// Python merges: the texts trimmed as the tags write them, dates as ISO days, amounts as numbers.
void EscribeDatos(const QString &ruta)
{
    Bases &b = LasBases();
    db::Dataset maestra(b.datos, b.transaccion), detalle(b.datos, b.transaccion);
    maestra.SetSQL(QString::fromUtf8(kMaestra));
    maestra.Open();
    detalle.SetSQL(ComponeSqlInforme(QString::fromUtf8(kDetalle), QString::fromLatin1(kWhere), QStringLiteral("CIRCULAR")));
    detalle.SetDataSource(&maestra);
    detalle.Open();
    QJsonArray pagadores;
    for (maestra.First(); !maestra.Eof(); maestra.Next()) {
        QJsonObject pagador;
        pagador[QStringLiteral("CODPAGADOR")] = maestra.FieldByName(QStringLiteral("CODPAGADOR")).AsInteger();
        for (const char *campo : {"NOMBRE_PAGADOR", "NOMBRE_CALLE", "CODIGOPOSTAL", "MUNICIPIO"})
            pagador[QLatin1String(campo)] = maestra.FieldByName(QLatin1String(campo)).AsString().trimmed();
        QJsonArray recibos;
        for (detalle.First(); !detalle.Eof(); detalle.Next())
            recibos.append(QJsonObject{
                {QStringLiteral("FECHAEMISION"), detalle.FieldByName(QStringLiteral("FECHAEMISION")).AsDateTime().date().toString(Qt::ISODate)},
                {QStringLiteral("REFRECIBO"), detalle.FieldByName(QStringLiteral("REFRECIBO")).AsString().trimmed()},
                {QStringLiteral("IMPORTE"), detalle.FieldByName(QStringLiteral("IMPORTE")).AsFloat()}});
        pagador[QStringLiteral("recibos")] = recibos;
        pagadores.append(pagador);
    }
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    f.write(QJsonDocument(QJsonObject{{QStringLiteral("fecha_larga"), FechaLargaEtiqueta(QDate::currentDate())},
                                      {QStringLiteral("pagadores"), pagadores}})
                .toJson(QJsonDocument::Compact));
}

// The Python merges' inputs, written once: the program's template, the same for docxtpl, the data.
struct EntradasPython
{
    EntradasPython()
    {
        QFile programa(plantilla), jinja(plantillaJinja);
        if (programa.open(QIODevice::WriteOnly))
            programa.write(Plantilla(false));
        if (jinja.open(QIODevice::WriteOnly))
            jinja.write(Plantilla(true));
        EscribeDatos(datos);
    }
    QString plantilla = Salida().filePath(QStringLiteral("plantilla.docx"));
    QString plantillaJinja = Salida().filePath(QStringLiteral("plantilla-docxtpl.docx"));
    QString datos = Salida().filePath(QStringLiteral("datos.json"));
};

// One Python merge (bench/docxtpl/run.sh MODO) in a child, which writes its seconds to the pipe.
struct MezclaPython
{
    explicit MezclaPython(const char *modo)
        : docx(Salida().filePath(QStringLiteral("circular-%1.docx").arg(QLatin1String(modo))))
    {
        static const EntradasPython entradas;
        const QByteArray script = QByteArray(QUORVANTE_SOURCE_DIR) + "/bench/docxtpl/run.sh";
        const QByteArray plantilla =
            QFile::encodeName(qstrcmp(modo, "docxtpl") == 0 ? entradas.plantillaJinja : entradas.plantilla);
        const QByteArray datos = QFile::encodeName(entradas.datos), salida = QFile::encodeName(docx);
        const QByteArray cual(modo);
        hijo = [=](int tubo) {
            dup2(tubo, STDOUT_FILENO);
            execl("/bin/bash", "bash", script.constData(), cual.constData(), plantilla.constData(), datos.constData(),
                  salida.constData(), static_cast<char *>(nullptr));
            _exit(127);
        };
    }
    Medida Corre() const { return EnHijo(hijo); }

    QString docx;
    std::function<void(int)> hijo;
};

// Whether the side's document holds what the template asks, checked once before any timing (the
// first run also installs python3-docxtpl when missing); else the benchmark is skipped.
bool PythonValido(benchmark::State &state, const char *modo, const MezclaPython &python)
{
    static std::map<std::string, QString> fallos;
    auto visto = fallos.find(modo);
    if (visto == fallos.end()) {
        QString falta = python.Corre().segundos < 0 ? QStringLiteral("bench/docxtpl/run.sh failed") : FaltaEnCircular(python.docx);
        if (!falta.isEmpty()) {
            std::fprintf(stderr, "%s: %s: %s\n", modo, qPrintable(python.docx), qPrintable(falta));
            circularInvalida = true;
        }
        visto = fallos.emplace(modo, falta).first;
    }
    if (!visto->second.isEmpty())
        state.SkipWithError("the Python merge failed or its circular does not hold what the template asks");
    return visto->second.isEmpty();
}

// One Python merge alone, timed inside its child, 3 iterations.
void MidePython(benchmark::State &state, const char *modo)
{
    const MezclaPython python(modo);
    if (!PythonValido(state, modo, python))
        return;
    Medida m;
    for (auto _ : state) {
        m = python.Corre();
        if (m.segundos < 0) {
            state.SkipWithError("bench/docxtpl/run.sh failed");
            return;
        }
        state.SetIterationTime(m.segundos);
    }
    state.counters["MiB max RSS"] = double(m.maxRssKiB) / 1024.0;
    state.counters["s con arranque"] = m.total;
    state.counters["MB_docx"] = double(QFileInfo(python.docx).size()) / 1e6;
}

// The program's merge and a Python one in pairs (MideEnPareja): both meet the same state of the host.
void MideParejaPython(benchmark::State &state, const char *modo)
{
    const MezclaPython python(modo);
    if (!PythonValido(state, modo, python))
        return;
    const QString docx = Salida().filePath(QStringLiteral("circular-pareja.docx"));
    Mezcla(state, docx);   // warms the database cache, untimed
    MideEnPareja(state, {{}, [&] { Mezcla(state, docx); }}, {{}, {}, [&] { return python.Corre().segundos; }});
}

// python3-docxtpl merging the same circular from the same template written in Jinja2's tags.
void BM_DocxtplCircular(benchmark::State &state)
{
    MidePython(state, "docxtpl");
}
BENCHMARK(BM_DocxtplCircular)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The floor: the program's template's XML repeated with regular-expression substitutions.
void BM_SueloCircular(benchmark::State &state)
{
    MidePython(state, "suelo");
}
BENCHMARK(BM_SueloCircular)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The program's merge beside docxtpl's and beside the floor, pair by pair.
void BM_ParejaDocxtpl(benchmark::State &state)
{
    MideParejaPython(state, "docxtpl");
}
BENCHMARK(BM_ParejaDocxtpl)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);

void BM_ParejaSuelo(benchmark::State &state)
{
    MideParejaPython(state, "suelo");
}
BENCHMARK(BM_ParejaSuelo)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);

} // namespace

int main(int argc, char **argv)
{
    const int resultado = EjecutaBenchmarks(argc, argv,
                                            {{"BM_MezclaYPdf", "BM_SoloConversionLibreOffice"},
                                             {"BM_MezclaCircular", "BM_SoloConversionLibreOffice"},
                                             {"BM_MezclaCircular", "BM_DocxtplCircular"},
                                             {"BM_MezclaCircular", "BM_SueloCircular"},
                                             {"BM_DocxtplCircular", "BM_SueloCircular"}});
    return circularInvalida ? 1 : resultado;
}
