#pragma once
// Reminders of the agenda: the appointments whose reminder is due, a reminder switched off (a
// series' moved to its next occurrence) or put off.

#include <vector>

#include <QDateTime>

#include "documents/agenda/agenda.h"

struct TAvisoCita
{
    int id = 0;
    QDateTime ocurrencia;      // the start of the occurrence reminded of
    QString asunto;
    QString tipo;
};

// The reminders due at `ahora`: a simple row's at its REMINDERDATE; a series' for the first
// occurrence not reminded of yet, its REMINDERMINUTES before it.
std::vector<TAvisoCita> RecordatoriosVencidos(const std::vector<TCita> &citas, const QDateTime &ahora);
// Switched off, or moved to the series' next occurrence; committed.
void DescartaRecordatorio(const TCita &cita, const QDateTime &ocurrencia);
// Due again `minutos` after `ahora`; committed.
void PosponeRecordatorio(int id, int minutos, const QDateTime &ahora);
