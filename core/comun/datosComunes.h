#pragma once
// Readers of the database shared by the whole program: the unit's mandate date, the company's tax
// identifier, two printing settings, a bank's BIC and a building's name.

#include <QDateTime>
#include <QString>
#include <QVariant>

// The unit's direct-debit mandate date minus one day; today when the unit has no mandate date.
QDateTime DameFechaMandato(int codinmueble);
// EMPRESA.CIF, trimmed.
QString DameCifEmpresa();
// CONFIGURACION.RECIBOS_POR_CODIGO, trimmed ("S" or "N").
QString DameRecibosPorCodigo();
// Whether receipts print the whole account number (CONFIGURACION.IMPRIMIR_20DIGITOS is "S").
bool Imprimir20Digitos();
// COMUN_BANCOS.SWIFT of a bank code; empty when no bank has that code.
QString DameSwift(const QString &banco);
// ALQ_FINCAS.NOMBRE_FINCA of a building, trimmed; empty when no building has that code.
QString DameNombreFinca(int codfinca);
