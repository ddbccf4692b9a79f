#pragma once
// The expense listings that the print menus of the expenses windows open, registered at start-up by
// the listings they belong to; until then their entries stay off. The flag is true for the settled
// entries, false for the live ones.

#include "core/base/servicios.h"

inline constexpr TServicio<void(bool historico)> ServicioListadoGastos{"ListadoGastos"};
inline constexpr TServicio<void(bool historico)> ServicioListadoGastosInmuebles{"ListadoGastosInmuebles"};
inline constexpr TServicio<void()> ServicioListadoFacturasProveedor{"ListadoFacturasProveedor"};
inline constexpr TServicio<void()> ServicioListadoModelo347{"ListadoModelo347"};
