#pragma once
// The entry routine of a catalog: creates its window (the catalog window, or the one of its own a
// catalog has), opens its list, shows it modally and frees it. Apart from the windows, so that the
// catalog window never knows the windows made on it.

#include "masterdata/catalogos/catalogos.h"

void AbreCatalogo(const TCatalogoRejilla &catalogo);
