#pragma once
// The window layer: data-aware editors, grids, toolbars and formats.

#include "ui/barmanager.h"
#include "ui/datasource.h"
#include "ui/dbcontrols.h"
#include "ui/dbgrid.h"
#include "ui/errors.h"
#include "ui/fieldlink.h"
#include "ui/form.h"
#include "ui/formats.h"
