#pragma once
// The one guard on deleting receipts, shared by every window that deletes them.

#include <QString>

// Why the receipt may not be deleted (in the words shown to the user), empty when it may.
QString MotivoNoBorrarRecibo(int codrecaudacion);
// Why the batch, with all its receipts, may not be deleted; empty when it may.
QString MotivoNoBorrarRemesa(int codremesas);
