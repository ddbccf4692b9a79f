#include "receipts/devoluciones/devoluciones.h"

#include <algorithm>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include <QDateTime>

#include "core/base/moduloDatos.h"
#include "core/comun/puntoSalvado.h"
#include "db/dataset.h"
#include "receipts/caja/cobros.h"
#include "receipts/devoluciones/ficheroDevoluciones.h"
#include "ui/formats.h"

namespace {

// REFRECIBO's width: a longer text names no receipt, and the engine would refuse it as a parameter.
constexpr int AnchoReferencia = 10;
// References looked up by one IN list, prepared once for the whole file (20 measured fastest: the
// engine checks each row it finds against the whole list).
constexpr int ReferenciasPorConsulta = 20;
// References of one range of the index, between the least and the greatest of them.
constexpr int ReferenciasPorTramo = 1000;
// Receipts of a range handed over in one row: each row fetched costs the engine and its client far
// more than the receipts' three columns.
constexpr int RecibosPorFila = 20;

bool ReferenciaValida(const QString &referencia)
{
    return !referencia.isEmpty() && referencia.size() <= AnchoReferencia;
}

// The references of the file as the engine orders the column: its UTF-8 bytes, blank-padded.
QByteArray ClaveReferencia(const QString &referencia)
{
    QByteArray clave = referencia.toUtf8();
    clave.resize(4 * AnchoReferencia, ' ');
    return clave;
}

// A reference of the file looked up, with its key and its first line.
struct TBuscada
{
    QByteArray clave;
    QString referencia;
    qsizetype linea;
};

// The file's lines with the receipts found for them, each reference looked up once: `tramo` holds
// the sorted references of the statement being read, and the rows it gives name them or others.
struct TLecturaDevoluciones
{
    QList<TDevolucionLeida> &lineas;
    std::span<const TBuscada> tramo;
    size_t siguiente = 0;       // the reference after the last one found: a batch's rows come in order

    // The reference of `tramo` a row names, tried first at `siguiente`; none when it names another.
    const TBuscada *Busca(const QString &referencia)
    {
        if (siguiente < tramo.size() && tramo[siguiente].referencia == referencia)
            return &tramo[siguiente++];
        const QByteArray clave = ClaveReferencia(referencia);
        const auto hallada = std::lower_bound(tramo.begin(), tramo.end(), clave,
                                              [](const TBuscada &b, const QByteArray &c) { return b.clave < c; });
        if (hallada == tramo.end() || hallada->clave != clave)
            return nullptr;
        siguiente = size_t(hallada - tramo.begin()) + 1;
        return &*hallada;
    }

    // A receipt found for a reference, its code, reference and payer in the row's columns from
    // `columna` on: the first collected receipt by code is kept.
    void Anota(db::Dataset &q, int columna = 0)
    {
        // The column compares blank-padded: a stored reference may end in blanks the file's lacks.
        QString referencia = q.Fields(columna + 1).AsString();
        while (referencia.endsWith(QLatin1Char(' ')))
            referencia.chop(1);
        const TBuscada *buscada = Busca(referencia);
        if (!buscada)
            return;
        TDevolucionLeida &hallada = lineas[buscada->linea];
        const int codigo = q.Fields(columna).AsInteger();
        if (hallada.codrecaudacion && hallada.codrecaudacion < codigo)
            return;
        hallada.codrecaudacion = codigo;
        hallada.apeynom = q.Fields(columna + 2).AsString().trimmed();
    }
};

// The references `buscadas` looked up ReferenciasPorConsulta at a time by an IN list.
void BuscaEnListas(TLecturaDevoluciones &lectura, const QStringList &buscadas)
{
    QStringList marcas;
    for (int i = 0; i < ReferenciasPorConsulta; ++i)
        marcas << QStringLiteral(":R%1").arg(i);
    db::Dataset q(dm->datos, dm->transacion);
    q.SetUniDirectional(true);
    q.SetSQL(QStringLiteral("SELECT CODRECAUDACION, REFRECIBO, APEYNOM FROM ALQ_VOLUNTA WHERE AEUROPRINCIPAL > 0"
                            " AND REFRECIBO IN (") + marcas.join(QStringLiteral(", ")) + QLatin1Char(')'));
    std::vector<db::Param *> valores;
    for (const QString &marca : marcas)
        valores.push_back(&q.ParamByName(marca.mid(1)));
    for (qsizetype desde = 0; desde < buscadas.size(); desde += ReferenciasPorConsulta) {
        // The last group repeats its first reference in the places it does not fill.
        for (int i = 0; i < ReferenciasPorConsulta; ++i)
            *valores[size_t(i)] = buscadas[desde + i < buscadas.size() ? desde + i : desde];
        for (q.Open(); !q.Eof(); q.Next())
            lectura.Anota(q);
        q.Close();
    }
}

// The collected receipts of a range of references, the first :LIMITE of them in the order they are
// stored, RecibosPorFila to a row: code, reference and payer of each, the code NULL past the last.
QString SqlTramo()
{
    QStringList salidas, vacias, lecturas;
    for (int i = 0; i < RecibosPorFila; ++i) {
        salidas << QStringLiteral("C%1 INTEGER, R%1 VARCHAR(10), A%1 VARCHAR(50)").arg(i);
        vacias << QStringLiteral("C%1 = NULL;").arg(i);
        lecturas << QStringLiteral("FETCH RECIBOS INTO C%1, R%1, A%1; IF (ROW_COUNT = 0) THEN BEGIN %2 LEAVE; END")
                        .arg(i)
                        .arg(i ? QStringLiteral("SUSPEND;") : QString());
    }
    // The cursor names the block's inputs as ": NAME": a colon and a word with no blank between is
    // taken for a parameter of the statement.
    return QStringLiteral("EXECUTE BLOCK (LIMITE INTEGER = :LIMITE, DESDE VARCHAR(10) = :DESDE, HASTA VARCHAR(10) = :HASTA)"
                          " RETURNS (%1) AS DECLARE RECIBOS CURSOR FOR (SELECT FIRST (: LIMITE) CODRECAUDACION, REFRECIBO,"
                          " APEYNOM FROM ALQ_VOLUNTA WHERE REFRECIBO BETWEEN : DESDE AND : HASTA AND AEUROPRINCIPAL > 0);"
                          " BEGIN OPEN RECIBOS; WHILE (1 = 1) DO BEGIN %2 %3 SUSPEND; END CLOSE RECIBOS; END")
        .arg(salidas.join(QStringLiteral(", ")), vacias.join(QLatin1Char(' ')), lecturas.join(QLatin1Char(' ')));
}

// The collected receipt of each line's reference, the first by code when several share it. The
// sorted references are taken ReferenciasPorTramo at a time, and the receipts between the least and
// the greatest of them read by one range of the column's index, in the order they are stored and
// many to a row (SqlTramo): the references of a batch's receipts are consecutive, so a file of its
// returns reads little else. A range that holds many more collected receipts than references
// (references far apart) is read no further than four times as many, and its references looked up
// by IN lists.
void BuscaRecibosDevueltos(QList<TDevolucionLeida> &lineas)
{
    // Sorted by key, and a key's lines in file order: the first of each is looked up.
    std::vector<TBuscada> validas;
    validas.reserve(size_t(lineas.size()));
    for (qsizetype i = 0; i < lineas.size(); ++i)
        if (ReferenciaValida(lineas[i].referencia))
            validas.push_back({ClaveReferencia(lineas[i].referencia), lineas[i].referencia, i});
    std::sort(validas.begin(), validas.end(),
              [](const TBuscada &a, const TBuscada &b) { return std::tie(a.clave, a.linea) < std::tie(b.clave, b.linea); });
    std::vector<TBuscada> buscadas;
    buscadas.reserve(validas.size());
    std::vector<std::pair<qsizetype, qsizetype>> repetidas;      // a line and the first of its reference
    for (TBuscada &b : validas) {
        if (!buscadas.empty() && buscadas.back().clave == b.clave)
            repetidas.emplace_back(b.linea, buscadas.back().linea);
        else
            buscadas.push_back(std::move(b));
    }
    TLecturaDevoluciones lectura{lineas, {}};
    db::Dataset q(dm->datos, dm->transacion);
    q.SetUniDirectional(true);
    q.SetSQL(SqlTramo());
    db::Param &limite = q.ParamByName(QStringLiteral("LIMITE"));
    db::Param &desde = q.ParamByName(QStringLiteral("DESDE"));
    db::Param &hasta = q.ParamByName(QStringLiteral("HASTA"));
    for (size_t primera = 0; primera < buscadas.size(); primera += ReferenciasPorTramo) {
        const size_t ultima = std::min(buscadas.size(), primera + ReferenciasPorTramo) - 1;
        desde = buscadas[primera].referencia;
        hasta = buscadas[ultima].referencia;
        lectura.tramo = std::span<const TBuscada>(buscadas).subspan(primera, ultima - primera + 1);
        lectura.siguiente = 0;
        const int maximo = 4 * int(ultima - primera + 1);
        limite = maximo + 1;
        int leidas = 0;
        for (q.Open(); !q.Eof(); q.Next())
            for (int c = 0; c < 3 * RecibosPorFila && !q.Fields(c).IsNull(); c += 3, ++leidas)
                lectura.Anota(q, c);
        q.Close();
        if (leidas > maximo) {
            QStringList tramo;
            for (size_t i = primera; i <= ultima; ++i)
                tramo.append(buscadas[i].referencia);
            BuscaEnListas(lectura, tramo);
        }
    }
    // A reference named again takes what its first line found.
    for (const auto &[linea, primera] : repetidas)
        lineas[linea] = lineas[primera];
}

} // namespace

bool EsFicheroDevoluciones(const QString &fichero)
{
    // A rejection of the whole file is opened too: the window tells what the bank said of it.
    return LeeFicheroDevoluciones(fichero).has_value() || LeeFicheroRechazoRemesa(fichero).has_value();
}

QString RemesaDelFichero(const QString &idMensaje)
{
    if (idMensaje.isEmpty())
        return {};
    // A batch, else a grouped remittance, whose receipts are counted as its file took them.
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(QStringLiteral(
        "SELECT 'la remesa', CODREMESAS, TEXTOREMESA, FECHACARGO, NUMERORECIBOS, EUROTOTAL FROM ALQ_REMESAS"
        " WHERE MENSAJE_SEPA = :M UNION ALL"
        " SELECT 'la remesa agrupada', R.CODIGO, R.TEXTO, R.FECHACARGO, (SELECT COUNT(*) FROM ALQ_VOLUNTA V"
        " WHERE V.CODREMESA_BANCARIA = R.CODIGO), (SELECT SUM(V.EUROIMPORTE) FROM ALQ_VOLUNTA V"
        " WHERE V.CODREMESA_BANCARIA = R.CODIGO) FROM REMESAS_BANCARIAS R WHERE R.MENSAJE_SEPA = :M"));
    q.ParamByName(QStringLiteral("M")) = idMensaje;
    q.Open();
    if (q.IsEmpty())
        return {};
    const int recibos = q.Fields(4).AsInteger();
    return QStringLiteral("%1 «%2» (número %3, fecha de cargo %4, %5, %6)")
        .arg(q.Fields(0).AsString().trimmed(), q.Fields(2).AsString().trimmed(), q.Fields(1).AsString(),
             ui::FormatDate(q.Fields(3).AsDateTime()),
             recibos == 1 ? QStringLiteral("1 recibo") : QStringLiteral("%1 recibos").arg(recibos),
             ui::FormatFloat(q.Fields(5).AsFloat(), 2) + QStringLiteral(" euros"));
}

TDevolucionLeida BuscaReciboDevuelto(const QString &referencia)
{
    TDevolucionLeida leida{referencia, 0, {}};
    if (!ReferenciaValida(referencia))
        return leida;
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(QStringLiteral("SELECT FIRST 1 CODRECAUDACION, APEYNOM FROM ALQ_VOLUNTA"
                            " WHERE REFRECIBO = :REFRECIBO AND AEUROPRINCIPAL > 0 ORDER BY CODRECAUDACION"));
    q.ParamByName(QStringLiteral("REFRECIBO")) = referencia;
    q.Open();
    if (!q.IsEmpty()) {
        leida.codrecaudacion = q.FieldByName(QStringLiteral("CODRECAUDACION")).AsInteger();
        leida.apeynom = q.FieldByName(QStringLiteral("APEYNOM")).AsString().trimmed();
    }
    return leida;
}

QString TextoDevolucion(const TDevolucionLeida &devolucion)
{
    const QString nombre = devolucion.codrecaudacion ? devolucion.apeynom : QString();
    return devolucion.referencia + QStringLiteral("...") +
           (nombre.isEmpty() ? QStringLiteral("RECIBO NO ENCONTRADO EN LA BASE DE DATOS") : nombre);
}

std::optional<QList<TDevolucionLeida>> LeeDevoluciones(const QString &fichero)
{
    const auto referencias = LeeFicheroDevoluciones(fichero);
    if (!referencias)
        return std::nullopt;
    QList<TDevolucionLeida> devoluciones;
    devoluciones.reserve(referencias->size());
    for (const QString &referencia : *referencias)
        devoluciones.append({referencia, 0, {}});
    BuscaRecibosDevueltos(devoluciones);
    return devoluciones;
}

std::optional<int> AplicaDevoluciones(const QString &fichero, const QDate &fecha)
{
    const auto referencias = LeeFicheroDevoluciones(fichero);
    if (!referencias)
        return std::nullopt;
    // A failure half way must not leave part of the file applied: applying it again would then
    // skip the receipts already returned and nobody could tell which were.
    PuntoSalvado punto("DEVOLUCIONES");
    punto.Writes(QStringLiteral("ALQ_VOLUNTA"));
    int devueltos = 0;
    for (const QString &referencia : *referencias) {
        // Looked up one by one: a receipt returned by an earlier line is no longer collected.
        const TDevolucionLeida leida = BuscaReciboDevuelto(referencia);
        if (!leida.codrecaudacion)
            continue;
        db::ExecSql(dm->datos, dm->transacion,
                    QStringLiteral("UPDATE ALQ_VOLUNTA SET DEVUELTO = 'S', FECHADEVOLUCION = :FECHA,"
                                   " MOTIVODEVOLUCION = :MOTIVO WHERE CODRECAUDACION = :COD"),
                    {{"FECHA", QDateTime(fecha, QTime(0, 0))},
                     {"MOTIVO", QString::fromUtf8(MotivoDevolucionFichero)},
                     {"COD", leida.codrecaudacion}});
        EliminaCobro(leida.codrecaudacion);
        ++devueltos;
    }
    punto.Confirma();
    return devueltos;
}
