#pragma once
// Half-away-from-zero rounding, the one every layer uses: amounts, display formats and reports.
//
// A decimal half such as 2.675 or 1.005 is held in binary a hair below it (2.67499999...), so a plain
// round() of the scaled value goes down. A fraction short of a half by no more than kHalfGuard of the
// scaled value (of 1 below 1) therefore counts as the half: 2^-46 is 64 units in the last place of a
// double, above the error that a decimal amount and a few operations on it carry, and far below what
// a true fraction falls short (12.50499994875 is 5e-6 short at cents, and goes down). The database's
// REDONDEA_UNIDADES holds the same rule.

namespace sys {

inline constexpr long double kHalfGuard = 0x1p-46L;

// x to a whole number, halves away from zero, guarded. Infinities and NaN come back unchanged.
long double RoundWhole(long double x);

// value * 10^decimals rounded to a whole number: the count of units of 10^-decimals (268 for 2.675 at
// two places). decimals may be negative (tens, hundreds).
long double RoundedUnits(double value, int decimals);

// 10^exponent; exact where long double holds it exactly (up to 10^27), from a table as every
// rounding takes one or two of them.
long double Power10(int exponent);

// value rounded at `decimals` places: the nearest double to the rounded decimal (1.01 for 1.005).
double Round(double value, int decimals);

} // namespace sys
