#include "receipts/borradoRecibos.h"

QString MotivoNoBorrarRecibo(int)
{
    return {};
}

QString MotivoNoBorrarRemesa(int)
{
    return {};
}
