#pragma once
// Incidents of the buildings (GESTIONES) with their tasks and follow-ups: the checks of their windows,
// the browser's filters and counts, the year it remembers and the listing it prints. No widgets.

#include <optional>
#include <utility>
#include <vector>

#include <QDate>
#include <QString>
#include <QStringList>

#include "core/comun/rechazo.h"

namespace db { class Dataset; }

// The filters' "any".
inline constexpr char TextoTodas[] = "Todas";

// How an incident came in, as ACCION stores it; the browser's filter offers all but the last.
const QStringList &EntradasGestion();
const QStringList &EntradasFiltroGestion();

// Grabar's checks of an incident, in their order, each naming its field.
struct TDatosGestion
{
    QString accion;
    int tipo = 0;          // 0 or less: none chosen
    QString origen;
    QString gestion;
};
std::optional<TRechazo> CompruebaGestion(const TDatosGestion &datos);

// The task dialog's checks: the date (empty at 100 days or less), then the work ordered.
std::optional<TRechazo> CompruebaTarea(const QDateTime &fecha, const QString &encargada);

// The origin and telephone a tenant gives an incident: the first 50 characters of the name, the first
// 15 of the trimmed telephone, or of the fax when there is no telephone.
std::pair<QString, QString> OrigenInquilino(const QString &apeynom, const QString &tel, const QString &fax);

// The browser's and the listing's filters as typed; every value reaches the query as a parameter.
enum class TEstadoGestion { Todas, Pendientes, Realizadas };
struct TFiltroGestiones
{
    QString desdeFinca = {};
    QString hastaFinca = {};
    QString entrada = {};         // empty or "Todas": any
    QString tipo = {};            // a type's description; empty or "Todas": any
    TEstadoGestion estado = TEstadoGestion::Todas;
    int ano = 0;                  // incidents recorded on or after 1 January of it
    QString expediente = {};      // empty: any
};

// Opens `lista` on the incidents of the filters, with NOMBRE_FINCA and TIPO_GESTION, newest first.
// An incident whose type is gone is not listed.
void AbreConsultaGestiones(db::Dataset &lista, const TFiltroGestiones &filtro);
// The counts of the browser's two charts: per type description, and per way of entry (the latter
// also over incidents whose type is gone).
std::vector<std::pair<QString, int>> CuentaGestionesPorTipo(const TFiltroGestiones &filtro);
std::vector<std::pair<QString, int>> CuentaGestionesPorEntrada(const TFiltroGestiones &filtro);
// The listing's rows: the filters without the file number, ordered by CODIGO descending.
void AbreListadoGestiones(db::Dataset &lista, const TFiltroGestiones &filtro);
// The listing template of a state: alq_gestionesN, alq_gestionesS or alq_gestiones.
QString PlantillaListadoGestiones(TEstadoGestion estado);

// The browser's year, kept in RutaPrograma's gestiones2.ini from one run to the next: the stored one,
// or the year before `hoy` when none is stored or it is 1970 or less.
int AnoGestionesGuardado(const QDate &hoy);
void GuardaAnoGestiones(int ano);

// Deletes incident `codigo` of building `codfinca`; the database refuses one with tasks or
// follow-ups (db::Error).
void BorraGestion(int codfinca, int codigo);

inline constexpr char TextoGuardarAntes[] = "Debe guardar previamente los datos";
inline constexpr char TextoSinGestion[] = "Debe seleccionar una gestión";
inline constexpr char TextoListadoVacio[] = "No existen registros para esta consulta.";
