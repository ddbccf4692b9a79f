#include "documents/agenda/recurrencia.h"

#include <memory>

#include <QStringList>

#include <libical/ical.h>

namespace {

const char *const kDias[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};

QString Linea(const QString &info, const QString &prefijo)
{
    for (const QString &l : info.split(QLatin1Char('\n')))
        if (l.trimmed().startsWith(prefijo, Qt::CaseInsensitive))
            return l.trimmed().mid(prefijo.size());
    return {};
}

icaltimetype IcalDe(const QDateTime &momento)
{
    return icaltime_from_string(TextoFechaIcal(momento).toLatin1().constData());
}

QDateTime QtDe(const icaltimetype &t)
{
    if (icaltime_is_null_time(t))
        return {};
    return QDateTime(QDate(t.year, t.month, t.day), t.is_date ? QTime(0, 0) : QTime(t.hour, t.minute, t.second));
}

struct LiberaIterador
{
    void operator()(icalrecur_iterator *i) const { icalrecur_iterator_free(i); }
};

// Walks the series in order; `cada` returns false to stop.
template <class F>
bool Recorre(const QString &info, const QDateTime &inicio, F cada)
{
    const QString regla = Linea(info, QStringLiteral("RRULE:"));
    if (regla.isEmpty() || !inicio.isValid())
        return false;
    icalerror_clear_errno();
    icalrecurrencetype r = icalrecurrencetype_from_string(regla.toLatin1().constData());
    if (r.freq == ICAL_NO_RECURRENCE)
        return false;
    std::unique_ptr<icalrecur_iterator, LiberaIterador> it(icalrecur_iterator_new(r, IcalDe(inicio)));
    if (!it)
        return false;
    for (icaltimetype t = icalrecur_iterator_next(it.get()); !icaltime_is_null_time(t); t = icalrecur_iterator_next(it.get()))
        if (!cada(QtDe(t)))
            break;
    return true;
}

} // namespace

QString TextoFechaIcal(const QDateTime &momento) { return momento.toString(QStringLiteral("yyyyMMdd'T'HHmmss")); }

QDateTime FechaDeIcal(const QString &texto)
{
    const icaltimetype t = icaltime_from_string(texto.trimmed().toLatin1().constData());
    return QtDe(t);
}

QString TextoRegla(const TRepeticion &r)
{
    QStringList partes;
    static const char *const frecuencias[] = {"DAILY", "WEEKLY", "MONTHLY", "YEARLY"};
    const bool laborables = r.frecuencia == TRepeticion::Frecuencia::Diaria && r.soloLaborables;
    // Monday to Friday "every n days" is a weekly rule over those days.
    partes << QStringLiteral("FREQ=") + QLatin1String(laborables ? "WEEKLY" : frecuencias[int(r.frecuencia)]);
    if (r.intervalo > 1)
        partes << QStringLiteral("INTERVAL=%1").arg(r.intervalo);
    QSet<int> dias = r.diasSemana;
    if (laborables)
        dias = {1, 2, 3, 4, 5};
    if ((r.frecuencia == TRepeticion::Frecuencia::Semanal || laborables) && !dias.isEmpty()) {
        QStringList lista;
        for (int d = 1; d <= 7; ++d)
            if (dias.contains(d))
                lista << QLatin1String(kDias[d - 1]);
        partes << QStringLiteral("BYDAY=") + lista.join(QLatin1Char(','));
    }
    if (r.veces > 0)
        partes << QStringLiteral("COUNT=%1").arg(r.veces);
    else if (r.hasta.isValid())
        partes << QStringLiteral("UNTIL=") + TextoFechaIcal(QDateTime(r.hasta, QTime(23, 59, 59)));
    return QStringLiteral("RRULE:") + partes.join(QLatin1Char(';'));
}

std::optional<TRepeticion> LeeRegla(const QString &info)
{
    const QString regla = Linea(info, QStringLiteral("RRULE:"));
    if (regla.isEmpty())
        return std::nullopt;
    const icalrecurrencetype r = icalrecurrencetype_from_string(regla.toLatin1().constData());
    TRepeticion rep;
    switch (r.freq) {
    case ICAL_DAILY_RECURRENCE: rep.frecuencia = TRepeticion::Frecuencia::Diaria; break;
    case ICAL_WEEKLY_RECURRENCE: rep.frecuencia = TRepeticion::Frecuencia::Semanal; break;
    case ICAL_MONTHLY_RECURRENCE: rep.frecuencia = TRepeticion::Frecuencia::Mensual; break;
    case ICAL_YEARLY_RECURRENCE: rep.frecuencia = TRepeticion::Frecuencia::Anual; break;
    default: return std::nullopt;
    }
    rep.intervalo = std::max<int>(1, r.interval);
    rep.veces = r.count;
    if (!icaltime_is_null_time(r.until))
        rep.hasta = QDate(r.until.year, r.until.month, r.until.day);
    for (int i = 0; i < ICAL_BY_DAY_SIZE && r.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        const int dia = int(icalrecurrencetype_day_day_of_week(r.by_day[i]));   // 1 Sunday ... 7 Saturday
        if (dia >= 1)
            rep.diasSemana.insert(dia == 1 ? 7 : dia - 1);
    }
    return rep;
}

QList<QDateTime> Excepciones(const QString &info)
{
    QList<QDateTime> fechas;
    for (const QString &t : Linea(info, QStringLiteral("EXDATE:")).split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const QDateTime f = FechaDeIcal(t); f.isValid())
            fechas << f;
    return fechas;
}

namespace {
QString Compone(const QString &regla, const QList<QDateTime> &excepciones)
{
    if (excepciones.isEmpty())
        return regla;
    QStringList textos;
    for (const QDateTime &f : excepciones)
        textos << TextoFechaIcal(f);
    return regla + QStringLiteral("\nEXDATE:") + textos.join(QLatin1Char(','));
}
} // namespace

QString AnadeExcepcion(const QString &info, const QDateTime &ocurrencia)
{
    QList<QDateTime> fechas = Excepciones(info);
    if (!fechas.contains(ocurrencia))
        fechas << ocurrencia;
    return Compone(QStringLiteral("RRULE:") + Linea(info, QStringLiteral("RRULE:")), fechas);
}

QString CambiaRegla(const QString &info, const TRepeticion &repeticion)
{
    return Compone(TextoRegla(repeticion), Excepciones(info));
}

QList<QDateTime> ExpandeRepeticion(const QString &info, const QDateTime &inicio, const QDateTime &desde,
                                   const QDateTime &hasta, qint64 duracion, int limite)
{
    const QList<QDateTime> fuera = Excepciones(info);
    QList<QDateTime> ocurrencias;
    Recorre(info, inicio, [&](const QDateTime &t) {
        if (t >= hasta)
            return false;
        const bool dentro = duracion > 0 ? t.addSecs(duracion) > desde : t >= desde;
        if (dentro && !fuera.contains(t))
            ocurrencias << t;
        return ocurrencias.size() < limite;
    });
    return ocurrencias;
}

std::optional<QDateTime> UltimaOcurrencia(const QString &info, const QDateTime &inicio)
{
    const std::optional<TRepeticion> r = LeeRegla(info);
    if (!r || (r->veces == 0 && !r->hasta.isValid()))
        return std::nullopt;
    QDateTime ultima;
    Recorre(info, inicio, [&](const QDateTime &t) {
        ultima = t;
        return true;
    });
    if (!ultima.isValid())
        return inicio;
    return ultima;
}

QString DescribeRepeticion(const TRepeticion &r)
{
    static const char *const nombres[] = {"lunes", "martes", "miércoles", "jueves", "viernes", "sábado", "domingo"};
    QString texto;
    switch (r.frecuencia) {
    case TRepeticion::Frecuencia::Diaria:
        texto = r.soloLaborables ? QStringLiteral("Todos los días laborables")
                : r.intervalo > 1 ? QStringLiteral("Cada %1 días").arg(r.intervalo)
                                  : QStringLiteral("Todos los días");
        break;
    case TRepeticion::Frecuencia::Semanal: {
        texto = r.intervalo > 1 ? QStringLiteral("Cada %1 semanas").arg(r.intervalo) : QStringLiteral("Cada semana");
        QStringList dias;
        for (int d = 1; d <= 7; ++d)
            if (r.diasSemana.contains(d))
                dias << QString::fromUtf8(nombres[d - 1]);
        if (!dias.isEmpty())
            texto += QStringLiteral(": ") + dias.join(QStringLiteral(", "));
        break;
    }
    case TRepeticion::Frecuencia::Mensual:
        texto = r.intervalo > 1 ? QStringLiteral("Cada %1 meses").arg(r.intervalo) : QStringLiteral("Cada mes");
        break;
    case TRepeticion::Frecuencia::Anual:
        texto = r.intervalo > 1 ? QStringLiteral("Cada %1 años").arg(r.intervalo) : QStringLiteral("Cada año");
        break;
    }
    if (r.veces > 0)
        texto += QStringLiteral("; %1 veces").arg(r.veces);
    else if (r.hasta.isValid())
        texto += QStringLiteral("; hasta el ") + r.hasta.toString(QStringLiteral("dd/MM/yyyy"));
    return texto;
}
