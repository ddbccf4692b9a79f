#pragma once
// What the SEPA document says of the presenter, each block's creditor and each debit, worked out
// from the company row and the file's selection: values in, values out, no database.

#include <QDateTime>
#include <QString>

#include "receipts/sepa.h"
#include "receipts/seleccionDomiciliacion.h"

// The company row as the file reads it.
struct TEmpresaSepa
{
    QString nombre, cif, sufijo, iban, banco, sucursal, dc, cuenta;
    QString presentadorNif, presentadorNombre, presentadorSufijo;
};

// The creditor of a block: the company when the block collects in its account (its CIF and its
// suffix, whichever window the file comes from), else the block's owner.
struct TAcreedorSepa
{
    QString nombre, banco, cuenta, iban, identificador;
};
TAcreedorSepa AcreedorSepa(const TBloqueFichero &bloque, const TEmpresaSepa &empresa);

// The initiating party is always the presenter.
TCabeceraSepa CabeceraSepa(const TEmpresaSepa &empresa, const TTotalesFichero &totales, const QDateTime &momento);
TBloqueSepa BloqueSepa(const TAcreedorSepa &acreedor, const TTotalesFichero &totales, const QDate &fechaCargo,
                       const QString &bicAcreedor);
TAdeudoSepa AdeudoSepa(const TAdeudo &adeudo, TTipoFichero tipo, const QString &concepto);

// The remittance text: concept, unit and (but for a grouped remittance) the amounts, at most 140
// characters.
QString ConceptoAdeudo(const TAdeudo &adeudo, TTipoFichero tipo, const QString &concepto);
// An amount in the remittance text: cut to whole cents, shortest form, decimal comma ("500,5").
QString ImporteConcepto(double importe);
