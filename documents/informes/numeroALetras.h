#pragma once
// Amounts of money in words, in capitals, in Spanish or Catalan, for the amount tags of the
// word-processor templates: the integer part, and "CON"/"AMB" and the cents when there are any.

#include <QString>

// idioma: 1 Spanish, 2 Catalan; genero: 1 masculine, 2 feminine. An amount below 0 or above
// 999 999 999 999.99, or another language or gender, gives "ERROR EN ARGUMENTOS".
void NumeroALetras(int idioma, int genero, QString &texto, double importe);
QString NumeroALetras(int idioma, int genero, double importe);
