/*
 * Moves appointments between AGENDAX rows and TCita values, and expands them into the events that
 * the views show. Reading goes through CitaDeFila; inserts and full updates go through
 * EscritorCitas::Escribe, while deletions and the taking out of an occurrence run their own
 * statements. OcurrenciasCitas is the common base of the conflict check, the free-time search and
 * the listing, so they agree on which occurrences exist. Database work shares dm->transacion:
 * EscribeCita leaves the commit to its caller, whereas GrabaCita, the deletions and
 * GrabaOcurrenciaCambiada finish it themselves.
 */
#include "documents/agenda/agenda.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>

#include "core/base/defines.h"
#include "core/base/moduloDatos.h"
#include "core/comun/puntoSalvado.h"
#include "db/dataset.h"
#include "db/statements.h"
#include "documents/agenda/recurrencia.h"
#include "ui/formats.h"

namespace {

// These three turn an invalid date or an empty text into a null QVariant, so that the column holds
// NULL instead of a blank value.
QVariant Fecha(const QDateTime &f) { return f.isValid() ? QVariant(f) : QVariant(); }
QVariant Texto(const QString &t) { return t.isEmpty() ? QVariant() : QVariant(t); }
QVariant Bytes(const QString &t) { return t.isEmpty() ? QVariant() : QVariant(t.toUtf8()); }

// The finish given to a series without end. It lies below the 23:59:59 limit of that same day in
// MotivoCitaNoGrabable, so an endless series can be stored.
const QDateTime &SinFin()
{
    static const QDateTime fin(QDate(9999, 12, 31), QTime(0, 0));
    return fin;
}

// Seconds from start to finish, at least 0: a row from 10:00 to 09:30 would give -1800 and counts
// as 0, so an occurrence cannot end before it starts.
qint64 Duracion(const TCita &c) { return std::max<qint64>(0, c.inicio.secsTo(c.finish)); }

void Confirma() { dm->transacion.CommitRetaining(); }

} // namespace

QString UsuarioAgenda()
{
    const QString usuario = UsuarioActual.trimmed();
    return usuario.isEmpty() ? QStringLiteral("TODOS") : usuario;
}

TCita CitaDeFila(db::Dataset &q)
{
    TCita c;
    c.id = q.FieldByName(QStringLiteral("ID")).AsInteger();
    c.parentId = q.FieldByName(QStringLiteral("PARENTID")).Value();
    c.tipe = q.FieldByName(QStringLiteral("TIPE")).AsInteger();
    c.inicio = q.FieldByName(QStringLiteral("INICIO")).AsDateTime();
    c.finish = q.FieldByName(QStringLiteral("FINISH")).AsDateTime();
    // Null OPTIONS, RECURRENCEINDEX, STATE and LABELCOLOR take the same defaults that a new TCita
    // has.
    c.options = q.FieldByName(QStringLiteral("OPTIONS")).IsNull() ? OpcionEditable
                                                                  : q.FieldByName(QStringLiteral("OPTIONS")).AsInteger();
    c.caption = q.FieldByName(QStringLiteral("CAPTION")).AsString();
    c.recurrenceIndex = q.FieldByName(QStringLiteral("RECURRENCEINDEX")).IsNull()
                            ? -1 : q.FieldByName(QStringLiteral("RECURRENCEINDEX")).AsInteger();
    // Read as UTF-8 to mirror Bytes(), which encodes the text when the row is written; SYNCIDFIELD
    // below follows the same pairing.
    c.recurrenceInfo = QString::fromUtf8(q.FieldByName(QStringLiteral("RECURRENCEINFO")).AsBytes());
    c.location = q.FieldByName(QStringLiteral("LOCATION")).AsString();
    c.mensage = q.FieldByName(QStringLiteral("MENSAGE")).AsString();
    c.reminderDate = q.FieldByName(QStringLiteral("REMINDERDATE")).AsDateTime();
    c.reminderMinutes = q.FieldByName(QStringLiteral("REMINDERMINUTES")).AsInteger();
    c.state = q.FieldByName(QStringLiteral("STATE")).IsNull() ? 2 : q.FieldByName(QStringLiteral("STATE")).AsInteger();
    c.labelColor = q.FieldByName(QStringLiteral("LABELCOLOR")).IsNull() ? ColorNinguno
                                                                        : q.FieldByName(QStringLiteral("LABELCOLOR")).AsFloat();
    c.syncId = QString::fromUtf8(q.FieldByName(QStringLiteral("SYNCIDFIELD")).AsBytes());
    c.taskComplete = q.FieldByName(QStringLiteral("TASKCOMPLETE")).Value();
    c.taskIndex = q.FieldByName(QStringLiteral("TASKINDEX")).Value();
    c.taskStatus = q.FieldByName(QStringLiteral("TASKSTATUS")).Value();
    c.codUsuario = q.FieldByName(QStringLiteral("CODUSUARIO")).AsString().trimmed();
    c.codCliente = q.FieldByName(QStringLiteral("CODCLIENTE")).Value();
    c.actDemo = q.FieldByName(QStringLiteral("ACTDEMO")).Value();
    c.codActuacion = q.FieldByName(QStringLiteral("CODACTUACION")).Value();
    c.codContrato = q.FieldByName(QStringLiteral("COD_CONTRATO")).Value();
    // Without a finish the appointment has zero length, which the overlap tests below allow for.
    if (!c.finish.isValid())
        c.finish = c.inicio;
    return c;
}

std::vector<TCita> LeeCitas(const QString &usuario)
{
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(QStringLiteral(" select  * from AGENDAX where codusuario =:codusuario "));
    q.ParamByName(QStringLiteral("CODUSUARIO")) = usuario.trimmed();
    q.Open();
    std::vector<TCita> citas;
    // A row without a start has no place on a calendar and is left out here. LeeCita does not
    // filter, so its caller can receive a TCita with an invalid `inicio`.
    for (; !q.Eof(); q.Next())
        if (!q.FieldByName(QStringLiteral("INICIO")).IsNull())
            citas.push_back(CitaDeFila(q));
    return citas;
}

std::optional<TCita> LeeCita(int id)
{
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(QStringLiteral("select * from agendax where id = :id"));
    q.ParamByName(QStringLiteral("ID")) = id;
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    return CitaDeFila(q);
}

TSpanCita SpanFila(const TCita &c)
{
    if (!c.serie())
        return {c.inicio, c.finish};
    // The rule yields the start of the last occurrence, so the length is added to it: a series of
    // 10:00 to 11:00 last starting on 5 March covers up to 5 March 11:00.
    const std::optional<QDateTime> ultima = UltimaOcurrencia(c.recurrenceInfo, c.inicio);
    return {c.inicio, ultima ? ultima->addSecs(Duracion(c)) : SinFin()};
}

QString MotivoCitaNoGrabable(const TCita &c, const TSpanCita &span)
{
    if (!c.inicio.isValid())
        return QStringLiteral("no tiene fecha de inicio");
    // A TIMESTAMP holds the years 1 to 9999.
    const QDateTime primera(QDate(1, 1, 1), QTime(0, 0)), ultima(QDate(9999, 12, 31), QTime(23, 59, 59));
    // An invalid date does not count as outside the range; the missing start has been turned away
    // above, and a missing finish is let through.
    const auto fuera = [&](const QDateTime &f) { return f.isValid() && (f < primera || f > ultima); };
    const auto &[desde, hasta] = span;
    if (fuera(c.inicio) || fuera(desde))
        return QStringLiteral("empieza el %1, fuera de los años 1 a 9999").arg(ui::FormatDate(c.inicio));
    if (fuera(c.finish) || fuera(hasta))
        return QStringLiteral("termina el %1, fuera de los años 1 a 9999")
            .arg(ui::FormatDate(fuera(c.finish) ? c.finish : hasta));
    // Tests the reminder date that Escribe would fill in when there is none, with the same
    // formula, so the user hears of it before the write. The qint64 keeps the product from
    // overflowing an int, which happens from 35791395 minutes on.
    if (c.recordatorio() && fuera(c.reminderDate.isValid() ? c.reminderDate : c.inicio.addSecs(-qint64(c.reminderMinutes) * 60)))
        return QStringLiteral("su aviso cae fuera de los años 1 a 9999");
    return {};
}

int GrabaCita(TCita &c, const QString &usuario)
{
    // `c` is changed as well: after the call it carries the new ID, its owner and the texts as
    // clipped.
    const int id = EscribeCita(c, usuario);
    Confirma();
    return id;
}

int EscribeCita(TCita &c, const QString &usuario) { return EscritorCitas().Escribe(c, usuario); }

// The columns of the insert and of the update, each parameter found once.
struct EscritorCitas::Sentencia
{
    explicit Sentencia(const QString &sql) : q(dm->datos, dm->transacion)
    {
        q.SetSQL(sql);
        // Looks the parameters up by name once and keeps pointers into `q`, so writing many rows
        // costs no further lookups. The SQL of `q` is not replaced after this.
        for (std::size_t i = 0; i < std::size(kColumnas); ++i)
            p[i] = &q.ParamByName(QString::fromLatin1(kColumnas[i]));
    }
    void Escribe(const TCita &c, const TSpanCita &span)
    {
        const auto &[desde, hasta] = span;
        // The values go by position, in the order of kColumnas. The assertion below compares the
        // counts alone: two entries swapped would still compile and land in each other's columns,
        // so a new column needs the same place in both lists. The rule text is dropped for any row
        // that is not a series.
        const QVariant valores[] = {c.id, c.parentId, c.tipe, Fecha(c.inicio), Fecha(c.finish), c.options, c.caption,
                                    c.recurrenceIndex, Bytes(c.serie() ? c.recurrenceInfo : QString()), Texto(c.location),
                                    Texto(c.mensage), Fecha(c.reminderDate), c.reminderMinutes, c.state, c.labelColor,
                                    Fecha(desde), Fecha(hasta), Bytes(c.syncId), c.taskComplete, c.taskIndex, c.taskStatus,
                                    c.codUsuario.trimmed(), c.codCliente, c.actDemo, c.codActuacion, c.codContrato};
        static_assert(std::size(valores) == std::size(kColumnas));
        for (std::size_t i = 0; i < std::size(kColumnas); ++i)
            *p[i] = valores[i];
        q.ExecSQL();
    }
    // Both statements in EscritorCitas::Escribe have to name all of these parameters, since the
    // constructor looks up the whole list for either one.
    static constexpr const char *kColumnas[] = {
        "ID", "PARENTID", "TIPE", "INICIO", "FINISH", "OPTIONS", "CAPTION", "RECURRENCEINDEX", "RECURRENCEINFO",
        "LOCATION", "MENSAGE", "REMINDERDATE", "REMINDERMINUTES", "STATE", "LABELCOLOR", "ACTUALSTART", "ACTUALFINISH",
        "SYNCIDFIELD", "TASKCOMPLETE", "TASKINDEX", "TASKSTATUS", "CODUSUARIO", "CODCLIENTE", "ACTDEMO", "CODACTUACION",
        "COD_CONTRATO"};
    db::Dataset q;
    db::Param *p[std::size(kColumnas)];
};

EscritorCitas::EscritorCitas(db::Savepoint *punto) : punto_(punto) {}
// Defined here, where Sentencia and db::Dataset are complete types; the unique_ptr members could
// not be destroyed from the header, which just declares them.
EscritorCitas::~EscritorCitas() = default;

void EscritorCitas::ReservaCodigos(int n)
{
    // What CODAGENDA does key by key: the generator's next values, those a row already holds
    // (rows loaded with explicit keys) skipped.
    while (n > 0) {
        db::Dataset g(dm->datos, dm->transacion);
        g.SetSQL(QStringLiteral("select gen_id(gen_agendax, cast(:N as integer)) as ultimo from rdb$database"));
        // The generator advances by `n` in one step and returns the last value of the block: with
        // n = 3 and ultimo = 12 the block is 10 to 12. If a row already holds 11, then 10 and 12
        // are queued, n drops to 1 and the outer loop asks for one more key.
        g.ParamByName(QStringLiteral("N")) = n;
        g.Open();
        const qint64 ultimo = g.FieldByName(QStringLiteral("ULTIMO")).Value().toLongLong();
        const qint64 primero = ultimo - n + 1;
        db::Dataset usados(dm->datos, dm->transacion);
        usados.SetSQL(QStringLiteral("select id from agendax where id between :A and :B order by id"));
        usados.ParamByName(QStringLiteral("A")) = primero;
        usados.ParamByName(QStringLiteral("B")) = ultimo;
        usados.Open();
        // Walks the block and the used IDs side by side, which relies on the query's ascending
        // order. The bounds were fixed beforehand, so lowering `n` inside does not shorten the
        // walk.
        for (qint64 k = primero; k <= ultimo; ++k) {
            if (!usados.Eof() && usados.FieldByName(QStringLiteral("ID")).AsInteger() == k) {
                usados.Next();
                continue;
            }
            codigos_.push_back(int(k));
            --n;
        }
    }
}

int EscritorCitas::Escribe(TCita &c, const QString &usuario, const TCita *guardada, const TSpanCita *span)
{
    // Decided before an ID is assigned, because the choice between insert and update further down
    // still depends on it.
    const bool nueva = c.id <= 0;
    // Clipping and filling in the reminder come before the comparison with `guardada`, so that
    // what is compared is what would be stored: a 250-character subject whose first 200 match the
    // stored one causes no write.
    c.caption = c.caption.left(LargoAsunto);
    c.mensage = c.mensage.left(LargoMensajeColumna);
    if (c.recordatorio() && !c.reminderDate.isValid())
        c.reminderDate = c.inicio.addSecs(-qint64(c.reminderMinutes) * 60);
    if (!nueva && guardada && c == *guardada)
        return c.id;
    // A row is one statement, whole by itself: alone it takes a savepoint to be announced by, under
    // the caller's it is declared on that one.
    std::optional<PuntoSalvado> propio;
    if (!punto_)
        propio.emplace("ESCRIBE_CITA");
    if (nueva) {
        // Keys taken by ReservaCodigos are used first, in order. Once they run out, CODAGENDA is
        // opened and closed again for each new row, so that the query runs anew and gives another
        // key.
        if (codigos_.empty()) {
            if (!codigo_) {
                codigo_ = std::make_unique<db::Dataset>(dm->datos, dm->transacion);
                codigo_->SetSQL(QStringLiteral("select codigo from CODAGENDA"));
            }
            codigo_->Open();
            c.id = codigo_->FieldByName(QStringLiteral("CODIGO")).AsInteger();
            codigo_->Close();
        } else {
            c.id = codigos_.front();
            codigos_.pop_front();
        }
        // The owner is set on new rows alone; an update writes back the one already in `c`,
        // whatever `usuario` says.
        c.codUsuario = usuario.trimmed();
    }
    // A reference to the slot, so the statement built on first use stays in the writer for the
    // following rows. The insert sets resourceid to null, and the update leaves that column as it
    // is.
    std::unique_ptr<Sentencia> &sentencia = nueva ? alta_ : cambio_;
    if (!sentencia)
        sentencia = std::make_unique<Sentencia>(
            nueva ? QStringLiteral(
                        "insert into agendax (id, parentid, tipe, inicio, finish, options, caption, recurrenceindex,"
                        " recurrenceinfo, resourceid, location, mensage, reminderdate, reminderminutes, state, labelcolor,"
                        " actualstart, actualfinish, syncidfield, taskcomplete, taskindex, taskstatus, codusuario,"
                        " codcliente, actdemo, codactuacion, cod_contrato)"
                        " values (:ID, :PARENTID, :TIPE, :INICIO, :FINISH, :OPTIONS, :CAPTION, :RECURRENCEINDEX,"
                        " :RECURRENCEINFO, null, :LOCATION, :MENSAGE, :REMINDERDATE, :REMINDERMINUTES, :STATE, :LABELCOLOR,"
                        " :ACTUALSTART, :ACTUALFINISH, :SYNCIDFIELD, :TASKCOMPLETE, :TASKINDEX, :TASKSTATUS, :CODUSUARIO,"
                        " :CODCLIENTE, :ACTDEMO, :CODACTUACION, :COD_CONTRATO)")
                  : QStringLiteral(
                        "update agendax set parentid = :PARENTID, tipe = :TIPE, inicio = :INICIO, finish = :FINISH,"
                        " options = :OPTIONS, caption = :CAPTION, recurrenceindex = :RECURRENCEINDEX,"
                        " recurrenceinfo = :RECURRENCEINFO, location = :LOCATION, mensage = :MENSAGE,"
                        " reminderdate = :REMINDERDATE, reminderminutes = :REMINDERMINUTES, state = :STATE,"
                        " labelcolor = :LABELCOLOR, actualstart = :ACTUALSTART, actualfinish = :ACTUALFINISH,"
                        " syncidfield = :SYNCIDFIELD, taskcomplete = :TASKCOMPLETE, taskindex = :TASKINDEX,"
                        " taskstatus = :TASKSTATUS, codusuario = :CODUSUARIO, codcliente = :CODCLIENTE,"
                        " actdemo = :ACTDEMO, codactuacion = :CODACTUACION, cod_contrato = :COD_CONTRATO where id = :ID"));
    // A span passed in saves working out the end of the series again; it must belong to these same
    // dates and rule, as it is stored unchecked.
    sentencia->Escribe(c, span ? *span : SpanFila(c));
    if (propio) {
        // The row is declared once its ID is known, which for a new row is not before the key has
        // been taken.
        propio->Writes(QStringLiteral("AGENDAX"), c.id);
        propio->Confirma();
    } else
        punto_->Writes(QStringLiteral("AGENDAX"), c.id);
    return c.id;
}

void BorraCita(int id)
{
    PuntoSalvado punto("BORRA_CITA");
    // The changed occurrences point to the series through PARENTID, so they go with it; for a row
    // without any, this deletes nothing.
    db::ExecSql(dm->datos, dm->transacion, QStringLiteral("delete from agendax where parentid = :ID and tipe = 3"),
                {{QStringLiteral("ID"), id}});
    db::ExecSql(dm->datos, dm->transacion, QStringLiteral("delete from agendax where id = :ID"), {{QStringLiteral("ID"), id}});
    punto.ConfirmaYGraba();
}

void BorraOcurrencia(const TCita &serie, const QDateTime &ocurrencia)
{
    // Deleting a changed occurrence leaves the exception in its series untouched, so the original
    // occurrence does not reappear in its place.
    if (!serie.serie()) {
        BorraCita(serie.id);
        return;
    }
    PuntoSalvado punto("BORRA_OCURRENCIA");
    punto.Writes(QStringLiteral("AGENDAX"), serie.id);
    // The rule is rebuilt from the `serie` passed in, not from the stored row. An outdated copy
    // would overwrite exceptions added since it was read, and the caller's own copy does not gain
    // the new one.
    db::ExecSql(dm->datos, dm->transacion, QStringLiteral("update agendax set recurrenceinfo = :INFO where id = :ID"),
                {{QStringLiteral("INFO"), AnadeExcepcion(serie.recurrenceInfo, ocurrencia).toUtf8()},
                 {QStringLiteral("ID"), serie.id}});
    punto.ConfirmaYGraba();
}

int GrabaOcurrenciaCambiada(const TCita &serie, const QDateTime &ocurrencia, TCita cambio, const QString &usuario)
{
    // Its place in the rule, counting the occurrences taken out before it too.
    const int indice = IndiceOcurrencia(serie.recurrenceInfo, serie.inicio, ocurrencia);
    // The series loses the occurrence and the changed one takes its place, in one step.
    PuntoSalvado punto("OCURRENCIA_CAMBIADA");
    punto.Writes(QStringLiteral("AGENDAX"));
    db::ExecSql(dm->datos, dm->transacion, QStringLiteral("update agendax set recurrenceinfo = :INFO where id = :ID"),
                {{QStringLiteral("INFO"), AnadeExcepcion(serie.recurrenceInfo, ocurrencia).toUtf8()},
                 {QStringLiteral("ID"), serie.id}});
    // With ID 0 Escribe inserts a new row, even if `cambio` began as a copy of the series. The
    // rule and the sync ID are cleared because they belong to the series: two rows should not
    // claim the same calendar event.
    cambio.id = 0;
    cambio.tipe = TipoOcurrenciaCambiada;
    cambio.parentId = serie.id;
    cambio.recurrenceIndex = indice;
    cambio.recurrenceInfo.clear();
    cambio.syncId.clear();
    // EscribeCita does not commit, so the exception and the new row are confirmed together below.
    const int id = EscribeCita(cambio, usuario);
    punto.ConfirmaYGraba();
    return id;
}

std::pair<QDateTime, QDateTime> SpanOcurrencia(const TCita &cita, const QDateTime &inicio)
{
    return {inicio, inicio.addSecs(Duracion(cita))};
}

ui::SchedulerEvent EventoDeCita(const TCita &c, const QDateTime &inicio, const QDateTime &fin, bool ocurrencia)
{
    ui::SchedulerEvent e;
    // The occurrences of a series all carry the ID of its row as key; the `occurrence` start tells
    // them apart, and is null for an event that stands alone.
    e.key = c.id;
    e.occurrence = ocurrencia ? inicio : QDateTime();
    e.start = inicio;
    e.finish = fin;
    e.allDay = c.todoElDia();
    e.caption = c.caption;
    e.location = c.location.trimmed();
    e.color = ColorDeEtiqueta(c.labelColor);
    e.state = c.state;
    e.readOnly = !c.editable();
    return e;
}

ui::SchedulerEvents OcurrenciasCitas(const std::vector<TCita> &citas, const QDate &desde, const QDate &hasta)
{
    // The window is half open, from midnight of the first day up to midnight after the last:
    // asking for 5 March alone gives 5 March 00:00 to 6 March 00:00.
    const QDateTime a = desde.startOfDay(), b = hasta.addDays(1).startOfDay();
    ui::SchedulerEvents eventos;
    for (const TCita &c : citas) {
        // A series whose rule cannot be read shows as its first occurrence rather than not at all.
        if (c.serie() && LeeRegla(c.recurrenceInfo)) {
            for (const QDateTime &t : ExpandeRepeticion(c.recurrenceInfo, c.inicio, a, b, std::max<qint64>(1, Duracion(c)))) {
                const auto [i, f] = SpanOcurrencia(c, t);
                eventos.push_back(EventoDeCita(c, i, f, true));
            }
            continue;
        }
        ui::SchedulerEvent e = EventoDeCita(c, c.inicio, c.finish, false);
        const auto [i, f] = ui::EventSpan(e);
        // An event that ends exactly when the window opens is out, but one of zero length at that
        // moment is in: for 5 March, 23:00 to 00:00 of the night before does not show, while 00:00
        // to 00:00 on the 5th does.
        if (i < b && (f > a || (i == f && i >= a)))
            eventos.push_back(e);
    }
    return eventos;
}

const std::vector<TEtiquetaCita> &EtiquetasCita()
{
    // Colours as 0x00BBGGRR.
    static const std::vector<TEtiquetaCita> etiquetas = {
        {QStringLiteral("Ninguno"), ColorNinguno},
        {QStringLiteral("Pasado a Visita"), double(0x8080FF)},      // red
        {QStringLiteral("No ha venido"), double(0xFFB080)},         // blue
        {QStringLiteral("Cita Anulada"), double(0x80FF80)},         // green
        {QStringLiteral("Falta concretar"), double(0xC0C0C0)},      // grey
        {QStringLiteral("Urgente"), double(0x40A0FF)},              // orange
        {QStringLiteral("Sin poder contactar"), double(0xFFFF80)},  // cyan
        {QStringLiteral("Necesita preparacion"), double(0x408080)}, // olive
        {QStringLiteral("Cita retrasada"), double(0xFF80FF)},       // violet
        {QStringLiteral("Llamar"), double(0x80FFFF)},               // yellow
        {QStringLiteral("Otros"), double(0xA0C0E0)},                // sand
    };
    return etiquetas;
}

int EtiquetaDeColor(double color)
{
    const auto &e = EtiquetasCita();
    for (std::size_t i = 0; i < e.size(); ++i)
        if (qRound64(e[i].color) == qRound64(color))
            return int(i);
    return 0;
}

QColor ColorDeEtiqueta(double color)
{
    const qint64 n = qRound64(color);
    // ColorNinguno is above 0xFFFFFF and so gives an invalid QColor, meaning no colour. Otherwise
    // red is the lowest byte: 0x8080FF becomes red 255, green 128, blue 128.
    if (n < 0 || n > 0xFFFFFF)
        return {};
    return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
}

const QStringList &EstadosCita()
{
    static const QStringList estados = {QStringLiteral("Libre"), QStringLiteral("De guardia"), QStringLiteral("Ocupado"),
                                        QStringLiteral("Fuera de Horario")};
    return estados;
}

const QStringList &EstadosTarea()
{
    static const QStringList estados = {QStringLiteral("No iniciada"), QStringLiteral("En proceso"),
                                        QStringLiteral("Completada"), QStringLiteral("Esperando"),
                                        QStringLiteral("Retrasada")};
    return estados;
}

QTime HoraDeTexto(const QString &texto)
{
    const QString t = texto.trimmed();
    // QTime stops at 23:59:59 and cannot hold 24:00. Text that does not parse gives an invalid
    // QTime, which LeeConfiguracionAgenda takes as a sign to keep its default.
    if (t == QLatin1String("24:00"))
        return QTime(23, 59, 59);
    return QTime::fromString(t, QStringLiteral("HH:mm"));
}

TConfiguracionAgenda LeeConfiguracionAgenda()
{
    TConfiguracionAgenda c;
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(QStringLiteral("select * from AGENDA_CONFIGURACION"));
    q.Open();
    if (q.IsEmpty())
        return c;
    c.sabado = q.FieldByName(QStringLiteral("SABADO")).AsString().trimmed() == QLatin1String("S");
    c.domingo = q.FieldByName(QStringLiteral("DOMINGO")).AsString().trimmed() == QLatin1String("S");
    if (const QTime t = HoraDeTexto(q.FieldByName(QStringLiteral("HORAINICIO")).AsString()); t.isValid())
        c.horaInicio = t;
    if (const QTime t = HoraDeTexto(q.FieldByName(QStringLiteral("HORAFIN")).AsString()); t.isValid())
        c.horaFin = t;
    // Keeps the steps between 5 and 180 minutes: a stored 0 becomes 5 and 600 becomes 180.
    c.intervalo = std::clamp(q.FieldByName(QStringLiteral("INTERVALO")).AsInteger(), 5, 180);
    c.intervaloCitas = std::clamp(q.FieldByName(QStringLiteral("INTERVALO_CITAS")).AsInteger(), 5, 180);
    return c;
}

QSet<int> DiasLaborables(bool sabado, bool domingo)
{
    if (sabado && domingo)
        return {1, 2, 3, 4, 5, 6, 7};
    if (sabado)
        return {1, 2, 3, 4, 5, 6};
    // Sunday without Saturday has no week of its own: Monday to Friday, whatever the days were
    // before (keeping them would leave a Saturday just unticked on).
    return {1, 2, 3, 4, 5};
}

std::vector<ui::SchedulerEvent> CitasEnConflicto(const std::vector<TCita> &citas, int id, const QDateTime &inicio,
                                                 const QDateTime &fin)
{
    std::vector<ui::SchedulerEvent> choques;
    // An appointment without length, or with its finish before its start, is tested as one second
    // long; otherwise it could overlap nothing.
    const QDateTime f = std::max(fin, inicio.addSecs(1));
    // Expands a day more on either side than the appointment touches; the exact comparison below
    // decides.
    for (const ui::SchedulerEvent &e : OcurrenciasCitas(citas, inicio.date().addDays(-1), f.date().addDays(1))) {
        // A saved series is skipped as a whole, since its occurrences share the key. An unsaved
        // appointment has ID 0 and excludes nothing by key.
        if ((id > 0 && e.key == id) || e.state == 0)
            continue;
        const auto [a, b] = ui::EventSpan(e);
        // Touching ends do not clash: 10:00 to 11:00 and 11:00 to 12:00 can stand together.
        if (a < f && std::max(b, a.addSecs(1)) > inicio)
            choques.push_back(e);
    }
    return choques;
}

std::optional<QDateTime> BuscaHoraLibre(const std::vector<TCita> &citas, int id, const QDateTime &inicio,
                                        qint64 duracion, const ui::WorkTime &trabajo, int escala)
{
    // A scale of zero or less counts as one minute, without which the loops below would not
    // advance.
    const qint64 paso = qint64(std::max(escala, 1)) * 60;
    const QDateTime limite = inicio.addDays(366);
    // The busy spans of the year ahead, in order, to step over them.
    std::vector<std::pair<QDateTime, QDateTime>> ocupado;
    for (const ui::SchedulerEvent &e : OcurrenciasCitas(citas, inicio.date(), limite.date()))
        if (!(id > 0 && e.key == id) && e.state != 0)
            ocupado.push_back(ui::EventSpan(e));
    // Steps are counted from midnight, so results fall on the scale's lines, strictly after
    // `inicio`: with 30 minutes, 10:10 leads to 10:30 and 10:30 to 11:00.
    QDateTime t = inicio.date().startOfDay();
    while (t <= inicio)
        t = t.addSecs(paso);
    for (; t < limite; t = t.addSecs(paso)) {
        const QDateTime f = t.addSecs(std::max<qint64>(duracion, 1));
        // The end is tested one second earlier, so a slot may finish exactly at closing time:
        // ending at 20:00 tests 19:59:59. A slot whose end falls on another date is passed over,
        // even when it ends right at midnight.
        if (!ui::IsWorkTime(t, trabajo) || !ui::IsWorkTime(f.addSecs(-1), trabajo) || f.date() != t.date())
            continue;
        // The same overlap rule as CitasEnConflicto, so a time offered here does not clash there
        // for the same rows and length.
        const bool libre = std::none_of(ocupado.begin(), ocupado.end(), [&](const auto &o) {
            return o.first < f && std::max(o.second, o.first.addSecs(1)) > t;
        });
        if (libre)
            return t;
    }
    return std::nullopt;
}

std::pair<QDateTime, QDateTime> LimitesListadoAgenda(const QDate &desde, const QDate &hasta, const QDate &hoy)
{
    const QDateTime a = desde.isValid() ? desde.startOfDay() : QDate(1900, 1, 1).startOfDay();
    const QDateTime b = QDateTime(hasta.isValid() ? hasta : hoy.addDays(18250), QTime(23, 59));
    return {a, b};
}

std::vector<TFilaListadoAgenda> FilasListadoAgenda(const std::vector<TCita> &citas, const QDateTime &desde,
                                                   const QDateTime &hasta)
{
    // Holds pointers into `citas`, used within this call alone. The event keys come from those
    // same rows, so the lookups below find their entry.
    std::map<int, const TCita *> porId;
    for (const TCita &c : citas)
        porId[c.id] = &c;
    std::vector<TFilaListadoAgenda> filas;
    for (const ui::SchedulerEvent &e : OcurrenciasCitas(citas, desde.date(), hasta.date()))
        if (e.start >= desde && e.finish <= hasta)
            filas.push_back({e.start, e.finish, porId[e.key]->caption, porId[e.key]->location});
    // A stable sort, so rows with the same start keep the order in which they were expanded.
    std::stable_sort(filas.begin(), filas.end(), [](const auto &a, const auto &b) { return a.inicio < b.inicio; });
    return filas;
}
