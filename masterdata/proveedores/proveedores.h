#pragma once
// Suppliers (PROVEEDORES) and the services each offers (PROVEEDORES_SERVASOC): the fields of their
// window, Grabar's checks in their order, the keys of new rows and the statements of the services
// list. No widgets (the window is masterdata/proveedores/uProveedor.h).

#include <optional>
#include <vector>

#include <QString>

#include "core/comun/rechazo.h"
#include "core/ventanas/campos.h"

// Every column of PROVEEDORES, on the window's pages: "Datos Generales" and "Observaciones" (which
// the window shows inside the first, beside the services).
const std::vector<CampoFicha> &CamposProveedor();
const std::vector<PaginaFicha> &PaginasProveedor();
inline constexpr char SqlProveedores[] = "SELECT * FROM PROVEEDORES";
// The services of the supplier current in the window (its CODIGO), by their description.
inline constexpr char SqlServiciosDeProveedor[] =
    "SELECT a.CODIGO, a.CODPROVEEDOR, a.CODSERVICIO, s.DESCRIPCION FROM PROVEEDORES_SERVASOC a "
    "JOIN PROVEEDORES_SERVICIOS s ON s.CODIGO = a.CODSERVICIO WHERE a.CODPROVEEDOR = :CODIGO "
    "ORDER BY s.DESCRIPCION, a.CODIGO";

inline constexpr char TextoFaltaNombreComercial[] = "Debe indicar el nombre comercial del proveedor";
inline constexpr char TextoFaltaNombreFiscal[] = "Debe indicar el nombre fiscal del proveedor";
inline constexpr char TextoFaltaCif[] = "Debe indicar el Cif del proveedor";
inline constexpr char TextoGrabarProveedor[] = "Debe grabar primero el proveedor";
// Told when the database refuses a delete because contracts (or other records) name the supplier.
inline constexpr char TextoProveedorEnUso[] =
    "No se puede eliminar el proveedor porque tiene contratos u otros registros que lo nombran.";

// What Grabar checks, as the boxes hold it.
struct TDatosProveedor
{
    QString nombreComercial, nombreFiscal, cif;
};
// The first failing check, in the window's order: trade name, fiscal name, tax id.
std::optional<TRechazo> CompruebaProveedor(const TDatosProveedor &datos);

// Keys of new rows (procedures CODCODPROVEEDOR and SP_GEN_PROVEEDORES_SERVASOC_ID).
int NuevoCodigoProveedor();
int NuevoCodigoServicioAsociado();

// Why the supplier `codigo` cannot be deleted (expenses name it, live or already settled), or nothing.
// The settled copies have no reference the database could check.
std::optional<QString> ImpideBorrarProveedor(int codigo);
