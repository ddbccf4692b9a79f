#pragma once
// Private: many rows written by one statement. The row's own statement is repeated in an EXECUTE
// BLOCK, once per row, each placeholder a block parameter of the type the engine gave it; after
// each UPDATE or DELETE the block tells the first row that touched nothing. One round trip writes
// dozens of rows, so that applying cached updates costs about what the same work in the engine does.

#include <QString>

namespace db::detail {

class Statement;

// The block for `rows` rows of `sql` (its :names in order, as `single` was prepared from it), or
// empty when one of its placeholders cannot be declared as a block parameter. With `countRows` the
// block returns in REFUSED the index of the first row whose statement touched no row, else -1.
QString BlockOf(const QString &sql, const Statement &single, int rows, bool countRows);

// How many rows go in one block: the engine's input message has a size limit.
int RowsPerBlock(const Statement &single);

} // namespace db::detail
