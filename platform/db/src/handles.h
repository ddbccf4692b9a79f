#pragma once
// Private: the raw handles behind Database and Transaction.

#include <ibase.h>

#include "db/database.h"
#include "db/transaction.h"

namespace db {

struct Database::Impl
{
    isc_db_handle handle = 0;
};

struct Transaction::Impl
{
    isc_tr_handle handle = 0;
};

} // namespace db
