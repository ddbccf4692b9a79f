#include "receipts/creaRemesa.h"

#include <stdexcept>

int CreaRemesa(const QString &, const QDate &)
{
    throw std::logic_error("CreaRemesa: sin construir");
}
