#pragma once
// The grid catalogs of the registers, each stated once by its descriptor: caption, list, key
// procedure, columns, defaults of a new row, the check before saving and the guard before deleting.
// One window (masterdata/catalogos/uCatalogo.h) serves them all; this file holds no widgets.

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>
#include <QVariant>

#include "core/comun/rechazo.h"
#include "core/ventanas/campos.h"

// The values of a catalog row as its check and its guard read them, by column.
using TFilaCatalogo = std::map<QString, QVariant>;

// A refusal and the kind of message that tells it (MostrarMensaje's kinds).
struct TAviso
{
    QString texto;
    int tipo = 1;
};

using TCompruebaFila = std::function<std::optional<TRechazo>(const TFilaCatalogo &fila)>;
using TGuardaBorrado = std::function<std::optional<TAviso>(const TFilaCatalogo &fila)>;

struct TCatalogoRejilla
{
    QString accion = {};                  // the entry routine, as the ribbon names it
    QString nombre = {};                  // the window's component name
    QString titulo = {};
    QString tabla = {};
    QString consulta = {};                // the list, in its order
    QString procedimientoClave = {};      // gives CODIGO to a new row; empty: the user types the key
    std::vector<CampoFicha> campos = {};  // the grid's columns (the fields shown) and what is written
    QString columnaNuevo = {};            // where the cursor goes on Nuevo
    TFilaCatalogo valoresNuevos = {};     // fixed values of a new row
    TCompruebaFila compruebaGrabar = {};
    int tipoRechazo = 1;                  // the kind of message of the check's refusals
    TGuardaBorrado guardaBorrado = {};
    QStringList botonesOcultos = {};      // toolbar items the catalog does not show
    bool reabreAlGrabar = false;          // a saved row takes its place in the list's order
    bool iconosVentana = false;           // the title bar's close box (the others close by Cerrar or Esc)
};

// The nine catalogs, in the order of the ribbon's auxiliary tables.
const std::vector<TCatalogoRejilla> &CatalogosRejilla();
// The catalog of an entry routine, or nullptr.
const TCatalogoRejilla *CatalogoRejilla(const QString &accion);

inline constexpr char TextoFaltaDescripcion[] = "Debe indicar la descripción";
inline constexpr char TextoConceptoRenta[] = "El concepto 1 siempre debe ser la RENTA";
inline constexpr char TextoConceptoRentaNoSeBorra[] = "El concepto 1 no se puede eliminar";
inline constexpr char TextoMetodoPagoNoSeBorra[] = "Este metodo de pago no se puede eliminar";
inline constexpr char TextoMetodoPagoConInmuebles[] =
    "Este metodo de pago no se puede eliminar porque tiene inmuebles asociados";
inline constexpr char TextoFaltaCodigoAdministracion[] = "Debe indicar el código de administración";
inline constexpr char TextoFaltaNombreAdministracion[] = "Debe indicar el nombre de la  administración";
inline constexpr char TextoFaltaDelegacion[] = "Debe seleccionar la delegación de hacienda";

// A description given (trimmed).
std::optional<TRechazo> CompruebaDescripcion(const TFilaCatalogo &fila);
// The description given; concept 1, the rent, named RENTA or RENDA (trimmed, in any case).
std::optional<TRechazo> CompruebaConceptoRecibo(const TFilaCatalogo &fila);
// The office's code, then its name.
std::optional<TRechazo> CompruebaAdministracion(const TFilaCatalogo &fila);
// Concept 1 is never deleted.
std::optional<TAviso> GuardaBorradoConcepto(const TFilaCatalogo &fila);
// Method 1 is never deleted, nor one that a unit uses (`enUso`).
std::optional<TAviso> GuardaBorradoPreferencia(const TFilaCatalogo &fila, const std::function<bool(int codigo)> &enUso);

// Whether any unit has that payment method.
bool PreferenciaEnUso(int codigo);
