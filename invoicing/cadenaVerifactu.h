#pragma once
// What the record builders of receipts and fee invoices read alike: the previous record of a chain
// and the kind of the next record.

#include <optional>

#include <QString>

#include "invoicing/huella.h"

namespace db { class Dataset; }

// A column's text without the blanks dialect 1 pads it with.
QString TextoCampo(db::Dataset &q, const char *campo);

// The last record of the owner's chain (DAME_HUELLA_ANTERIOR), or of the company's fee-invoice
// chain (DAME_HUELLA_ANTERIORHONORARIOS) without an owner.
TRegistroAnterior LeeRegistroAnterior(std::optional<int> codpropietario);

// "anulacion" for an annulment; "subsanacion" for an invoice reported already (any record of it)
// or answered "duplicado"; "alta" otherwise.
QString MovimientoRegistro(bool anulacion, int registrosPrevios, const QString &estado);
