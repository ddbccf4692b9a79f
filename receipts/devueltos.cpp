#include "receipts/devueltos.h"

void CobraReciboDevuelto(int, const QDate &)
{
}
