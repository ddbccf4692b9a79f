#include "masterdata/catalogos/municipios.h"

#include "core/base/moduloDatos.h"
#include "core/base/textos.h"
#include "core/ventanas/paginaLista.h"
#include "db/dataset.h"

const std::vector<CampoFicha> &CamposMunicipio()
{
    static const std::vector<CampoFicha> campos = {
        {"DESPAIS", "Pais", Editor::Texto, Mayusculas},
        {"DESPROVINCIA", "Provincia", Editor::Texto, Mayusculas},
        {"DESMUNIINE", "Municipio", Editor::Texto, Mayusculas},
    };
    return campos;
}

std::optional<TRechazo> CompruebaMunicipio(const TDatosMunicipio &datos, const TExisteMunicipio &existe)
{
    const struct { const char *columna; const QString &valor; const char *texto; } requeridos[] = {
        {"DESPAIS", datos.pais, TextoFaltaPais},
        {"DESPROVINCIA", datos.provincia, TextoFaltaProvincia},
        {"DESMUNIINE", datos.municipio, TextoFaltaMunicipio},
    };
    for (const auto &r : requeridos)
        if (Recorta(r.valor).isEmpty())
            return TRechazo{QLatin1String(r.columna), QString::fromUtf8(r.texto)};
    if (datos.alta && existe && existe(datos.pais, datos.provincia, datos.municipio))
        return TRechazo{QStringLiteral("DESMUNIINE"), QString::fromUtf8(TextoMunicipioRepetido)};
    return std::nullopt;
}

bool ExisteMunicipio(const QString &pais, const QString &provincia, const QString &municipio)
{
    return Recorta(
               db::VariantToString(db::ExecProcedure(dm->datos, dm->transacion, QStringLiteral("SPEXISTE_MUNICIPIO"),
                                                     {{QStringLiteral("PAIS"), pais},
                                                      {QStringLiteral("PROVINCIA"), provincia},
                                                      {QStringLiteral("MUNICIPIO"), municipio}},
                                                     QStringLiteral("EXISTE"))))
           == u"S";
}

void PreparaListaMunicipios(db::Dataset &lista)
{
    lista.SetSQL(QString::fromUtf8(SqlMunicipios));
    // ID is not written: the database gives it to a new row.
    PreparaEscritura(lista, QStringLiteral("MUNICIPIOS"), ColumnasGrabadas(CamposMunicipio()));
    lista.SetCachedUpdates(true);
}

void BuscaMunicipio(db::Dataset &lista, const QString &texto)
{
    ReabreConFiltro(lista, QString::fromUtf8(SqlMunicipios), QString::fromUtf8(CondicionMunicipio),
                    texto.trimmed().isEmpty() ? QString() : texto);
}

TMunicipio MunicipioActual(db::Dataset &lista)
{
    if (!lista.HasCurrentRow())
        return {};
    const auto texto = [&](const char *columna, int caracteres) {
        const QString valor = lista.FieldByName(QLatin1String(columna)).AsString();
        return Recorta(caracteres > 0 ? valor.left(caracteres) : valor);
    };
    return {texto("DESPROVINCIA", 35), texto("DESMUNIINE", 30), texto("DESPAIS", 0)};
}
