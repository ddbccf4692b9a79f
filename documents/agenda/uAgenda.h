#pragma once
// TfrmAgenda: the user's appointment book, a child window of the main window: the scheduler with its
// views, its context menu and go-to-date, the listing and the exchange with the desktop's calendars.
// Every change is written and committed as it is made.

#include <vector>

#include <QDate>

#include "documents/agenda/agenda.h"
#include "ui/form.h"
#include "ui/scheduler.h"

class QLabel;
class QMenu;
class QToolBar;
class QToolButton;

// Opens the agenda, or brings the open one forward and reads it again.
void AbreFicheroAgendas();

class TfrmAgenda : public ui::Form
{
    Q_OBJECT
public:
    explicit TfrmAgenda(QWidget *parent = nullptr);

    QToolBar *barra;
    QToolButton *bImprimir, *bDiario, *bSincronizar, *bTrabajoSemanal, *bSemana, *bMes, *bTiempo, *bAnual, *bIrFecha,
        *bSalir;
    QAction *aCargarIcs, *aExportarIcs;
    QLabel *lbTitulo;
    ui::Scheduler *Planificador;
    // The settings row as the window read it last.
    TConfiguracionAgenda qHorarios;
    QDate AnchorDate;

    // Reads the user's appointments and the settings again.
    void abrirAgenda();
    // The column that pairs an appointment with its calendar event.
    static QString GetSyncIDField() { return QStringLiteral("SYNCIDFIELD"); }
    const std::vector<TCita> &Citas() const { return citas_; }

    // The toolbar's views.
    void bDiarioClick();
    void bTrabajoSemanalClick();
    void bSemanaClick();
    void bMesClick();
    void bTiempoClick();
    void bAnualClick();
    void bIrFechaClick();
    void bImprimirClick();
    // The calendar exchange with a file chosen (the tests give it).
    bool CargaCalendario(const QString &fichero);
    bool ExportaCalendario(const QString &fichero);

    // A new appointment in the selected cells (all day, or opening the recurrence dialog first).
    void NuevaCita(bool todoElDia, bool repetitiva);
    // The editor on an appointment shown.
    void EditaCita(const ui::SchedulerEvent &evento);
    // A drag's result written.
    void MueveCita(const ui::SchedulerEvent &evento, const QDateTime &inicio, const QDateTime &fin);
    // The context menu's entries, built for an event or for the cells.
    QMenu *MenuContextual(const ui::SchedulerEvent *evento);

private:
    void cambiaVista(ui::SchedulerViewType vista);
    std::vector<TCita> citas_;
};
