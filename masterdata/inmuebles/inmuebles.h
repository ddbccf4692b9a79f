#pragma once
// The units of a building (ALQ_INMUEBLES) with their rental contracts: the fields of their window,
// Grabar's checks in their order, the numbering of a new unit, the next rent review, the quota from
// the billing concepts (CALCULACUOTA) and the rules of the concepts grid.

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QVariant>

#include "core/comun/rechazo.h"
#include "core/ventanas/campos.h"
#include "masterdata/inmuebles/conceptos.h"

namespace db { class Dataset; }

// The concepts dialog, set by the registers' start-up: adds a concept to the unit / changes the
// unit's concept of that receipt concept (its type text as the grid shows it). While unset the
// window's buttons for them are off.
inline std::function<void(int codigoInmueble)> AltaConcepto;
inline std::function<void(int codigoInmueble, int codigoConcepto, const QString &tipo)> ModificaConcepto;

// Every column of ALQ_INMUEBLES the window writes, on its pages (the window nests them: see
// uInmuebles.cpp).
const std::vector<CampoFicha> &CamposInmueble();
const std::vector<PaginaFicha> &PaginasInmueble();
inline constexpr char SqlInmuebles[] =
    "SELECT i.*, a.APEYNOM FROM ALQ_INMUEBLES i LEFT JOIN ALQ_INQUILINOS a ON a.CODIGO = i.CODINQUILINO1 "
    "WHERE i.CODFINCA = :CODFINCA ORDER BY i.CODIGO";
inline constexpr char SqlFincaInmuebles[] =
    "SELECT f.CODIGO, f.NOMBRE_FINCA, p.APEYNOM FROM ALQ_FINCAS f "
    "LEFT JOIN ALQ_PROPIETARIOS p ON p.CODIGO = f.CODPROPIETARIO WHERE f.CODIGO = :CODFINCA";
inline constexpr char SqlInquilinosFinca[] =
    "SELECT CODIGO, APEYNOM FROM ALQ_INQUILINOS WHERE CODFINCA = :CODFINCA ORDER BY APEYNOM";
inline constexpr char SqlConceptosInmueble[] =
    "SELECT c.CODIGO, c.CODINMUEBLE, c.DESCRIPCION, c.EUROIMPORTE, c.CODCONCEPTO, c.IVA, c.RETENCION, "
    "c.LIQUIDABLE, c.IPC, v.PORCENTAJE AS PORCENTAJE_IVA, r.PORCENTAJE AS PORCENTAJE_IRPF "
    "FROM ALQ_CONCEPTOS c LEFT JOIN COMUN_IVA v ON v.CODIGO = c.CODTIPOIVA "
    "LEFT JOIN COMUN_IRPF r ON r.CODIGO = c.CODTIPOIRPF WHERE c.CODINMUEBLE = :CODIGO ORDER BY c.CODIGO";
inline constexpr char SqlConceptoRecibos[] =
    "SELECT CODIGO, DESCRIPCION, IPC FROM CONCEPTOS_RECIBOS ORDER BY DESCRIPCION";
inline constexpr char SqlMatriculas[] =
    "SELECT COUNT(VEHICULO_MATRICULA) FROM ALQ_INMUEBLES WHERE CODFINCA = :CODFINCA";

// The columns of the unit's concepts grid and those it writes besides (its statements are built from
// them); the concepts dialog has its own (CamposConcepto).
const std::vector<CampoFicha> &CeldasConcepto();

inline constexpr char TextoRentaDesdeConceptos[] =
    "Para modificar el importe lo debe realizar desde la pestaña \nConceptos a Cobrar";
inline constexpr char TextoEliminarConcepto[] = "¿Está seguro de eliminar el concepto seleccionado? ";

// The key of a new unit (procedure ALQ_CODINMUEBLE).
int NuevoCodigoInmueble();
// The number proposed for a new unit of the building: one above its highest, 1 for the first.
int SiguienteCodigoInmueble(int codFinca);
// The values a new unit of the building starts with (its key and number apart): the building's
// address, the tax and series defaults, the flags off.
std::vector<std::pair<QString, QVariant>> ValoresNuevoInmueble(int codFinca);

// What Grabar checks, as shown: the tenant and payer are the names their lists show.
struct TDatosInmueble
{
    QString dirsigla, dir, dirnum, pob, provincia;
    QString inquilino, pagador;
    QDateTime inicio, vencimiento;
};
// The first refusal in the window's order; a unit with no tenant needs only its address.
std::optional<TRechazo> CompruebaInmueble(const TDatosInmueble &datos);

// The date of the next rent review: the last review (or, without one, the contract's start) plus
// the months between reviews.
QDateTime ProximaRevision(const QDateTime &ultima, const QDateTime &inicio, int meses);

// CALCULACUOTA for the unit: its receipt amount, stored in ALQ_INMUEBLES.IMPORTE_RECIBO, and its parts.
struct TCuota
{
    double recibo = 0, principal = 0, iva = 0, irpf = 0;
};
TCuota CalculaCuotaInmueble(int codigoInmueble);

// The window's captions for the building: its own and the list page's heading.
QString TituloInmuebles(int codFinca, const QString &nombreFinca, const QString &propietario);
QString TituloListaInmuebles(const QString &nombreFinca);

// A receipt concept of the catalog, found by its code.
struct TConceptoRecibo
{
    int codigo = 0;
    QString descripcion, tipo;
};
std::optional<TConceptoRecibo> ConceptoRecibo(int codigo);
// Whether a row of the unit's concepts other than `fila` already names `codConcepto`: the rows held,
// pending ones included.
bool ConceptoAsociado(db::Dataset &conceptos, int fila, int codConcepto);
// The type a concept chosen in the grid takes: the catalog's when it is one of the two types, else
// the ordinary one.
QString TipoDeConcepto(const TConceptoRecibo &concepto);
// The code of a concept added in the grid: from ALQ_CODCODCONCEPTO, and above the rows held that are
// not written yet.
int NuevoCodigoConcepto(db::Dataset &conceptos, int codigoInmueble);
