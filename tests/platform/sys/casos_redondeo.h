#pragma once
// The rounding cases every layer must agree on: amounts (core), display formats (ui) and reports
// (ROUND and FORMAT). Each value is written as its decimal text; most are halves that the nearest
// double holds a hair below (1.005 is 1.00499999999999989...), where a plain round() goes down.

namespace pruebas {

struct CasoRedondeo
{
    double valor;
    int decimales;
    double esperado;
    const char *texto;      // as shown with a decimal comma and no thousands separator
};

inline constexpr CasoRedondeo kCasosRedondeo[] = {
    {1.005, 2, 1.01, "1,01"},            // 1.00499999...
    {2.135, 2, 2.14, "2,14"},            // 2.13499999...
    {1.015, 2, 1.02, "1,02"},            // 1.01499999...
    {0.285, 2, 0.29, "0,29"},            // 0.28499999...
    {2.675, 2, 2.68, "2,68"},            // 2.67499999...
    {8.345, 2, 8.35, "8,35"},            // 8.34499999...
    {-1.005, 2, -1.01, "-1,01"},         // away from zero on both sides
    {-1.015, 2, -1.02, "-1,02"},
    {-0.285, 2, -0.29, "-0,29"},
    {-2.675, 2, -2.68, "-2,68"},
    {-8.345, 2, -8.35, "-8,35"},
    {0.5, 0, 1, "1"},
    {-0.5, 0, -1, "-1"},
    {2.5, 0, 3, "3"},                    // not to even
    {0.4999, 0, 0, "0"},                 // below the half stays below
    {1.0049, 2, 1, "1,00"},
    {-0.001, 2, 0, "0,00"},              // no "-0,00"
    {999.995, 2, 1000, "1000,00"},       // the carry reaches the integer part
    {123456789.125, 2, 123456789.13, "123456789,13"},
    {-123456789.125, 2, -123456789.13, "-123456789,13"},
    {9999999.995, 2, 10000000, "10000000,00"},
    {1.0005, 3, 1.001, "1,001"},
    {2.00015, 4, 2.0002, "2,0002"},
    {1.23455, 4, 1.2346, "1,2346"},
    {0.0, 2, 0, "0,00"},
    {12.50499994875, 2, 12.5, "12,50"},  // a true fraction just short of a half: a 33.333 % share of 3.75 % of 1,000.41
    {-12.50499994875, 2, -12.5, "-12,50"},
};

} // namespace pruebas
