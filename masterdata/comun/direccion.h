#pragma once
// The address every register asks for in full: street type, street, number, town and province.

#include <optional>

#include <QString>

#include "core/comun/rechazo.h"

// The first of the five left blank (columns DIRSIGLA, DIR, DIRNUM, POB, PROVINCIA), with its message.
std::optional<TRechazo> CompruebaDireccion(const QString &sigla, const QString &via, const QString &numero,
                                           const QString &municipio, const QString &provincia);
