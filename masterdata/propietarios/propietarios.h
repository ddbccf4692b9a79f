#pragma once
// Owners and client companies (ALQ_PROPIETARIOS): the fields of their window, Grabar's checks in
// their order, the bank account as it is stored, the values rebuilt at each save, the visible number
// of a new owner and what keeps an owner from being deleted. No widgets (the window is uPropietarios).

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "core/comun/rechazo.h"
#include "core/ventanas/campos.h"

inline const QString PersonaFisica = QStringLiteral("Física");
inline const QString PersonaJuridica = QStringLiteral("Jurídica");
inline const QString VerifactuNoActivado = QStringLiteral("No activado");
inline const QString VerifactuActivado = QStringLiteral("Activado modalidad Verifactu");
// The invoice types offered, F1 first: the stored code follows the position.
const QStringList &TiposFacturaVerifactu();

// Every column of ALQ_PROPIETARIOS, and the window's pages of them: the general data, the data for
// the tax returns and the electronic-invoicing settings, in that order (the certificate box goes
// under the last one).
const std::vector<CampoFicha> &CamposPropietario();
const std::vector<PaginaFicha> &PaginasPropietario();
inline constexpr char SqlPropietarios[] = "SELECT * FROM ALQ_PROPIETARIOS ORDER BY CODIGOPROPIETARIO";
// The tax offices of one delegation (:DELEGACION, its code), as ADM_HACIENDA stores them.
inline constexpr char SqlAdministracionesDelegacion[] =
    "SELECT TRIM(CODIGO) || '-' || TRIM(COALESCE(ADMINISTRA, '')) AS OFICINA, "
    "TRIM(CODIGO) || '-' || TRIM(COALESCE(ADMINISTRA, '')) AS TEXTO FROM ADMINISTRACION "
    "WHERE CODDELEG = :DELEGACION ORDER BY CODIGO";
// The units of the buildings the owner (:CODIGO) holds a share of, with that share as text.
inline constexpr char SqlInmueblesPropietario[] =
    "SELECT F.CODIGO, F.NOMBRE_FINCA, I.DIRNUM, I.DIRPISO, I.DIRLETRA, I.RENTA, F.FORMALIQUIDACION, "
    "REPLACE(CAST(CAST(D.PARTICIPACION AS NUMERIC(9, 2)) AS VARCHAR(20)), '.', ',') || ' %' AS PARTICIPACION, "
    "I.CODIGO AS CODINMUEBLE "
    "FROM ALQ_FINCAS F, ALQ_INMUEBLES_INDIVISOS D, ALQ_INMUEBLES I "
    "WHERE F.CODIGO = D.CODFINCA AND F.CODIGO = I.CODFINCA AND D.CODPROPIETARIO = :CODIGO "
    "ORDER BY F.CODIGO, I.CODIGO";

// The account in the six groups typed, and the Spanish CCC's control digits and number.
struct TCuentaPropietario
{
    QString iban, banco, sucursal, cuenta1, cuenta2, cuenta3;
    QString dc, cuenta;
};

// What Grabar checks, as the boxes hold it.
struct TDatosPropietario
{
    QString persona, apellidos, nombre;
    QString dirsigla, dir, dirnum, pob, provincia;
    QString mail;
    TCuentaPropietario cuenta;
    QString verifactuEntorno, tipoFactura, impuesto;
    bool fechaInicio = false;    // a start date is given
    QString certificado;         // the certificate box's text; empty when none is chosen
};

// The account as stored: with no bank, no IBAN, bank, branch, control digits or number (the account
// groups stay as typed); otherwise, for a Spanish IBAN, each of the six groups made exactly 4
// characters (zeros on the left, a longer one cut), any other trimmed, and DC and CUENTA from the
// three account groups so made, joined.
TCuentaPropietario NormalizaCuenta(const TCuentaPropietario &tecleada);

// Grabar's checks in their order, stopping at the first refusal. `datos.cuenta` is left as stored
// as far as the checks went (emptied first when there is no bank, normalised before the IBAN check),
// for the window to write back whatever the answer. The IBAN check warns of a foreign IBAN itself.
// The company name is refused under the column "EMPRESA" (its own box), the certificate under
// "CERTIFICADO".
std::optional<TRechazo> CompruebaPropietario(TDatosPropietario &datos);

// The values rebuilt at each save: accents taken from the names and the address, no surnames for a
// company, the display name from both.
struct TNombresPropietario
{
    QString apellidos, nombre, dirsigla, dir, dirnum, pob, provincia;
    QString apeynom;
};
TNombresPropietario NombresPropietario(const QString &persona, const TNombresPropietario &tecleados);
// "F1" for the first invoice type, "F2" for anything else.
QString TipoFacturaVerifactu(const QString &descripcion);

// The visible number of a new owner: one more than the highest of the numbers that are all digits
// (numbers brought in with letters count for nothing), "1" when there is none.
QString SiguienteNumeroPropietario(const QStringList &numeros);
// The same, over the owners in the database.
QString NuevoNumeroPropietario();
// The key of a new owner (procedure ALQ_CODPROPIETARIO).
int NuevoCodigoPropietario();

// Why the owner `codigo` cannot be deleted (it is the principal owner of a building, or holds a
// share of one), or nothing.
std::optional<QString> ImpideBorrarPropietario(int codigo);
