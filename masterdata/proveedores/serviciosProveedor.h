#pragma once
// The services suppliers are hired for (PROVEEDORES_SERVICIOS): the list, its search and what a
// save refuses.

#include <optional>

#include <QString>

#include "core/comun/rechazo.h"

inline constexpr char SqlServiciosProveedor[] = "SELECT CODIGO, DESCRIPCION FROM PROVEEDORES_SERVICIOS";
// The search: the typed text, trimmed and upper-cased, as a parameter found anywhere in the name.
inline constexpr char CondicionServicioProveedor[] = "WHERE DESCRIPCION CONTAINING :TEXTO";
inline constexpr char TextoFaltaServicio[] = "Debe indicar el tipo de servicio";

std::optional<TRechazo> CompruebaServicioProveedor(const QString &descripcion);
// The key of a new service, from COD_PROVEEDORES_SERV.
int NuevoCodigoServicio();
