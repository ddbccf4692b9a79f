#include "receipts/devoluciones/devoluciones.h"

#include <vector>

#include <QDateTime>
#include <QHash>

#include "core/arranque/moduloDatos.h"
#include "core/comun/puntoSalvado.h"
#include "db/dataset.h"
#include "receipts/caja/cobros.h"
#include "receipts/devoluciones/ficheroDevoluciones.h"
#include "ui/formats.h"

namespace {

// REFRECIBO's width: a longer text names no receipt, and the engine would refuse it as a parameter.
constexpr int AnchoReferencia = 10;
// References looked up by one statement, prepared once for the whole file (20 measured fastest:
// the engine checks each row it finds against the whole list).
constexpr int ReferenciasPorConsulta = 20;

bool ReferenciaValida(const QString &referencia)
{
    return !referencia.isEmpty() && referencia.size() <= AnchoReferencia;
}

// The collected receipt of each reference, the first by code when several share it, looked up
// ReferenciasPorConsulta at a time.
QHash<QString, TDevolucionLeida> BuscaRecibosDevueltos(const QStringList &referencias)
{
    QStringList buscadas;
    QHash<QString, TDevolucionLeida> halladas;
    for (const QString &r : referencias)
        if (ReferenciaValida(r) && !halladas.contains(r)) {
            halladas.insert(r, {r, 0, {}});
            buscadas.append(r);
        }
    if (buscadas.isEmpty())
        return halladas;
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
        q.Open();
        for (; !q.Eof(); q.Next()) {
            // The column compares blank-padded: a stored reference may end in blanks the file's lacks.
            QString referencia = q.Fields(1).AsString();
            while (referencia.endsWith(QLatin1Char(' ')))
                referencia.chop(1);
            const auto hallada = halladas.find(referencia);
            const int codigo = q.Fields(0).AsInteger();
            if (hallada == halladas.end() || (hallada->codrecaudacion && hallada->codrecaudacion < codigo))
                continue;
            hallada->codrecaudacion = codigo;
            hallada->apeynom = q.Fields(2).AsString().trimmed();
        }
        q.Close();
    }
    return halladas;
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
             ui::FormatCurrency(q.Fields(5).AsFloat()));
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
    const QHash<QString, TDevolucionLeida> halladas = BuscaRecibosDevueltos(*referencias);
    QList<TDevolucionLeida> devoluciones;
    devoluciones.reserve(referencias->size());
    for (const QString &referencia : *referencias)
        devoluciones.append(halladas.value(referencia, {referencia, 0, {}}));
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
