#pragma once
// The supplier contracts of a building (CONTRATOS): the fields of their window, Grabar's checks, the
// proposed dates, the notice reminder each contract keeps in its user's agenda (AGENDAX), and the
// browser's search with its counts per supplier. No widgets.

#include <optional>
#include <utility>
#include <vector>

#include <QDate>
#include <QDateTime>
#include <QString>

#include "core/comun/rechazo.h"
#include "core/ventanas/campos.h"

namespace db { class Dataset; }

// Every column of CONTRATOS the window writes; the unit list is the units of `finca`.
std::vector<CampoFicha> CamposContrato(int finca);
const std::vector<PaginaFicha> &PaginasContrato();
inline constexpr char SqlContrato[] = " select * from contratos  where codfinca =:codcomunidad  and codigo =:codigo ";
inline constexpr char SqlContratoNuevo[] = " select * from contratos  where codfinca =:codcomunidad  and codigo < 0 ";

// The key of a new contract (procedure SPCODCONTRATO over GEN_CONTRATOS).
int NuevoCodigoContrato();

// What Grabar checks, as the boxes hold it (a key of 0 or less: none chosen).
struct TDatosContrato
{
    int inmueble = 0;
    int proveedor = 0;
    int tipoServicio = 0;
    QString titulo;
    QDateTime fechaAlta;
    QDateTime fechaVencimiento;
};
// The first refusal, in the window's order: unit, supplier, service, description, start, due date.
std::optional<TRechazo> CompruebaContrato(const TDatosContrato &datos);

// A new contract's start (today) and due date (today + 360 days).
std::pair<QDate, QDate> FechasNuevoContrato(const QDate &hoy);
// The notice date proposed on leaving the due date: 30 days before it.
QDate PreAvisoPropuesto(const QDate &vencimiento);

// The reminder's subject: the building and the unit as their boxes show them.
QString CaptionAvisoContrato(const QString &finca, const QString &inmueble);

// What the reminder of a saved contract says.
struct TAvisoContrato
{
    int contrato = 0;
    QDate preAviso;        // empty: the contract writes no reminder
    QString titulo;
    QString finca;         // the building's name, as its box shows it
    QString inmueble;      // the unit, as its box shows it
    QString usuario;       // the user whose agenda holds it
};
// Writes the reminder in the shared transaction (the window's close commits it): a new row keyed by
// SPCODAGENDA when the contract has none, else every row of the contract not already starting on the
// new day moved to it. Nothing without a notice date. Errors are db::Error.
void GrabaAvisoContrato(const TAvisoContrato &aviso);

// The start of a reminder: 09:36 of its day.
QDateTime InicioAviso(const QDate &dia);

// The state chosen in the browser.
enum class TEstadoContrato { Todos, EnVigor, Vencidos };

// The browser's filters as typed; every one reaches the query as a parameter.
struct TFiltroContratos
{
    QString desdeFinca = {};
    QString hastaFinca = {};
    QString desdeProveedor = {};
    QString hastaProveedor = {};
    QString tipoServicio = {};          // empty or "Todas": any
    TEstadoContrato estado = TEstadoContrato::Todos;
    QString poliza = {};
    QDate vencimientoAntes = {};        // empty: any
};
// Opens `lista` on the contracts the filters select, earliest due date first (closed first when open).
void AbreConsultaContratos(db::Dataset &lista, const TFiltroContratos &filtro, const QDateTime &ahora);
// The number of contracts per supplier trade name under the same filters, in name order.
std::vector<std::pair<QString, int>> CuentaContratosProveedor(const TFiltroContratos &filtro, const QDateTime &ahora);

// A due date earlier than today marks an expired row; an empty one never does.
bool ContratoVencido(const QDateTime &vencimiento, const QDate &hoy);

// Deletes the contract (its reminder goes with it, in the database), without a commit.
void BorraContrato(int codigo);
