#include "documents/agenda/calendarioIcs.h"

#include <map>
#include <memory>
#include <stdexcept>

#include <QFile>
#include <QSaveFile>
#include <QTimeZone>
#include <QUuid>

#include <libical/ical.h>

#include "core/arranque/moduloDatos.h"
#include "core/comun/puntoSalvado.h"
#include "db/statements.h"
#include "documents/agenda/agenda.h"
#include "documents/agenda/recurrencia.h"

namespace {

struct Libera
{
    void operator()(icalcomponent *c) const { icalcomponent_free(c); }
};
using Componente = std::unique_ptr<icalcomponent, Libera>;

QString Texto(const char *t) { return t ? QString::fromUtf8(t) : QString(); }

icaltimetype Ical(const QDateTime &t, bool fecha)
{
    icaltimetype r = icaltime_null_time();
    r.year = t.date().year();
    r.month = t.date().month();
    r.day = t.date().day();
    r.is_date = fecha ? 1 : 0;
    if (!fecha) {
        r.hour = t.time().hour();
        r.minute = t.time().minute();
        r.second = t.time().second();
    }
    return r;
}

// A date-time property as a local time: UTC and zoned values converted, floating ones as they are.
QDateTime Local(icalproperty *p, icaltimetype t)
{
    if (icaltime_is_null_time(t))
        return {};
    const QDate dia(t.year, t.month, t.day);
    if (t.is_date)
        return dia.startOfDay();
    const QTime hora(t.hour, t.minute, t.second);
    if (icaltime_is_utc(t))
        return QDateTime(dia, hora, QTimeZone::utc()).toLocalTime();
    if (icalparameter *tz = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER)) {
        const QTimeZone zona(QByteArray(icalparameter_get_tzid(tz)));
        if (zona.isValid())
            return QDateTime(dia, hora, zona).toLocalTime();
    }
    return QDateTime(dia, hora);
}

Componente LeeFichero(const QString &fichero, bool obligatorio)
{
    QFile f(fichero);
    if (!f.exists() && !obligatorio)
        return Componente(icalcomponent_new_vcalendar());
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("No se puede leer el fichero %1").arg(fichero).toStdString());
    const QByteArray datos = f.readAll();
    Componente c(icalparser_parse_string(datos.constData()));
    if (!c || (icalcomponent_isa(c.get()) != ICAL_VCALENDAR_COMPONENT && icalcomponent_isa(c.get()) != ICAL_VEVENT_COMPONENT))
        throw std::runtime_error(QStringLiteral("El fichero %1 no es un calendario").arg(fichero).toStdString());
    if (icalcomponent_isa(c.get()) == ICAL_VEVENT_COMPONENT) {
        Componente cal(icalcomponent_new_vcalendar());
        icalcomponent_add_component(cal.get(), c.release());
        return cal;
    }
    return c;
}

// The pairing key of an event: its UID, and its RECURRENCE-ID when it is one changed occurrence.
QString ClaveEvento(icalcomponent *ev)
{
    QString clave = Texto(icalcomponent_get_uid(ev));
    if (icalproperty *r = icalcomponent_get_first_property(ev, ICAL_RECURRENCEID_PROPERTY))
        clave += QLatin1Char('#') + Texto(icaltime_as_ical_string(icalproperty_get_recurrenceid(r)));
    return clave;
}

void CitaDeEvento(icalcomponent *ev, TCita &c)
{
    icalproperty *ps = icalcomponent_get_first_property(ev, ICAL_DTSTART_PROPERTY);
    if (!ps)
        return;
    const icaltimetype ts = icalproperty_get_dtstart(ps);
    c.inicio = Local(ps, ts);
    const bool todoElDia = ts.is_date;
    if (icalproperty *pe = icalcomponent_get_first_property(ev, ICAL_DTEND_PROPERTY))
        c.finish = Local(pe, icalproperty_get_dtend(pe));
    else if (icalproperty *pd = icalcomponent_get_first_property(ev, ICAL_DURATION_PROPERTY))
        c.finish = c.inicio.addSecs(icaldurationtype_as_int(icalproperty_get_duration(pd)));
    else
        c.finish = todoElDia ? c.inicio.addDays(1) : c.inicio;
    c.options = (c.options & ~(OpcionTodoElDia | OpcionRecordatorio)) | (todoElDia ? OpcionTodoElDia : 0) | OpcionEditable;
    c.caption = Texto(icalcomponent_get_summary(ev)).left(LargoAsunto);
    c.location = Texto(icalcomponent_get_location(ev)).left(200);
    c.mensage = Texto(icalcomponent_get_description(ev)).left(LargoMensajeColumna);
    if (icalproperty *t = icalcomponent_get_first_property(ev, ICAL_TRANSP_PROPERTY))
        c.state = icalproperty_get_transp(t) == ICAL_TRANSP_TRANSPARENT ? 0 : (c.state == 0 ? 2 : c.state);
    QString info;
    if (icalproperty *r = icalcomponent_get_first_property(ev, ICAL_RRULE_PROPERTY)) {
        icalrecurrencetype regla = icalproperty_get_rrule(r);
        char *texto = icalrecurrencetype_as_string_r(&regla);
        info = QStringLiteral("RRULE:") + Texto(texto);
        icalmemory_free_buffer(texto);
        for (icalproperty *x = icalcomponent_get_first_property(ev, ICAL_EXDATE_PROPERTY); x;
             x = icalcomponent_get_next_property(ev, ICAL_EXDATE_PROPERTY))
            info = AnadeExcepcion(info, Local(x, icalproperty_get_exdate(x)));
    }
    c.tipe = info.isEmpty() ? (c.tipe == TipoSerie ? TipoSimple : c.tipe) : TipoSerie;
    c.recurrenceInfo = info;
    for (icalcomponent *a = icalcomponent_get_first_component(ev, ICAL_VALARM_COMPONENT); a;
         a = icalcomponent_get_next_component(ev, ICAL_VALARM_COMPONENT)) {
        if (icalproperty *t = icalcomponent_get_first_property(a, ICAL_TRIGGER_PROPERTY)) {
            const icaltriggertype tr = icalproperty_get_trigger(t);
            const int segundos = icaltime_is_null_time(tr.time) ? -icaldurationtype_as_int(tr.duration)
                                                                : int(Local(t, tr.time).secsTo(c.inicio));
            c.reminderMinutes = std::max(0, segundos / 60);
            c.options |= OpcionRecordatorio;
            c.reminderDate = c.inicio.addSecs(-qint64(c.reminderMinutes) * 60);
            break;
        }
    }
}

icalcomponent *EventoDeCita(const TCita &c)
{
    icalcomponent *ev = icalcomponent_new_vevent();
    icalcomponent_add_property(ev, icalproperty_new_uid(c.syncId.toUtf8().constData()));
    icalcomponent_add_property(ev, icalproperty_new_dtstamp(icaltime_current_time_with_zone(icaltimezone_get_utc_timezone())));
    const bool dia = c.todoElDia();
    icalcomponent_add_property(ev, icalproperty_new_dtstart(Ical(c.inicio, dia)));
    QDateTime fin = c.finish;
    if (dia && fin.date() <= c.inicio.date())
        fin = c.inicio.addDays(1);
    icalcomponent_add_property(ev, icalproperty_new_dtend(Ical(fin, dia)));
    icalcomponent_add_property(ev, icalproperty_new_summary(c.caption.toUtf8().constData()));
    if (!c.location.trimmed().isEmpty())
        icalcomponent_add_property(ev, icalproperty_new_location(c.location.trimmed().toUtf8().constData()));
    if (!c.mensage.isEmpty())
        icalcomponent_add_property(ev, icalproperty_new_description(c.mensage.toUtf8().constData()));
    icalcomponent_add_property(ev, icalproperty_new_transp(c.state == 0 ? ICAL_TRANSP_TRANSPARENT : ICAL_TRANSP_OPAQUE));
    if (c.serie()) {
        const QString regla = c.recurrenceInfo.section(QLatin1Char('\n'), 0, 0).trimmed().mid(6);
        icalcomponent_add_property(ev, icalproperty_new_rrule(icalrecurrencetype_from_string(regla.toLatin1().constData())));
        for (const QDateTime &x : Excepciones(c.recurrenceInfo))
            icalcomponent_add_property(ev, icalproperty_new_exdate(Ical(x, dia)));
    }
    if (c.recordatorio()) {
        icaltriggertype tr;
        tr.time = icaltime_null_time();
        tr.duration = icaldurationtype_from_int(-c.reminderMinutes * 60);
        icalcomponent *alarma = icalcomponent_new_valarm();
        icalcomponent_add_property(alarma, icalproperty_new_action(ICAL_ACTION_DISPLAY));
        icalcomponent_add_property(alarma, icalproperty_new_trigger(tr));
        icalcomponent_add_property(alarma, icalproperty_new_description(c.caption.toUtf8().constData()));
        icalcomponent_add_component(ev, alarma);
    }
    return ev;
}

} // namespace

TResultadoIcs CargaIcs(const QString &fichero, const QString &usuario)
{
    Componente cal = LeeFichero(fichero, true);
    std::map<QString, TCita> porClave;
    for (TCita &c : LeeCitas(usuario))
        if (!c.syncId.isEmpty())
            porClave[c.syncId] = c;
    TResultadoIcs r;
    // Read and checked whole before the first write: an event the agenda cannot hold stops nothing.
    std::vector<TCita> pendientes;
    // Occurrences changed on their own (RECURRENCE-ID): the series' UID and the start they replace.
    std::vector<std::pair<QString, QDateTime>> sustituidas;
    for (icalcomponent *ev = icalcomponent_get_first_component(cal.get(), ICAL_VEVENT_COMPONENT); ev;
         ev = icalcomponent_get_next_component(cal.get(), ICAL_VEVENT_COMPONENT)) {
        const QString clave = ClaveEvento(ev);
        if (clave.isEmpty() || !icalcomponent_get_first_property(ev, ICAL_DTSTART_PROPERTY))
            continue;
        const auto it = porClave.find(clave);
        TCita c = it != porClave.end() ? it->second : TCita{};
        CitaDeEvento(ev, c);
        c.syncId = clave;
        if (const QString motivo = MotivoCitaNoGrabable(c); !motivo.isEmpty()) {
            const QString asunto = c.caption.trimmed().isEmpty() ? clave : c.caption.trimmed();
            r.rechazadas.append(QStringLiteral("«%1»: %2").arg(asunto, motivo));
            continue;
        }
        if (icalproperty *rid = icalcomponent_get_first_property(ev, ICAL_RECURRENCEID_PROPERTY))
            sustituidas.emplace_back(Texto(icalcomponent_get_uid(ev)), Local(rid, icalproperty_get_recurrenceid(rid)));
        pendientes.push_back(c);
        porClave[clave] = c;
    }
    PuntoSalvado punto("CARGA_ICS");
    for (TCita &c : pendientes) {
        // A UID met twice in the file updates the row its first event added.
        if (const TCita &anterior = porClave[c.syncId]; c.id <= 0 && anterior.id > 0)
            c.id = anterior.id;
        (c.id > 0 ? r.actualizadas : r.anadidas) += 1;
        EscribeCita(c, usuario);
        porClave[c.syncId] = c;
    }
    // The series no longer shows an occurrence that an event of its own replaces.
    for (const auto &[uid, inicio] : sustituidas) {
        const auto it = porClave.find(uid);
        if (it == porClave.end() || !it->second.serie() || Excepciones(it->second.recurrenceInfo).contains(inicio))
            continue;
        it->second.recurrenceInfo = AnadeExcepcion(it->second.recurrenceInfo, inicio);
        EscribeCita(it->second, usuario);
    }
    punto.ConfirmaYGraba();
    return r;
}

QString TextoCargaIcs(const TResultadoIcs &r)
{
    QString texto = QStringLiteral("Citas añadidas: %1. Citas actualizadas: %2.").arg(r.anadidas).arg(r.actualizadas);
    if (!r.rechazadas.isEmpty())
        texto += QStringLiteral(" Citas no cargadas: %1: ").arg(r.rechazadas.size()) + r.rechazadas.join(QStringLiteral("; "))
            + u'.';
    return texto;
}

TResultadoIcs ExportaIcs(const QString &fichero, const QString &usuario)
{
    Componente cal = LeeFichero(fichero, false);
    if (!icalcomponent_get_first_property(cal.get(), ICAL_PRODID_PROPERTY))
        icalcomponent_add_property(cal.get(), icalproperty_new_prodid("-//Quorvante Pendaril//Agenda//ES"));
    if (!icalcomponent_get_first_property(cal.get(), ICAL_VERSION_PROPERTY))
        icalcomponent_add_property(cal.get(), icalproperty_new_version("2.0"));
    std::map<QString, icalcomponent *> eventos;
    for (icalcomponent *ev = icalcomponent_get_first_component(cal.get(), ICAL_VEVENT_COMPONENT); ev;
         ev = icalcomponent_get_next_component(cal.get(), ICAL_VEVENT_COMPONENT))
        eventos[ClaveEvento(ev)] = ev;

    TResultadoIcs r;
    for (TCita &c : LeeCitas(usuario)) {
        if (c.syncId.isEmpty()) {
            c.syncId = QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("@quorvante");
            db::ExecSql(dm->datos, dm->transacion, QStringLiteral("update agendax set syncidfield = :S where id = :ID"),
                        {{QStringLiteral("S"), c.syncId.toUtf8()}, {QStringLiteral("ID"), c.id}});
        }
        // An occurrence read in with its RECURRENCE-ID goes back as an event of its own key.
        if (const auto it = eventos.find(c.syncId); it != eventos.end()) {
            icalcomponent_remove_component(cal.get(), it->second);
            icalcomponent_free(it->second);
            ++r.actualizadas;
        } else
            ++r.anadidas;
        icalcomponent *ev = EventoDeCita(c);
        icalcomponent_add_component(cal.get(), ev);
        eventos[c.syncId] = ev;
    }
    dm->transacion.CommitRetaining();

    char *texto = icalcomponent_as_ical_string_r(cal.get());
    const QByteArray datos(texto);
    icalmemory_free_buffer(texto);
    QSaveFile f(fichero);
    if (!f.open(QIODevice::WriteOnly) || f.write(datos) != datos.size() || !f.commit())
        throw std::runtime_error(QStringLiteral("No se puede escribir el fichero %1").arg(fichero).toStdString());
    return r;
}
