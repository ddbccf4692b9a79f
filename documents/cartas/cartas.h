#pragma once
// Letters for many people at once: a designed letter for the marked tenants of a building and the
// circular "REC_PEND" for every payer with unpaid receipts in a range of buildings.

#include <QString>

#include "db/dataset.h"

// The boxes of "Condiciones de filtrado" besides "A todos los Inquilinos".
struct TFiltroCartas
{
    bool domiciliados = false;
    bool deudas = false;
    bool sinMail = false;
    bool devueltos = false;
};

// The tenants of :CODFINCA the boxes select.
QString SqlFiltroCartas(const TFiltroCartas &filtro);
// The building's marks cleared, `lista` reopened on the selection and every row of it marked;
// committed (retaining).
void CreaFiltroCartas(db::Dataset &lista, int codFinca, const TFiltroCartas &filtro);
// The user's ticks applied, and the letter merged for the marked tenants of the building.
void ImprimeCarta(db::Dataset &lista, const QString &nombreCorto, int codFinca);
// "REC_PEND" for each payer with unpaid receipts in the buildings named from `desde` to `hasta`
// (empty: from the first, to the last).
void ImprimeCircular(const QString &desde, const QString &hasta);
