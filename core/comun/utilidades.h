#pragma once
// The shared free functions in one include, and the colour names of the colour menus.

#include <QColor>
#include <QString>

#include "core/comun/fechas.h"
#include "core/comun/ficheros.h"
#include "core/comun/importes.h"
#include "core/comun/sql.h"
#include "core/base/textos.h"

// Colours as the windows and their settings always held them: 0x00BBGGRR for a plain colour,
// 0xFF0000nn for the nth system colour, and two markers. A plain QColor cannot say "the window
// colour, whatever the theme makes it", which the colour menus need.
using TColor = quint32;

constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                 clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                 clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF,
                 clMoneyGreen = 0xC0DCC0, clSkyBlue = 0xF0CAA6, clCream = 0xF0FBFF, clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF, clDefault = 0x20000000;
constexpr TColor clBtnFace = 0xFF00000F, clWindow = 0xFF000005, clWindowText = 0xFF000008;

// "Automatic" for the default, window and window-text colours; else the colour's name without "cl"
// ("Red"), or "$" and eight hexadecimal digits for a colour without a name ("$00FCFCFC").
QString NombreColor(TColor color);
// The colour to paint: system colours from the application's palette; clDefault and clNone invalid.
QColor ColorQt(TColor color);
