#include "receipts/seleccionDomiciliacion.h"

#include "core/comun/importes.h"

qint64 TAdeudo::PendienteDiezmilesimas() const
{
    return RedondeaDiezmilesimas(4, euroimporte) - RedondeaDiezmilesimas(4, aeuroimporte);
}

QDate FechaCargoFichero(const TOrigenFichero &)
{
    return {};
}

TTotalesFichero TotalesFichero(const TOrigenFichero &)
{
    return {};
}

bool ValidaSwift(const TOrigenFichero &)
{
    return false;
}

void RecorreFichero(const TOrigenFichero &, const std::function<void(const TBloqueFichero &)> &,
                    const std::function<void(const TAdeudo &)> &)
{
}
