#pragma once
// The administering company (the one row of EMPRESA): the fields its window saves, the checks of
// Grabar, the copy of its name and tax id into the electronic-invoicing settings, and the logo import.

#include <optional>
#include <vector>

#include <QString>

#include "core/comun/rechazo.h"
#include "core/ventanas/campos.h"

// What the company window shows and writes. EMPRESA's other columns belong to other windows (the
// company account, the bank files' presenter, the mail server) and are never written here.
const std::vector<CampoFicha> &CamposEmpresa();
// The key of a new company row (generator GEN_REMESAS).
int NuevoCodigoEmpresa();

struct TDatosEmpresa
{
    QString cif;
    QString nombre;
    QString direccion;
    QString municipio;
    QString provincia;
    QString codpostal;
};

// The tax id of a company that has none yet: the seed row carries it, and it is never saved.
inline constexpr char CifProvisional[] = "00000000T";

// Grabar's checks in their order, stopping at the first; the refusal names the column to focus.
std::optional<TRechazo> CompruebaEmpresa(const TDatosEmpresa &datos);

// Copies the name and tax id, trimmed, into VERIFACTU (its one row); committed with the next commit.
void CopiaEmpresaAVerifactu(const QString &nombre, const QString &cif);

// The logo is printed this wide; the height keeps the picture's proportion.
inline constexpr int AnchoLogo = 220;
// Makes the file to store as the company logo from any picture the platform reads: scaled to
// AnchoLogo pixels wide and h * AnchoLogo / w high (truncated), on white where the picture is
// transparent, as JPEG in RutaPrograma/logo.jpg, which the next import overwrites. Returns that path,
// or empty with the reason in `fallo` when the picture cannot be read or the file written.
QString ImportaLogo(const QString &fichero, QString *fallo = nullptr);
