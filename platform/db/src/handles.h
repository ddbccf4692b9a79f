#pragma once
// Private: the raw handles behind Database and Transaction.

#include <ibase.h>

#include <memory>

#include "db/database.h"
#include "db/transaction.h"

namespace db {

struct Database::Impl
{
    isc_db_handle handle = 0;
    // Gone with the Database: what outlives it (a statement of a window deleted later) can tell.
    std::shared_ptr<char> alive = std::make_shared<char>();
};

struct Transaction::Impl
{
    isc_tr_handle handle = 0;
};

} // namespace db
