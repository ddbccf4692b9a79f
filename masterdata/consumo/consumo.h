#pragma once
// Meter readings of a building: the consumption of a reading, worked in whole ten-thousandths, the
// name a unit is shown by, the checks of a consumption and its tariff from the database.

#include <optional>

#include <QString>
#include <QVariant>
#include <QtGlobal>

#include "core/comun/rechazo.h"

// A building's consumptions, newest first; their readings and their bands (both follow the
// consumption by its CODIGO).
inline constexpr char SqlConsumos[] = "SELECT * FROM CONSUMO WHERE CODFINCA = :CODFINCA ORDER BY CODIGO DESC";
inline constexpr char SqlLecturas[] =
    "SELECT CODIGO, CODCONSUMO, CODINMUEBLE, LECTURAANT, LECTURAACT, CONSUMO, IMPORTE FROM CONSUMO_LECTURAS "
    "WHERE CODCONSUMO = :CODIGO ORDER BY CODINMUEBLE";
inline constexpr char SqlTramos[] =
    "SELECT CODIGO, CODCONSUMO, DESDE, HASTA, EUROSUNIDAD, EUROSTRAMO, ACUMULA FROM CONSUMO_TRAMOS WHERE CODCONSUMO = :CODIGO";

// A reading cut (toward zero) to four decimals as it was typed, in ten-thousandths: 100.57 is
// 1005700 although its binary form times 10000 is 1005699.99999...; 1234.56789 is 12345678. An
// empty reading is 0.
qint64 DiezmilesimasLectura(const QVariant &lectura);
// The consumption between two readings, each cut to four decimals first: 100.57 - 0 is 100.57,
// 1240.1 - 1234.56789 is 5.5322.
double ConsumoLectura(const QVariant &anterior, const QVariant &actual);

// A unit as the readings show it: its number, floor and door, each trimmed, those given joined by
// single blanks.
QString NombreInmuebleLectura(const QString &numero, const QString &piso, const QString &letra);

struct TDatosConsumo
{
    QVariant fecha;
    QString descripcion;
    QVariant concepto;
};
// The checks of a consumption before it is saved, in their order: its date, its description and
// its concept.
std::optional<TRechazo> CompruebaConsumo(const TDatosConsumo &datos);

// The tariff of a unit's stored reading (CALCULACUOTA_CONSUMO), in cents.
qint64 CentimosTarifa(int codConsumo, int codInmueble);

int NuevoCodigoConsumo();
int NuevoCodigoTramo();
bool FincaTieneConsumos(int codFinca);
