#pragma once
// The catalog of banks (COMUN_BANCOS) and their branches (COMUN_SUCURSALES): how codes are
// completed, what the add/change dialogs refuse and with which text, and the statements of the
// two lists.

#include <functional>
#include <optional>

#include <QString>

namespace db { class Dataset; }

inline constexpr char SqlBancos[] = "select * from COMUN_BANCOS";
// Detail of the bank list: its CODBANCO parameter follows the current bank.
inline constexpr char SqlSucursales[] = "SELECT * FROM COMUN_SUCURSALES WHERE CODBANCO = :CODBANCO";

// A bank code filled on the left with zeros to 4 digits ("49" -> "0049"); "300" and "102" stay as
// typed; an empty code stays empty, so that it is refused rather than stored as "0000".
QString CompletaCodigoBanco(const QString &codigo);
// A branch code filled on the left with zeros to 4 digits; an empty code stays empty.
QString CompletaCodigoSucursal(const QString &codigo);
// The 3-character suffix of bank files ("1" -> "001").
QString CompletaSufijo(const QString &sufijo);

struct TDatosBanco
{
    bool alta = false;           // adding a bank, not changing one
    QString codigo;
    QString nombre;
    QString swift;
};

struct TDatosSucursal
{
    bool alta = false;
    QString banco;
    QString codigo;
    QString descripcion;
};

struct TRechazo
{
    enum Campo { Codigo, Nombre, Swift } campo;
    QString texto;
};

using TExisteBanco = std::function<bool(const QString &codigo)>;
using TExisteSucursal = std::function<bool(const QString &banco, const QString &codigo)>;

// The first check a bank fails, in the dialog's order: code, name, BIC given, BIC length, BIC
// form, and, when adding, a code already in use.
std::optional<TRechazo> CompruebaBanco(const TDatosBanco &datos, const TExisteBanco &existe);
// The first check a branch fails: code, description, and, when adding, a code already in use by
// a branch of the same bank (Nombre stands for the description).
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
