#pragma once
// The issuers of fee invoices and receipts (ALQ_EXPEDIDOR): the fields of their window and its check.

#include <optional>
#include <vector>

#include <QString>

#include "core/comun/rechazo.h"
#include "core/ventanas/campos.h"

// Every column of ALQ_EXPEDIDOR, on the window's three pages.
const std::vector<CampoFicha> &CamposExpedidor();
const std::vector<PaginaFicha> &PaginasExpedidor();
inline constexpr char SqlExpedidores[] = "SELECT * FROM ALQ_EXPEDIDOR ORDER BY CODIGO";
// The tax offices as REP_ADMHACIENDA stores them: trimmed code, "-", trimmed name.
inline constexpr char SqlOficinasHacienda[] =
    "SELECT TRIM(CODIGO) || '-' || TRIM(COALESCE(ADMINISTRA, '')) AS OFICINA, "
    "TRIM(CODIGO) || '-' || TRIM(COALESCE(ADMINISTRA, '')) AS TEXTO FROM ADMINISTRACION ORDER BY CODIGO";

// The key of a new issuer (procedure ALQ_CODEXPEDIDOR).
int NuevoCodigoExpedidor();
// Grabar's check: the issuer's name.
std::optional<TRechazo> CompruebaExpedidor(const QString &nombre);
