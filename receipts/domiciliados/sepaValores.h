#pragma once
// What the SEPA document says of the presenter, each block's creditor and each debit, worked out
// from the company row and the file's selection: values in, values out, no database.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "receipts/domiciliados/sepa.h"
#include "receipts/domiciliados/seleccionDomiciliacion.h"

// The company row as the file reads it.
struct TEmpresaSepa
{
    QString nombre, cif, sufijo, iban, banco, sucursal, dc, cuenta;
    QString presentadorNif, presentadorNombre, presentadorSufijo;
};

// The creditor of a block: the company when the block collects in its account (its CIF and its
// suffix, whichever window the file comes from), else the block's owner. An account kept without
// its IBAN start (a CCC alone) is written with the Spanish start its 20 digits give.
struct TAcreedorSepa
{
    QString nombre, banco, cuenta, iban, identificador;
};
TAcreedorSepa AcreedorSepa(const TBloqueFichero &bloque, const TEmpresaSepa &empresa);

// The initiating party is always the presenter. `numero`, the message's number among every
// workstation's, takes the place of the zeros of the message identifier, so that two files made in
// the same second still differ.
TCabeceraSepa CabeceraSepa(const TEmpresaSepa &empresa, const TTotalesFichero &totales, const QDateTime &momento,
                           int numero = 0);
TBloqueSepa BloqueSepa(const TAcreedorSepa &acreedor, const TTotalesFichero &totales, const QDate &fechaCargo,
                       const QString &bicAcreedor);
TAdeudoSepa AdeudoSepa(const TAdeudo &adeudo, TTipoFichero tipo, const QString &concepto);

// The remittance text: concept, unit and (but for a grouped remittance) the amounts, at most 140
// characters.
QString ConceptoAdeudo(const TAdeudo &adeudo, TTipoFichero tipo, const QString &concepto);
// An amount in the remittance text: cut to whole cents, shortest form, decimal comma ("500,5").
QString ImporteConcepto(double importe);

// An IBAN as the schema and the check digits want it: two letters, two digits and up to 30 letters
// or digits, whose ISO 7064 MOD 97-10 check holds.
bool IbanValido(const QString &iban);
// An IBAN of the schema's form, without looking at its check digits.
bool FormaIbanValida(const QString &iban);

// What would keep a block or a debit out of a valid file, one line each naming the creditor or
// the receipt and what it lacks; nothing when it is complete.
QStringList FaltasAcreedorSepa(const TAcreedorSepa &acreedor);
QStringList FaltasAdeudoSepa(const TAdeudo &adeudo);
