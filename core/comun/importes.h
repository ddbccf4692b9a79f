#pragma once
// Amounts: double precision in the database and the windows, compared and stored in whole cents.

#include <QtGlobal>

// Commercial rounding of `valor` at `decimales` places (0 to 255), halves away from zero, as a
// currency value: ten-thousandths of a unit. Saturates at the limits of qint64.
qint64 RedondeaDiezmilesimas(int decimales, double valor);
// The same as an amount: the nearest double to the rounded value.
double Redondea(int decimales, double valor);

// Whole cents of an amount, halves away from zero and guarded against the binary form of the
// amount (2.675 is held as 2.67499999...; it gives 268), as REDONDEA_UNIDADES rounds in the
// database. Every comparison and store of amounts goes through here: amounts are stored as
// ImporteDeCentimos(Centimos(x)).
qint64 Centimos(double importe);
double ImporteDeCentimos(qint64 centimos);

// Sets the process-wide number formats of editors and grids (amounts in the region's currency, comma
// decimals, dotted thousands; with the date format when `conFecha`), as the base windows do on creation.
void PonFormatosNumericos(bool conFecha);
