#include "receipts/ficheroCsb58.h"

bool GeneraCsb58(const TOrigenFichero &)
{
    return false;
}
