#pragma once
// The tenants of a building chosen for a mass text message: the four filters and the marks they
// write in the tenants' MARCA column. No widgets.

#include <QString>

namespace db { class Dataset; }

enum class TFiltroSms { Todos, Domiciliados, Deudas, Devueltos };

// The tenants of building :CODFINCA that the filter takes, in name order. A debt is a receipt whose
// amount is above what was paid, in whole cents.
QString SqlFiltroSms(TFiltroSms filtro);

// Unmarks every tenant of the building, opens `lista` on those the filter takes, marks them "S"
// and writes and commits it; `lista` is left on the building's marked tenants. Other buildings'
// marks are not touched.
void MarcaInquilinosSms(db::Dataset &lista, int codfinca, TFiltroSms filtro);
// Opens `lista` (cached updates writing MARCA alone) on the building's tenants of the filter, with
// the marks they have.
void AbreInquilinosSms(db::Dataset &lista, int codfinca, TFiltroSms filtro);

// The same two for any selection `sql` of the building's tenants (naming :CODFINCA): the mass
// letters share them.
void MarcaInquilinosFinca(db::Dataset &lista, int codfinca, const QString &sql);
void AbreInquilinosFinca(db::Dataset &lista, int codfinca, const QString &sql);
