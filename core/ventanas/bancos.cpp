#include "core/ventanas/bancos.h"

#include <algorithm>

#include "core/base/moduloDatos.h"
#include "core/comun/cuentas.h"
#include "core/base/textos.h"

namespace {

// Zeros on the left up to `ancho`; an empty or a longer text stays as it is.
QString CompletaConCeros(const QString &texto, int ancho)
{
    const QString t = Recorta(texto);
    return t.isEmpty() || t.size() >= ancho ? t : RellenaIzquierda(t, ancho, u'0');
}

bool SoloDigitosDe(const QString &texto)
{
    return std::all_of(texto.begin(), texto.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A code of digits only and at most `maximo` of them; the refusal names `campo`.
std::optional<TRechazo> CompruebaDigitos(const QString &codigo, int maximo, const QString &campo, const QString &nombre)
{
    if (!SoloDigitosDe(codigo))
        return TRechazo{campo, QStringLiteral("%1 sólo puede tener dígitos").arg(nombre)};
    if (codigo.size() > maximo)
        return TRechazo{campo, QStringLiteral("%1 no puede tener más de %2 dígitos").arg(nombre).arg(maximo)};
    return std::nullopt;
}

} // namespace

const std::vector<CampoFicha> &CamposBanco()
{
    static const std::vector<CampoFicha> campos = {
        {"CODBANCO", "Código Banco", Editor::Texto, Mayusculas | SoloDigitos, 6},
        {"DESBANCO", "Nombre del banco", Editor::Texto, Mayusculas},
        {"SWIFT", "Codigo BIC-SWIFT", Editor::Texto, Mayusculas},
        {"SUFIJO", "Sufijo", Editor::Texto, Mayusculas | SoloDigitos, 5},
    };
    return campos;
}

const std::vector<CampoFicha> &CamposSucursal()
{
    static const std::vector<CampoFicha> campos = {
        {"CODSUCUR", "Código Sucursal", Editor::Texto, Mayusculas | SoloDigitos, 6},
        {"DESSUCUR", "Descripción", Editor::Texto, Mayusculas},
        {"CODPOSTAL", "Código Postal", Editor::Texto, Mayusculas, 7},
        {"CODBANCO", {}, Editor::Ninguno},    // the bank the branch was added to
    };
    return campos;
}

QString CompletaCodigoBanco(const QString &codigo)
{
    const QString c = Recorta(codigo);
    // Two historic codes of three digits that bank files write as they are.
    if (c == u"300" || c == u"102")
        return c;
    return CompletaConCeros(c, 4);
}

QString CompletaCodigoSucursal(const QString &codigo) { return CompletaConCeros(codigo, 4); }

QString CompletaSufijo(const QString &sufijo)
{
    // An empty suffix is the bank's own: "000".
    return Recorta(sufijo).isEmpty() ? QStringLiteral("000") : CompletaConCeros(sufijo, 3);
}

std::optional<TRechazo> CompruebaBanco(const TDatosBanco &datos, const TExisteBanco &existe)
{
    const QString codigo = Recorta(datos.codigo);
    const QString swift = Recorta(datos.swift);
    const QString Codigo = QStringLiteral("CODBANCO"), Swift = QStringLiteral("SWIFT");
    if (codigo.isEmpty())
        return TRechazo{Codigo, QStringLiteral("Debe indicar el código del banco")};
    if (auto r = CompruebaDigitos(codigo, 4, Codigo, QStringLiteral("El código del banco")))
        return r;
    if (Recorta(datos.nombre).isEmpty())
        return TRechazo{QStringLiteral("DESBANCO"), QStringLiteral("Debe indicar el nombre del banco")};
    if (swift.isEmpty())
        return TRechazo{Swift, QStringLiteral("Debe indicar el código BIC-SWIFT del banco")};
    if (swift.size() <= 7)
        return TRechazo{Swift, QStringLiteral("La longitud del BIC-SWIFT debe ser mayor de 8 caracteres")};
    // The SEPA files refuse a BIC that is not of the ISO form: better refused here, where it is typed.
    if (!BicValido(swift))
        return TRechazo{Swift, QStringLiteral("El código BIC-SWIFT no es válido: debe tener 8 u 11 caracteres, "
                                              "4 letras del banco, 2 del país, 2 de la localidad y, si la tiene, "
                                              "3 de la oficina")};
    if (auto r = CompruebaDigitos(Recorta(datos.sufijo), 3, QStringLiteral("SUFIJO"), QStringLiteral("El sufijo")))
        return r;
    if (datos.alta && existe && existe(codigo))
        return TRechazo{Codigo, QStringLiteral("El código del banco ya existe")};
    return std::nullopt;
}

std::optional<TRechazo> CompruebaSucursal(const TDatosSucursal &datos, const TExisteSucursal &existe)
{
    const QString codigo = Recorta(datos.codigo);
    const QString Codigo = QStringLiteral("CODSUCUR");
    if (codigo.isEmpty())
        return TRechazo{Codigo, QStringLiteral("Debe indicar el código de la sucursal")};
    if (auto r = CompruebaDigitos(codigo, 4, Codigo, QStringLiteral("El código de la sucursal")))
        return r;
    if (Recorta(datos.descripcion).isEmpty())
        return TRechazo{QStringLiteral("DESSUCUR"), QStringLiteral("Debe indicar el nombre de la sucursal")};
    if (datos.alta && existe && existe(Recorta(datos.banco), codigo))
        return TRechazo{Codigo, QStringLiteral("El código de la sucursal ya existe")};
    return std::nullopt;
}

bool ExisteBanco(const QString &codigo)
{
    db::Dataset consulta(dm->datos, dm->transacion);
    consulta.SetSQL(QStringLiteral("SELECT *  FROM COMUN_BANCOS WHERE CODBANCO =:CODBANCO"));
    consulta.ParamByName(QStringLiteral("CODBANCO")) = codigo;
    consulta.Open();
    return !consulta.IsEmpty();
}

bool ExisteSucursal(const QString &banco, const QString &codigo)
{
    db::Dataset consulta(dm->datos, dm->transacion);
    consulta.SetSQL(
        QStringLiteral("SELECT * FROM COMUN_SUCURSALES WHERE CODBANCO =:CODBANCO AND CODSUCUR =:CODSUCUR"));
    consulta.ParamByName(QStringLiteral("CODBANCO")) = banco;
    consulta.ParamByName(QStringLiteral("CODSUCUR")) = codigo;
    consulta.Open();
    return !consulta.IsEmpty();
}

void PreparaListasBancos(db::Dataset &bancos, db::Dataset &sucursales)
{
    bancos.SetSQL(QString::fromUtf8(SqlBancos));
    PreparaEscritura(bancos, QStringLiteral("COMUN_BANCOS"), ColumnasGrabadas(CamposBanco()));
    bancos.SetCachedUpdates(true);
    sucursales.SetSQL(QString::fromUtf8(SqlSucursales));
    PreparaEscritura(sucursales, QStringLiteral("COMUN_SUCURSALES"), ColumnasGrabadas(CamposSucursal()));
    sucursales.SetCachedUpdates(true);
    sucursales.SetDataSource(&bancos);
}

void PosicionaPorPrefijo(db::Dataset &lista, const QString &campo, const QString &texto)
{
    // Only while browsing: moving would post a row being typed in a dialog.
    if (lista.State() == db::DatasetState::Browse && !lista.IsEmpty())
        lista.Locate(campo, texto, db::loPartialKey);
}

TBancoSucursal BancoSucursalActual(db::Dataset &bancos, db::Dataset &sucursales)
{
    TBancoSucursal actual;
    if (!bancos.HasCurrentRow())
        return actual;
    actual.banco = Recorta(bancos.FieldByName(QStringLiteral("CODBANCO")).AsString());
    actual.sufijo = RellenaIzquierda(bancos.FieldByName(QStringLiteral("SUFIJO")).AsString(), 3, u'0');
    if (sucursales.HasCurrentRow())
        actual.sucursal = Recorta(sucursales.FieldByName(QStringLiteral("CODSUCUR")).AsString());
    return actual;
}
