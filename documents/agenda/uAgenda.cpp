#include "documents/agenda/uAgenda.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/arranque/ventanasHijas.h"
#include "core/comun/errores.h"
#include "core/comun/formularios.h"
#include "core/comun/umensajes.h"
#include "documents/agenda/calendarioIcs.h"
#include "documents/agenda/recurrencia.h"
#include "documents/agenda/uEditorCita.h"
#include "documents/agenda/uListAgenda.h"
#include "ui/connect.h"
#include "ui/dateedit.h"
#include "ui/errors.h"
#include "ui/filedialog.h"

namespace {

const QStringList &NombresVistas()
{
    static const QStringList nombres = {QStringLiteral("Diario"), QStringLiteral("Trabajo Semanal"), QStringLiteral("Semana"),
                                        QStringLiteral("Mes"), QStringLiteral("Mostrar Tiempo"), QStringLiteral("Anual")};
    return nombres;
}

// The go-to-date dialog: a date and the view to show it in.
bool PideFecha(QWidget *padre, QDate &fecha, ui::SchedulerViewType &vista)
{
    QDialog d(padre);
    d.setObjectName(QStringLiteral("frmIrFecha"));
    d.setWindowTitle(QStringLiteral("Ir a la fecha"));
    auto *formulario = new QFormLayout(&d);
    auto *caja = new ui::DateEdit(fecha, &d);
    caja->setCalendarPopup(true);
    auto *lista = new QComboBox(&d);
    lista->addItems(NombresVistas());
    lista->setCurrentIndex(int(vista));
    formulario->addRow(QStringLiteral("Fecha:"), caja);
    formulario->addRow(QStringLiteral("Mostrar en:"), lista);
    auto *botones = new QDialogButtonBox(&d);
    botones->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    botones->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
    QObject::connect(botones, &QDialogButtonBox::accepted, &d, [&] {
        if (caja->Commit())
            d.accept();
    });
    QObject::connect(botones, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    formulario->addRow(botones);
    if (d.exec() != QDialog::Accepted)
        return false;
    fecha = caja->date();
    vista = ui::SchedulerViewType(lista->currentIndex());
    return true;
}

} // namespace

void AbreFicheroAgendas()
{
    QApplication::processEvents();
    const bool abierta = FormularioAbierto(QStringLiteral("frmAgenda"));
    auto *agenda = AbreVentanaHija<TfrmAgenda>(
        QStringLiteral("frmAgenda"), [] { return new TfrmAgenda; }, [](TfrmAgenda &frm) { frm.abrirAgenda(); });
    // The open one is read again.
    if (abierta && agenda)
        agenda->abrirAgenda();
}

TfrmAgenda::TfrmAgenda(QWidget *parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmAgenda"));
    setWindowTitle(QStringLiteral("Fichero de Agendas"));
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(4, 4, 4, 4);
    barra = new QToolBar(this);
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const auto boton = [this](const QString &texto, const char *icono) {
        auto *b = new QToolButton(barra);
        b->setText(texto);
        b->setIcon(QIcon::fromTheme(QLatin1String(icono)));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        barra->addWidget(b);
        return b;
    };
    bImprimir = boton(QStringLiteral("Imprimir Agenda"), "document-print");
    bDiario = boton(QStringLiteral("Diario"), "view-calendar-day");
    bSincronizar = boton(QStringLiteral("Calendario del escritorio"), "view-calendar-upcoming-events");
    bSincronizar->setToolTip(QStringLiteral("Intercambiar citas con el calendario del escritorio (fichero .ics)"));
    bSincronizar->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(bSincronizar);
    aCargarIcs = menu->addAction(QStringLiteral("Cargar citas de un fichero de calendario (.ics)..."));
    aExportarIcs = menu->addAction(QStringLiteral("Exportar las citas a un fichero de calendario (.ics)..."));
    bSincronizar->setMenu(menu);
    bTrabajoSemanal = boton(QStringLiteral("Trabajo Semanal"), "view-calendar-workweek");
    bSemana = boton(QStringLiteral("Semana"), "view-calendar-week");
    bMes = boton(QStringLiteral("Mes"), "view-calendar-month");
    bTiempo = boton(QStringLiteral("Mostrar Tiempo"), "view-calendar-timeline");
    bAnual = boton(QStringLiteral("Anual"), "view-calendar");
    bIrFecha = boton(QStringLiteral("Ir a una Fecha"), "go-jump");
    bSalir = boton(QStringLiteral("Salir"), "application-exit");
    columna->addWidget(barra);
    lbTitulo = new QLabel(QStringLiteral("Agenda"), this);
    QFont f = lbTitulo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    lbTitulo->setFont(f);
    columna->addWidget(lbTitulo);
    Planificador = new ui::Scheduler(this);
    Planificador->setToolTip(QString::fromUtf8("Pulsa con el botón derecho del ratón para añadir una nueva cita"));
    columna->addWidget(Planificador, 1);
    resize(1340, 700);

    Planificador->SetEventSource(
        [this](const QDate &desde, const QDate &hasta) { return OcurrenciasCitas(citas_, desde, hasta); });
    ui::Enlaza(bImprimir, &QToolButton::clicked, this, [this] { bImprimirClick(); });
    ui::Enlaza(bDiario, &QToolButton::clicked, this, [this] { bDiarioClick(); });
    ui::Enlaza(bTrabajoSemanal, &QToolButton::clicked, this, [this] { bTrabajoSemanalClick(); });
    ui::Enlaza(bSemana, &QToolButton::clicked, this, [this] { bSemanaClick(); });
    ui::Enlaza(bMes, &QToolButton::clicked, this, [this] { bMesClick(); });
    ui::Enlaza(bTiempo, &QToolButton::clicked, this, [this] { bTiempoClick(); });
    ui::Enlaza(bAnual, &QToolButton::clicked, this, [this] { bAnualClick(); });
    ui::Enlaza(bIrFecha, &QToolButton::clicked, this, [this] { bIrFechaClick(); });
    connect(bSalir, &QToolButton::clicked, this, &QWidget::close);
    ui::Enlaza(aCargarIcs, &QAction::triggered, this, [this] {
        const QString f = ui::AskFileName({.kind = ui::FileQuestion::Kind::Open,
                                          .parent = this,
                                          .caption = QStringLiteral("Cargar citas de un fichero de calendario"),
                                          .filter = QStringLiteral("Calendarios (*.ics);;Todos los ficheros (*)")});
        if (!f.isEmpty())
            CargaCalendario(f);
    });
    ui::Enlaza(aExportarIcs, &QAction::triggered, this, [this] {
        QString f = ui::AskFileName({.kind = ui::FileQuestion::Kind::Save,
                                    .parent = this,
                                    .caption = QStringLiteral("Exportar las citas a un fichero de calendario"),
                                    .directory = QStringLiteral("agenda.ics"),
                                    .filter = QStringLiteral("Calendarios (*.ics)"),
                                    .options = QFileDialog::DontConfirmOverwrite});
        if (f.isEmpty())
            return;
        if (!f.endsWith(QStringLiteral(".ics"), Qt::CaseInsensitive))
            f += QStringLiteral(".ics");
        ExportaCalendario(f);
    });
    connect(Planificador, &ui::Scheduler::NewEventRequested, this,
            [this](const QDateTime &, const QDateTime &, bool todoElDia) { NuevaCita(todoElDia, false); });
    connect(Planificador, &ui::Scheduler::EditRequested, this, [this](const ui::SchedulerEvent &e) { EditaCita(e); });
    connect(Planificador, &ui::Scheduler::EventChanged, this,
            [this](const ui::SchedulerEvent &e, const QDateTime &a, const QDateTime &b) { MueveCita(e, a, b); });
    connect(Planificador, &ui::Scheduler::ContextMenuRequested, this, [this](const QPoint &pos, const ui::SchedulerEvent *e) {
        QMenu *m = MenuContextual(e);
        m->exec(pos);
        m->deleteLater();
    });
    // The settings saved in their window apply at once.
    SigueCambios(*this, {QStringLiteral("AGENDA_CONFIGURACION")}, [this] { abrirAgenda(); });
}

void TfrmAgenda::abrirAgenda()
{
    ui::Guarded([this] {
        citas_ = LeeCitas(UsuarioAgenda());
        qHorarios = LeeConfiguracionAgenda();
    });
    ui::WorkTime trabajo;
    trabajo.days = DiasLaborables(qHorarios.sabado, qHorarios.domingo);
    trabajo.start = qHorarios.horaInicio;
    trabajo.finish = qHorarios.horaFin;
    Planificador->SetWorkTime(trabajo);
    Planificador->SetTimeScale(qHorarios.intervalo);
}

void TfrmAgenda::cambiaVista(ui::SchedulerViewType vista)
{
    if (Planificador->View() != ui::SchedulerViewType::Week)
        AnchorDate = Planificador->SelectedDate();
    if (AnchorDate.isValid())
        Planificador->SelectDate(AnchorDate);
    Planificador->SetView(vista);
}

void TfrmAgenda::bDiarioClick() { cambiaVista(ui::SchedulerViewType::Day); }

void TfrmAgenda::bTrabajoSemanalClick()
{
    if (Planificador->View() != ui::SchedulerViewType::Week)
        AnchorDate = Planificador->SelectedDate();
    Planificador->SelectDate(QDate::currentDate());
    Planificador->SetView(ui::SchedulerViewType::WorkWeek);
}

void TfrmAgenda::bSemanaClick() { cambiaVista(ui::SchedulerViewType::Week); }
void TfrmAgenda::bMesClick() { cambiaVista(ui::SchedulerViewType::Month); }
void TfrmAgenda::bTiempoClick() { cambiaVista(ui::SchedulerViewType::Timeline); }
void TfrmAgenda::bAnualClick() { cambiaVista(ui::SchedulerViewType::Year); }

void TfrmAgenda::bIrFechaClick()
{
    QDate fecha = Planificador->SelectedDate();
    ui::SchedulerViewType vista = Planificador->View();
    if (!PideFecha(this, fecha, vista))
        return;
    Planificador->SelectDate(fecha);
    Planificador->SetView(vista);
}

void TfrmAgenda::bImprimirClick() { ListadoAgenda(); }

bool TfrmAgenda::CargaCalendario(const QString &fichero)
{
    bool hecho = false;
    try {
        const TResultadoIcs r = CargaIcs(fichero, UsuarioAgenda());
        MostrarMensaje(TextoCargaIcs(r), r.rechazadas.isEmpty() ? kInformacion : kAtencion, kBotonOk);
        hecho = true;
    } catch (const std::exception &e) {
        // A refusal of the database in Spanish, never the engine's text with its statement alone.
        MostrarMensaje(TextoError(e), kError, kBotonOk);
    }
    abrirAgenda();
    return hecho;
}

bool TfrmAgenda::ExportaCalendario(const QString &fichero)
{
    bool hecho = false;
    try {
        const TResultadoIcs r = ExportaIcs(fichero, UsuarioAgenda());
        MostrarMensaje(QStringLiteral("Citas nuevas en el calendario: %1. Citas actualizadas: %2.").arg(r.anadidas).arg(r.actualizadas),
                       kInformacion, kBotonOk);
        hecho = true;
    } catch (const std::exception &e) {
        MostrarMensaje(TextoError(e), kError, kBotonOk);
    }
    abrirAgenda();
    return hecho;
}

void TfrmAgenda::NuevaCita(bool todoElDia, bool repetitiva)
{
    TCita c;
    c.inicio = Planificador->SelectedStart();
    c.finish = Planificador->SelectedFinish();
    if (todoElDia) {
        c.options |= OpcionTodoElDia;
        c.inicio = c.inicio.date().startOfDay();
        c.finish = std::max(c.finish, c.inicio.addDays(1));
        if (c.finish.time() != QTime(0, 0))
            c.finish = c.finish.date().addDays(1).startOfDay();
    }
    TfrmEditorCita editor(this);
    editor.Carga(c, {}, qHorarios.intervaloCitas, citas_, Planificador->Work(), Planificador->TimeScale());
    if (repetitiva)
        QMetaObject::invokeMethod(&editor, [&editor] { editor.bRepeticionClick(); }, Qt::QueuedConnection);
    editor.exec();
    abrirAgenda();
}

void TfrmAgenda::EditaCita(const ui::SchedulerEvent &evento)
{
    const auto it = std::find_if(citas_.begin(), citas_.end(), [&](const TCita &c) { return c.id == evento.key; });
    if (it == citas_.end())
        return;
    QDateTime ocurrencia;
    if (evento.recurring()) {
        const int r = MostrarMensaje(
            QString::fromUtf8("Esta cita se repite. ¿Desea abrir toda la serie? Pulse No para abrir sólo esta cita."), kConfirmacion,
            kBotonesSiNo);
        if (r != kSi && r != kNo)
            return;
        if (r == kNo)
            ocurrencia = evento.occurrence;
    }
    TfrmEditorCita editor(this);
    editor.Carga(*it, ocurrencia, qHorarios.intervaloCitas, citas_, Planificador->Work(), Planificador->TimeScale());
    editor.exec();
    abrirAgenda();
}

void TfrmAgenda::MueveCita(const ui::SchedulerEvent &evento, const QDateTime &inicio, const QDateTime &fin)
{
    const auto it = std::find_if(citas_.begin(), citas_.end(), [&](const TCita &c) { return c.id == evento.key; });
    if (it == citas_.end() || !it->editable())
        return;
    ui::Guarded([&] {
        TCita c = *it;
        c.inicio = inicio;
        c.finish = fin;
        if (c.recordatorio())
            c.reminderDate = inicio.addSecs(-qint64(c.reminderMinutes) * 60);
        if (evento.recurring())
            GrabaOcurrenciaCambiada(*it, evento.occurrence, c, UsuarioAgenda());
        else
            GrabaCita(c, UsuarioAgenda());
    });
    abrirAgenda();
}

QMenu *TfrmAgenda::MenuContextual(const ui::SchedulerEvent *evento)
{
    auto *m = new QMenu(this);
    if (evento) {
        const ui::SchedulerEvent e = *evento;
        m->addAction(QStringLiteral("Abrir"), this, [this, e] { EditaCita(e); });
        QAction *borrar = m->addAction(QStringLiteral("Borrar"), this, [this, e] {
            const auto it = std::find_if(citas_.begin(), citas_.end(), [&](const TCita &c) { return c.id == e.key; });
            if (it == citas_.end())
                return;
            ui::Guarded([&] {
                if (e.recurring()) {
                    const int r = PreguntaBorrarOcurrencia();
                    if (r == kSi)
                        BorraOcurrencia(*it, e.occurrence);
                    else if (r == kNo)
                        BorraCita(it->id);
                } else if (MostrarMensaje(QString::fromUtf8("¿Está seguro de eliminar la cita?"), kConfirmacion, kBotonesSiNo) == kSi)
                    BorraCita(it->id);
            });
            abrirAgenda();
        });
        borrar->setEnabled(!e.readOnly);
        m->addSeparator();
    }
    m->addAction(QStringLiteral("Nueva Cita"), this, [this] { NuevaCita(false, false); });
    m->addAction(QStringLiteral("Nueva Cita todo el dia"), this, [this] { NuevaCita(true, false); });
    m->addAction(QStringLiteral("Nueva Cita repetitiva"), this, [this] { NuevaCita(false, true); });
    m->addSeparator();
    m->addAction(QStringLiteral("Hoy"), this, [this] { Planificador->SelectDate(QDate::currentDate()); });
    m->addAction(QStringLiteral("Ir a este dia"), this, [this] {
        Planificador->SelectDate(Planificador->SelectedDate());
        Planificador->SetView(ui::SchedulerViewType::Day);
    });
    m->addAction(QStringLiteral("Ir a la fecha..."), this, [this] { bIrFechaClick(); });
    return m;
}
