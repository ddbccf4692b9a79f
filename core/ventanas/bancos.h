#pragma once
// The catalog of banks (COMUN_BANCOS) and their branches (COMUN_SUCURSALES): how codes are
// completed, what the add/change dialogs refuse and with which text, and the statements of the
// two lists.

#include <functional>
#include <optional>
#include <vector>

#include <QString>

#include "core/comun/rechazo.h"
#include "core/ventanas/campos.h"

namespace db { class Dataset; }

// The fields of the bank and branch dialogs, which are also what the two lists write.
const std::vector<CampoFicha> &CamposBanco();
const std::vector<CampoFicha> &CamposSucursal();

inline constexpr char SqlBancos[] = "select * from COMUN_BANCOS";
// Detail of the bank list: its CODBANCO parameter follows the current bank.
inline constexpr char SqlSucursales[] = "SELECT * FROM COMUN_SUCURSALES WHERE CODBANCO = :CODBANCO";

// A bank code filled on the left with zeros to 4 digits ("49" -> "0049"); "300" and "102" stay as
// typed; an empty code stays empty, so that it is refused rather than stored as "0000". A code of
// more than 4 characters is never cut: the dialog's check refuses it.
QString CompletaCodigoBanco(const QString &codigo);
// A branch code filled on the left with zeros to 4 digits; an empty or longer code stays as it is.
QString CompletaCodigoSucursal(const QString &codigo);
// The 3-digit suffix of bank files ("1" -> "001", empty -> "000"); a longer one stays, to be refused.
QString CompletaSufijo(const QString &sufijo);

struct TDatosBanco
{
    bool alta = false;           // adding a bank, not changing one
    QString codigo;
    QString nombre;
    QString swift;
    QString sufijo;
};

struct TDatosSucursal
{
    bool alta = false;
    QString banco;
    QString codigo;
    QString descripcion;
};

using TExisteBanco = std::function<bool(const QString &codigo)>;
using TExisteSucursal = std::function<bool(const QString &banco, const QString &codigo)>;

// The first check a bank fails, in the dialog's order: code given, of digits and at most 4 of them,
// name, BIC given, BIC length, BIC form, suffix of digits and at most 3, and, when adding, a code
// already in use. The refusal names the column to focus.
std::optional<TRechazo> CompruebaBanco(const TDatosBanco &datos, const TExisteBanco &existe);
// The first check a branch fails: code given, of digits and at most 4, description, and, when adding,
// a code already in use by a branch of the same bank.
std::optional<TRechazo> CompruebaSucursal(const TDatosSucursal &datos, const TExisteSucursal &existe);

// Whether the database holds a bank, or a branch of a bank, with that code.
bool ExisteBanco(const QString &codigo);
bool ExisteSucursal(const QString &banco, const QString &codigo);

// Prepares the two lists of the browser: statements, update statements, cached updates and the
// branch list as detail of the bank list. Neither is opened.
void PreparaListasBancos(db::Dataset &bancos, db::Dataset &sucursales);
// Moves a list to the first row whose column starts with `texto` (case-sensitive); nothing moves
// when no row does.
void PosicionaPorPrefijo(db::Dataset &lista, const QString &campo, const QString &texto);

// What a picker hands back: the codes of the current bank and branch rows, and the bank's suffix
// completed to 3 characters. Empty branch when the bank has none; all empty when there is no bank.
struct TBancoSucursal
{
    QString banco;
    QString sucursal;
    QString sufijo;
};
TBancoSucursal BancoSucursalActual(db::Dataset &bancos, db::Dataset &sucursales);
