#include "invoicing/series/series.h"

#include "core/base/moduloDatos.h"
#include "core/comun/umensajes.h"
#include "db/statements.h"
#include "masterdata/catalogos/abreCatalogo.h"

const TCatalogoRejilla &CatalogoSeries()
{
    static const TCatalogoRejilla catalogo = {
        .accion = "AbreSeriesFacturacion", .nombre = "frmSerie", .titulo = "Series de Facturación",
        .tabla = "SERIE_FACTURACION",
        .consulta = "SELECT CODIGO, PREFIJO, DESCRIPCION FROM SERIE_FACTURACION ORDER BY CODIGO",
        .procedimientoClave = "CODSERIE",
        .campos = {{"CODIGO", {}, Editor::Ninguno},
                   {"DESCRIPCION", "Serie de facturacion"},
                   {.columna = "PREFIJO", .titulo = "Prefijo para las facturas", .maximo = 3}},
        .columnaNuevo = "DESCRIPCION",
        .guardaBorrado = [](const TFilaCatalogo &fila) { return GuardaBorradoSerie(fila, SerieConRecibos); },
        .reabreAlGrabar = true};
    return catalogo;
}

const TCatalogoRejilla &CatalogoTiposIva()
{
    static const TCatalogoRejilla catalogo = {
        .accion = "AbreTiposIva", .nombre = "frmTipoIva", .titulo = "Tipo de I.V.A.", .tabla = "COMUN_IVA",
        .consulta = "SELECT CODIGO, PORCENTAJE FROM COMUN_IVA ORDER BY CODIGO",
        .procedimientoClave = "ALQ_CODIVA",
        .campos = {{"CODIGO", "Codigo", Editor::Entero, SoloLectura}, {"PORCENTAJE", "Porcentaje", Editor::Numero}},
        .columnaNuevo = "PORCENTAJE"};
    return catalogo;
}

std::optional<TAviso> GuardaBorradoSerie(const TFilaCatalogo &fila, const std::function<bool(int)> &conRecibos)
{
    const auto it = fila.find(QStringLiteral("CODIGO"));
    const int codigo = it == fila.end() ? 0 : it->second.toInt();
    if (codigo == 1)
        return TAviso{QString::fromUtf8(TextoSerieNoSeBorra), kInformacion};
    if (conRecibos(codigo))
        return TAviso{QString::fromUtf8(TextoSerieConFacturas), kError};
    return std::nullopt;
}

bool SerieConRecibos(int codigo)
{
    return db::ReadValue(dm->datos, dm->transacion,
                         QStringLiteral("SELECT COUNT(*) FROM ALQ_VOLUNTA WHERE CODSERIE = :CODIGO"),
                         {{QStringLiteral("CODIGO"), codigo}})
               .toInt() > 0;
}

void AbreSeriesFacturacion() { AbreCatalogo(CatalogoSeries()); }

void AbreTiposIva() { AbreCatalogo(CatalogoTiposIva()); }
