#include "core/comun/puntoSalvado.h"

#include "core/base/moduloDatos.h"
#include "db/database.h"
#include "db/transaction.h"

PuntoSalvado::PuntoSalvado(const char *nombre) : db::Savepoint(dm->datos, dm->transacion, QString::fromLatin1(nombre)) {}

void PuntoSalvado::ConfirmaYGraba()
{
    Keep();
    dm->transacion.CommitRetaining();
    Announce();
}
