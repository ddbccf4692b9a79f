#pragma once
// Half-away-from-zero rounding, the one every layer uses: amounts, display formats and reports.
//
// A decimal half such as 2.675 or 1.005 is held in binary a hair below it (2.67499999...), so a plain
// round() of the scaled value goes down. A fraction within kHalfGuard of a half therefore counts as
// the half. The guard is a fraction of the unit at the rounding place, not of the value: it is far
// above the error that a decimal amount and one multiplication by a power of ten carry (below 1e-6 of
// a unit for amounts under a hundred million at cents), and far below any fraction written with up
// to four decimals more than kept.

namespace sys {

inline constexpr long double kHalfGuard = 0.00005L;

// x to a whole number, halves away from zero, guarded. Infinities and NaN come back unchanged.
long double RoundWhole(long double x);

// value * 10^decimals rounded to a whole number: the count of units of 10^-decimals (268 for 2.675 at
// two places). decimals may be negative (tens, hundreds).
long double RoundedUnits(double value, int decimals);

// value rounded at `decimals` places: the nearest double to the rounded decimal (1.01 for 1.005).
double Round(double value, int decimals);

} // namespace sys
