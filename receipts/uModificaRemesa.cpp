#include "receipts/uModificaRemesa.h"

bool ModificaTextoRemesa(int, const QString &)
{
    return false;
}

bool ModificaFechasRemesa(int, bool, const QDate &, const QDate &)
{
    return false;
}
