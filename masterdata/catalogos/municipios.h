#pragma once
// The municipalities (MUNICIPIOS), in capitals: the list and its prefix search, what the add/change
// dialog refuses, and what the picker hands back to the registers' address boxes.

#include <functional>
#include <optional>
#include <vector>

#include <QString>

#include "core/comun/rechazo.h"
#include "core/ventanas/campos.h"

namespace db { class Dataset; }

inline constexpr char SqlMunicipios[] =
    "SELECT DESMUNIINE, DESPROVINCIA, ID, DESPAIS FROM MUNICIPIOS ORDER BY DESMUNIINE, DESPROVINCIA";
// The search: the text as typed, a parameter, at the start of the name.
inline constexpr char CondicionMunicipio[] = "WHERE DESMUNIINE STARTING WITH :TEXTO";

inline constexpr char TextoFaltaPais[] = "Debe indicar el pais";
inline constexpr char TextoFaltaProvincia[] = "Debe indicar la provincia";
inline constexpr char TextoFaltaMunicipio[] = "Debe indicar el municipio";
inline constexpr char TextoMunicipioRepetido[] = "El municipio ya existe";

// The fields of the add/change dialog, which are what the list writes.
const std::vector<CampoFicha> &CamposMunicipio();

struct TDatosMunicipio
{
    bool alta = false;
    QString pais;
    QString provincia;
    QString municipio;
};

using TExisteMunicipio = std::function<bool(const QString &pais, const QString &provincia, const QString &municipio)>;

// Country, province and name given, in that order; and, when adding, no municipality of that
// country and province with that name. A change is never refused for the name it already had.
std::optional<TRechazo> CompruebaMunicipio(const TDatosMunicipio &datos, const TExisteMunicipio &existe);
// SPEXISTE_MUNICIPIO.
bool ExisteMunicipio(const QString &pais, const QString &provincia, const QString &municipio);

// Sets the list's statement, its update statements and cached updates; it is not opened.
void PreparaListaMunicipios(db::Dataset &lista);
// Lists the municipalities whose name starts with `texto` as typed; all when it is blank.
void BuscaMunicipio(db::Dataset &lista, const QString &texto);

// What the picker hands back: the current row's province and name cut to the registers' 35 and 30
// characters, and its country, each trimmed; all empty when the list is empty.
struct TMunicipio
{
    QString provincia;
    QString municipio;
    QString pais;
};
TMunicipio MunicipioActual(db::Dataset &lista);
