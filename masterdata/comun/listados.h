#pragma once
// The register listings that the Imprimir buttons of the buildings, owners and tenants windows open,
// and the billing-concepts listing of the units window's building: listings of the documents
// subsystem, which registers them at start-up. Until then those buttons stay off.

#include "core/base/servicios.h"

inline constexpr TServicio<void()> ServicioListadoFincas{"ListadoFincas"};
inline constexpr TServicio<void()> ServicioListadoPropietarios{"ListadoPropietarios"};
inline constexpr TServicio<void()> ServicioListadoInquilinos{"ListadoInquilinos"};
inline constexpr TServicio<void(int codfinca)> ServicioImprimeConceptosFinca{"ImprimeConceptosFinca"};
