#pragma once
// An owner's VeriFactu switch as his row holds it: whether he registers his receipts with the tax
// agency and from which date. Receipts and invoicing both read it.

#include <QDate>

namespace db { class Field; }

// The earliest date of the date system (day 0): with it every receipt counts as issued after.
inline const QDate FechaVerifactuMinima{1899, 12, 30};

// A VeriFactu start date as a row holds it: the earliest date when empty.
QDate FechaVerifactu(const db::Field &campo);

struct TVerifactuPropietario
{
    bool activo = false;
    QDate inicio = FechaVerifactuMinima;
};

// Active when VERIFACTU_ENTORNO is neither empty nor "no activado" (any case); the start date is
// VERIFACTU_FECHAINICIO, the earliest date when he has none. No such owner: inactive.
TVerifactuPropietario LeeVerifactuPropietario(int codigoPropietario);
