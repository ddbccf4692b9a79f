#pragma once
// The agenda's rows (AGENDAX), one per appointment, each of one user, and what the views and the
// editor decide over them. No widgets.
//
// How the columns encode an appointment (every writer of AGENDAX follows this):
//   TIPE             0 a simple appointment; 1 a repeating series, its rule in RECURRENCEINFO and its
//                    first occurrence at INICIO..FINISH; 3 one occurrence of a series changed on its
//                    own: PARENTID is the series, whose EXDATE holds the occurrence's original start.
//   RECURRENCEINDEX  -1 on simple rows and series; the changed occurrence's position (0 the first) on
//                    TIPE 3 rows.
//   RECURRENCEINFO   UTF-8 text of RFC 5545 lines: "RRULE:..." and, when occurrences were taken out,
//                    "EXDATE:..."; a series read from a calendar file may add "RDATE:..." and the
//                    zone it follows, "TZID:..." with its VTIMEZONE (recurrencia.h); empty on other rows.
//   OPTIONS          bits: 1 all day (INICIO and FINISH midnights, FINISH the day after the last);
//                    2 editable; 4 reminder on, due at REMINDERDATE (the start less REMINDERMINUTES;
//                    once dismissed the bit is cleared). The supplier contracts' notice reminders write
//                    6: editable, reminder on, due at 00:00 of the notice day, start 09:36 of it.
//   LABELCOLOR       the label's colour as the number 0x00BBGGRR (blue in the high byte of the three);
//                    536870912 (0x20000000) is no colour, the label "Ninguno", which the contracts'
//                    reminders write too.
//   STATE            0 "Libre", 1 "De guardia", 2 "Ocupado", 3 "Fuera de Horario".
//   ACTUALSTART/ACTUALFINISH  the span the row covers: a series' first start and last finish
//                    (31/12/9999 when it has no end).
//   SYNCIDFIELD      the UID of the event paired in an exchanged calendar file (calendarioIcs.h).
//   CODUSUARIO       the owner; CODCLIENTE, ACTDEMO, CODACTUACION and COD_CONTRATO are carried through.

#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/ui/schedulerlayout.h"

namespace db {
class Dataset;
class Savepoint;
}

inline constexpr int TipoSimple = 0;
inline constexpr int TipoSerie = 1;
inline constexpr int TipoOcurrenciaCambiada = 3;
inline constexpr int OpcionTodoElDia = 1;
inline constexpr int OpcionEditable = 2;
inline constexpr int OpcionRecordatorio = 4;
inline constexpr double ColorNinguno = 536870912;
inline constexpr int LargoAsunto = 200;
inline constexpr int LargoMensajeColumna = 3000;
inline constexpr int LargoMensajeEditor = 2995;

struct TCita
{
    int id = 0;                    // 0: not saved yet
    QVariant parentId;
    int tipe = TipoSimple;
    QDateTime inicio;
    QDateTime finish;
    int options = OpcionEditable;
    QString caption;
    int recurrenceIndex = -1;
    QString recurrenceInfo;
    QString location;
    QString mensage;
    QDateTime reminderDate;
    int reminderMinutes = 15;
    int state = 2;
    double labelColor = ColorNinguno;
    QString syncId;
    QVariant taskComplete, taskIndex, taskStatus;
    QString codUsuario;
    QVariant codCliente, actDemo, codActuacion, codContrato;

    bool todoElDia() const { return options & OpcionTodoElDia; }
    bool recordatorio() const { return options & OpcionRecordatorio; }
    bool editable() const { return options & OpcionEditable; }
    bool serie() const { return tipe == TipoSerie; }
    bool operator==(const TCita &) const = default;
};

// The owner of the rows shown: the logged-in user, trimmed; "TODOS" when the installation has none.
QString UsuarioAgenda();

// The user's rows, as the agenda reads them (" select  * from AGENDAX where codusuario =:codusuario ").
std::vector<TCita> LeeCitas(const QString &usuario);
std::optional<TCita> LeeCita(int id);
TCita CitaDeFila(db::Dataset &fila);

// The span the row covers, as ACTUALSTART and ACTUALFINISH keep it: a series' first start and the
// finish of its rule's last occurrence (31/12/9999 when it has no end).
using TSpanCita = std::pair<QDateTime, QDateTime>;
TSpanCita SpanFila(const TCita &cita);
// Why the row cannot be stored, in the words shown to the user: a date missing, or outside the years
// the database holds (1 to 9999), also the last finish of a series and the reminder. Empty when it
// can. `span` is the row's SpanFila.
QString MotivoCitaNoGrabable(const TCita &cita, const TSpanCita &span);
// Saves the row and commits retaining: a new one takes its ID from CODAGENDA and the user given as
// owner. The subject keeps its first 200 characters, the message its first 3000 (the column's
// width). Returns the ID.
int GrabaCita(TCita &cita, const QString &usuario);
// GrabaCita without the commit, for a writer that saves several rows as a whole.
int EscribeCita(TCita &cita, const QString &usuario);
// EscribeCita for many rows in turn, each statement prepared once (a calendar file's load). Given
// the row as stored (`guardada`), a row that would store the same is not written again. Under the
// caller's savepoint `punto` the rows are declared on it and take no savepoint of their own. `span`
// is the row's SpanFila as written, when worked out already.
class EscritorCitas
{
public:
    explicit EscritorCitas(db::Savepoint *punto = nullptr);
    ~EscritorCitas();
    // Takes the keys of the next `n` new rows at once, the keys CODAGENDA would give them one by one.
    void ReservaCodigos(int n);
    int Escribe(TCita &cita, const QString &usuario, const TCita *guardada = nullptr, const TSpanCita *span = nullptr);

private:
    struct Sentencia;
    db::Savepoint *punto_;
    std::deque<int> codigos_;
    std::unique_ptr<db::Dataset> codigo_;
    std::unique_ptr<Sentencia> alta_, cambio_;
};
// Deletes the row (a series with its changed occurrences) and commits retaining; all or nothing.
void BorraCita(int id);
// Takes one occurrence out of its series (its EXDATE) and commits retaining; a changed occurrence
// (TIPE 3) is its own row and is deleted.
void BorraOcurrencia(const TCita &serie, const QDateTime &ocurrencia);
// An occurrence changed on its own: the series loses it and a TIPE 3 row keeps the change.
int GrabaOcurrenciaCambiada(const TCita &serie, const QDateTime &ocurrencia, TCita cambio, const QString &usuario);

// The span of the occurrence of `cita` that starts at `inicio` (its length kept).
std::pair<QDateTime, QDateTime> SpanOcurrencia(const TCita &cita, const QDateTime &inicio);

// Every occurrence of the rows that shows on the days [desde, hasta].
ui::SchedulerEvents OcurrenciasCitas(const std::vector<TCita> &citas, const QDate &desde, const QDate &hasta);
ui::SchedulerEvent EventoDeCita(const TCita &cita, const QDateTime &inicio, const QDateTime &fin, bool ocurrencia);

// The labels in their order, with the colour each stores.
struct TEtiquetaCita
{
    QString nombre;
    double color;
};
const std::vector<TEtiquetaCita> &EtiquetasCita();
// The index of the label of a stored colour (0 "Ninguno" for a colour of none of them).
int EtiquetaDeColor(double color);
QColor ColorDeEtiqueta(double color);
const QStringList &EstadosCita();        // "Libre" ...
const QStringList &EstadosTarea();       // "No iniciada" ...

// The agenda's settings row (AGENDA_CONFIGURACION).
struct TConfiguracionAgenda
{
    bool sabado = false, domingo = false;
    QTime horaInicio{8, 0}, horaFin{20, 0};
    int intervalo = 30;
    int intervaloCitas = 30;
};
TConfiguracionAgenda LeeConfiguracionAgenda();
// "08:00" as a time of day; "24:00" is the end of the day (23:59:59).
QTime HoraDeTexto(const QString &texto);
// The scheduler's work days after the settings: Monday to Friday, with Saturday, or the whole week
// when Sunday is ticked too; Sunday ticked alone gives Monday to Friday.
QSet<int> DiasLaborables(bool sabado, bool domingo);

// The other appointments of the user's rows whose occurrences overlap [inicio, fin): those shown as
// "Libre" never conflict, nor the appointment itself (its ID, and the occurrence being edited).
std::vector<ui::SchedulerEvent> CitasEnConflicto(const std::vector<TCita> &citas, int id, const QDateTime &inicio,
                                                 const QDateTime &fin);
// The first start after `inicio`, on the time scale's steps within working hours of a working day,
// where an appointment of that length has no conflict, looking a year ahead; nothing when none.
std::optional<QDateTime> BuscaHoraLibre(const std::vector<TCita> &citas, int id, const QDateTime &inicio,
                                        qint64 duracion, const ui::WorkTime &trabajo, int escala);

// The listing's bounds from its two date boxes (a null date: empty): start at midnight or
// 01/01/1900; end at 23:59 or today plus 18250 days at 23:59.
std::pair<QDateTime, QDateTime> LimitesListadoAgenda(const QDate &desde, const QDate &hasta, const QDate &hoy);
// The listing's rows: every occurrence of the user's appointments that starts at or after `desde`
// and ends at or before `hasta` (a series lists each of its occurrences in the range), in order of
// start.
struct TFilaListadoAgenda
{
    QDateTime inicio, fin;
    QString motivo, tipoVisita;
};
std::vector<TFilaListadoAgenda> FilasListadoAgenda(const std::vector<TCita> &citas, const QDateTime &desde,
                                                   const QDateTime &hasta);
// The columns the template reads, filled with the rows above (none come from the table itself).
inline constexpr char SqlListadoAgenda[] =
    "select inicio, finish as fin, caption as motivo, location as tipo_visita from agendax where 1 = 0";
