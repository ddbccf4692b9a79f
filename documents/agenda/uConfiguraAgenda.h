#pragma once
// TfrmConfiguraAgenda: the agenda's settings row (AGENDA_CONFIGURACION): work days, working hours,
// the day view's time scale and a new appointment's length. An open agenda follows what is saved.

#include <optional>

#include "core/comun/rechazo.h"
#include "core/ventanas/uHijoM.h"

// Opens the settings modally.
void AbreConfiguracionAgenda();

// The quarter hours of the lists: "06:00" to "23:45", then "24:00" (start) or "23:59" (end).
QStringList HorasInicioAgenda();
QStringList HorasFinAgenda();
// Grabar's checks: the start's place in its list before the end's in its list; both intervals
// within 5 and 180 minutes.
std::optional<TRechazo> CompruebaConfiguracionAgenda(const QString &inicio, const QString &fin, int intervalo,
                                                     int intervaloCitas);

class TfrmConfiguraAgenda : public TfrmHijoM
{
    Q_OBJECT
public:
    explicit TfrmConfiguraAgenda(QWidget *parent = nullptr);
};
