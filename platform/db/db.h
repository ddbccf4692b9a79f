#pragma once
// The database layer: connections, the transaction, datasets, procedures and the grid model.

#include "db/database.h"
#include "db/dataset.h"
#include "db/datasetmodel.h"
#include "db/error.h"
#include "db/field.h"
#include "db/savepoint.h"
#include "db/statements.h"
#include "db/transaction.h"
