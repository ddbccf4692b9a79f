#include "documents/agenda/recordatorios.h"

#include "core/base/moduloDatos.h"
#include "core/comun/puntoSalvado.h"
#include "db/statements.h"
#include "documents/agenda/recurrencia.h"

namespace {

// The next occurrence of a series that starts at or after `desde`.
std::optional<QDateTime> SiguienteOcurrencia(const TCita &c, const QDateTime &desde)
{
    const QList<QDateTime> l = ExpandeRepeticion(c.recurrenceInfo, c.inicio, desde, desde.addYears(5), 0, 1);
    if (l.isEmpty())
        return std::nullopt;
    return l.first();
}

} // namespace

std::vector<TAvisoCita> RecordatoriosVencidos(const std::vector<TCita> &citas, const QDateTime &ahora)
{
    std::vector<TAvisoCita> avisos;
    for (const TCita &c : citas) {
        if (!c.recordatorio())
            continue;
        QDateTime ocurrencia = c.inicio;
        QDateTime vence = c.reminderDate.isValid() ? c.reminderDate : c.inicio.addSecs(-qint64(c.reminderMinutes) * 60);
        if (c.serie()) {
            const auto s = SiguienteOcurrencia(c, vence.addSecs(qint64(c.reminderMinutes) * 60));
            if (!s)
                continue;
            ocurrencia = *s;
            vence = s->addSecs(-qint64(c.reminderMinutes) * 60);
        }
        if (vence <= ahora)
            avisos.push_back({c.id, ocurrencia, c.caption, c.location.trimmed()});
    }
    std::sort(avisos.begin(), avisos.end(), [](const TAvisoCita &a, const TAvisoCita &b) { return a.ocurrencia < b.ocurrencia; });
    return avisos;
}

void DescartaRecordatorio(const TCita &c, const QDateTime &ocurrencia)
{
    std::optional<QDateTime> siguiente;
    if (c.serie())
        siguiente = SiguienteOcurrencia(c, ocurrencia.addSecs(1));
    PuntoSalvado punto("DESCARTA_RECORDATORIO");
    punto.Writes(QStringLiteral("AGENDAX"), c.id);
    if (siguiente)
        db::ExecSql(dm->datos, dm->transacion, QStringLiteral("update agendax set reminderdate = :R where id = :ID"),
                    {{QStringLiteral("R"), siguiente->addSecs(-qint64(c.reminderMinutes) * 60)}, {QStringLiteral("ID"), c.id}});
    else
        db::ExecSql(dm->datos, dm->transacion,
                    QStringLiteral("update agendax set options = bin_and(coalesce(options, 0), :SIN) where id = :ID"),
                    {{QStringLiteral("SIN"), ~OpcionRecordatorio}, {QStringLiteral("ID"), c.id}});
    punto.ConfirmaYGraba();
}

void PosponeRecordatorio(int id, int minutos, const QDateTime &ahora)
{
    PuntoSalvado punto("POSPONE_RECORDATORIO");
    punto.Writes(QStringLiteral("AGENDAX"), id);
    db::ExecSql(dm->datos, dm->transacion, QStringLiteral("update agendax set reminderdate = :R where id = :ID"),
                {{QStringLiteral("R"), ahora.addSecs(qint64(minutos) * 60)}, {QStringLiteral("ID"), id}});
    punto.ConfirmaYGraba();
}
