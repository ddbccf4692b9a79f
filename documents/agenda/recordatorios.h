#pragma once
// Reminders while the program runs: every half minute the logged-in user's appointments whose
// reminder is due show in a window that stays beside the work (never modal). "Descartar" switches
// the reminder off (a series' moves to its next occurrence); "Posponer" shows it again later.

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

// Looks for due reminders now: the window is shown when some are. No user logged in, nothing.
void CompruebaRecordatorios(const QDateTime &ahora);
// Starts the half-minute check for the life of the program.
void ArrancaRecordatorios();
