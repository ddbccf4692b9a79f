#pragma once
// Amounts: double precision in the database and the windows, compared and stored in whole cents.

#include <QtGlobal>

// Commercial rounding of `valor` at `decimales` places (0 to 255), halves away from zero, as a
// currency value: ten-thousandths of a unit. Saturates at the limits of qint64.
qint64 RedondeaDiezmilesimas(int decimales, double valor);
// The same as an amount: the nearest double to the rounded value.
double Redondea(int decimales, double valor);

// Whole cents of an amount, halves away from zero as CAST(x*100 AS INTEGER) rounds in dialect 1,
// and guarded against the binary form of the amount (2.675 is held as 2.67499999...; it gives 268).
// Every comparison and store of amounts goes through here. The engine's CAST does not guard
// (2.135*100 gives it 213), so amounts are stored as ImporteDeCentimos(Centimos(x)): on those both agree.
qint64 Centimos(double importe);
double ImporteDeCentimos(qint64 centimos);

// Sets the process-wide number formats of editors and grids (amounts in the region's currency, comma
// decimals, dotted thousands; with the date format when `conFecha`), as the base windows do on creation.
void PonFormatosNumericos(bool conFecha);
