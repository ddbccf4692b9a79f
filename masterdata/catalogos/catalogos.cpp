#include "masterdata/catalogos/catalogos.h"

#include "core/base/moduloDatos.h"
#include "core/base/textos.h"

namespace {

QVariant Valor(const TFilaCatalogo &fila, const char *columna)
{
    const auto it = fila.find(QLatin1String(columna));
    return it == fila.end() ? QVariant() : it->second;
}

QString Texto(const TFilaCatalogo &fila, const char *columna) { return Recorta(Valor(fila, columna).toString()); }

// The code and the description: what most catalogs show.
std::vector<CampoFicha> CodigoYDescripcion(const char *titulo)
{
    return {{"CODIGO", "Codigo", Editor::Entero, SoloLectura}, {"DESCRIPCION", titulo}};
}

const QStringList kSinBuscarNiImprimir = {QStringLiteral("bBuscar"), QStringLiteral("bimprimir")};

} // namespace

const std::vector<TCatalogoRejilla> &CatalogosRejilla()
{
    static const std::vector<TCatalogoRejilla> catalogos = {
        {.accion = "AbreConceptosRecibo", .nombre = "frmConceptosRecibo", .titulo = "Fichero conceptos de los recibos",
         .tabla = "CONCEPTOS_RECIBOS",
         .consulta = "SELECT CODIGO, DESCRIPCION, TIPO, IPC FROM CONCEPTOS_RECIBOS WHERE CODIGO > 0 ORDER BY CODIGO",
         .procedimientoClave = "ALQ_CODCONCEPTORECIBOS",
         .campos = {{"CODIGO", "Codigo", Editor::Entero, SoloLectura},
                    {"DESCRIPCION", "Concepto"},
                    {"TIPO", "Tipo de Concepto", Editor::Lista, Ninguna, 0, {"Aumentos", "Atrasos", "Normal"}},
                    {"IPC", {}, Editor::Ninguno}},
         .columnaNuevo = "DESCRIPCION",
         .valoresNuevos = {{"IPC", QStringLiteral("Concepto ordinario")}, {"TIPO", QStringLiteral("Normal")}},
         .compruebaGrabar = CompruebaConceptoRecibo,
         .guardaBorrado = GuardaBorradoConcepto,
         .iconosVentana = true},
        {.accion = "AbrePreferenciaPagos", .nombre = "frmPreferenciapagos", .titulo = "Preferencias de pagos",
         .tabla = "PREFERENCIA_PAGOS",
         .consulta = "SELECT CODIGO, DESCRIPCION FROM PREFERENCIA_PAGOS ORDER BY DESCRIPCION",
         .procedimientoClave = "CODPREFERENCIAPAGOS",
         .campos = CodigoYDescripcion("Descripcion"),
         .columnaNuevo = "DESCRIPCION",
         .compruebaGrabar = CompruebaDescripcion,
         .guardaBorrado = [](const TFilaCatalogo &fila) { return GuardaBorradoPreferencia(fila, PreferenciaEnUso); },
         .reabreAlGrabar = true},
        {.accion = "AbreRetenciones", .nombre = "frmRetencion", .titulo = "Tipo de Retención", .tabla = "COMUN_IRPF",
         .consulta = "SELECT CODIGO, PORCENTAJE FROM COMUN_IRPF",
         .procedimientoClave = "ALQ_CODIRPF",
         .campos = {{"CODIGO", "Codigo", Editor::Entero, SoloLectura}, {"PORCENTAJE", "Porcentaje", Editor::Numero}},
         .columnaNuevo = "PORCENTAJE"},
        {.accion = "AbreEstadosFianza", .nombre = "frmEstadoFianza", .titulo = "Fichero estados de la fianza",
         .tabla = "FIANZA_ESTADOS",
         .consulta = "SELECT CODIGO, DESCRIPCION FROM FIANZA_ESTADOS ORDER BY CODIGO",
         .procedimientoClave = "ALQ_CODFIANZA_ESTADO",
         .campos = CodigoYDescripcion("Descripcion"),
         .columnaNuevo = "DESCRIPCION",
         .compruebaGrabar = CompruebaDescripcion,
         .botonesOcultos = kSinBuscarNiImprimir},
        {.accion = "AbreConceptosConsumo", .nombre = "frmConceptoConsumos",
         .titulo = "Tabla conceptos predefinidos de los consumos", .tabla = "CONSUMO_CONCEPTOS",
         .consulta = "SELECT CODIGO, DESCRIPCION FROM CONSUMO_CONCEPTOS ORDER BY CODIGO",
         .procedimientoClave = "CODCONCEPTOCONSUMO",
         .campos = CodigoYDescripcion("Concepto"),
         .columnaNuevo = "DESCRIPCION",
         .compruebaGrabar = CompruebaDescripcion,
         .botonesOcultos = {QStringLiteral("bBuscar")}},
        // The offices of one delegation, chosen above the grid (masterdata/catalogos/uAdministraciones.h); the
        // user types the office's own code.
        {.accion = "AbreAdministraciones", .nombre = "frmAdministraciones", .titulo = "Administraciones de Hacienda",
         .tabla = "ADMINISTRACION",
         .consulta = "SELECT CODDELEG, CODIGO, ADMINISTRA FROM ADMINISTRACION WHERE CODDELEG = :CODDELEG ORDER BY CODIGO",
         .campos = {{"CODDELEG", "Delegacion", Editor::Texto, SoloLectura},
                    {"CODIGO", "Codigo administracion"},
                    {"ADMINISTRA", "Administracion"}},
         .columnaNuevo = "CODIGO",
         .compruebaGrabar = CompruebaAdministracion,
         .tipoRechazo = 0,
         .botonesOcultos = kSinBuscarNiImprimir},
        {.accion = "AbreActividades", .nombre = "frmActividades", .titulo = "Fichero de actividades",
         .tabla = "ACTIVIDADES",
         .consulta = "SELECT CODIGO, DESCRIPCION, SIGLA FROM ACTIVIDADES ORDER BY CODIGO",
         .procedimientoClave = "CODACTIVIDAD",
         .campos = {{"CODIGO", "Codigo", Editor::Entero, SoloLectura}, {"DESCRIPCION", "Descripcion"}, {"SIGLA", "Sigla"}},
         .columnaNuevo = "DESCRIPCION",
         .compruebaGrabar = CompruebaDescripcion,
         .botonesOcultos = kSinBuscarNiImprimir},
        {.accion = "AbreTiposDepartamento", .nombre = "frmTipoDepartamento", .titulo = "Tipos de Departamentos",
         .tabla = "TIPO_DEPARTAMENTOS",
         .consulta = "SELECT CODIGO, DESCRIPCION FROM TIPO_DEPARTAMENTOS ORDER BY CODIGO",
         .procedimientoClave = "CODTIPODEPARTAMENTO",
         .campos = CodigoYDescripcion("Descripcion"),
         .columnaNuevo = "DESCRIPCION",
         .compruebaGrabar = CompruebaDescripcion},
        // The agenda's appointment editor offers these descriptions as the appointment's place.
        {.accion = "AbreTiposVisitas", .nombre = "frmTiposVisitas", .titulo = "Tabla tipos de gestiones en la agenda",
         .tabla = "TIPOS_VISITAS",
         .consulta = "SELECT CODIGO, DESCRIPCION FROM TIPOS_VISITAS ORDER BY DESCRIPCION",
         .procedimientoClave = "CODTIPOVISITA",
         .campos = {{"CODIGO", {}, Editor::Ninguno}, {"DESCRIPCION", "Tipo de gestión en la agenda"}},
         .columnaNuevo = "DESCRIPCION",
         .reabreAlGrabar = true},
    };
    return catalogos;
}

const TCatalogoRejilla *CatalogoRejilla(const QString &accion)
{
    for (const TCatalogoRejilla &c : CatalogosRejilla())
        if (c.accion == accion)
            return &c;
    return nullptr;
}

std::optional<TRechazo> CompruebaDescripcion(const TFilaCatalogo &fila)
{
    if (Texto(fila, "DESCRIPCION").isEmpty())
        return TRechazo{QStringLiteral("DESCRIPCION"), QString::fromUtf8(TextoFaltaDescripcion)};
    return std::nullopt;
}

std::optional<TRechazo> CompruebaConceptoRecibo(const TFilaCatalogo &fila)
{
    if (auto r = CompruebaDescripcion(fila))
        return r;
    // RENDA is the Catalan word for the rent.
    const QString nombre = Texto(fila, "DESCRIPCION").toUpper();
    if (Valor(fila, "CODIGO").toInt() == 1 && nombre != u"RENTA" && nombre != u"RENDA")
        return TRechazo{QStringLiteral("DESCRIPCION"), QString::fromUtf8(TextoConceptoRenta)};
    return std::nullopt;
}

std::optional<TRechazo> CompruebaAdministracion(const TFilaCatalogo &fila)
{
    if (Texto(fila, "CODIGO").isEmpty())
        return TRechazo{QStringLiteral("CODIGO"), QString::fromUtf8(TextoFaltaCodigoAdministracion)};
    if (Texto(fila, "ADMINISTRA").isEmpty())
        return TRechazo{QStringLiteral("ADMINISTRA"), QString::fromUtf8(TextoFaltaNombreAdministracion)};
    return std::nullopt;
}

std::optional<TAviso> GuardaBorradoConcepto(const TFilaCatalogo &fila)
{
    if (Valor(fila, "CODIGO").toInt() == 1)
        return TAviso{QString::fromUtf8(TextoConceptoRentaNoSeBorra), 2};
    return std::nullopt;
}

std::optional<TAviso> GuardaBorradoPreferencia(const TFilaCatalogo &fila, const std::function<bool(int)> &enUso)
{
    const int codigo = Valor(fila, "CODIGO").toInt();
    if (codigo == 1)
        return TAviso{QString::fromUtf8(TextoMetodoPagoNoSeBorra)};
    if (enUso && enUso(codigo))
        return TAviso{QString::fromUtf8(TextoMetodoPagoConInmuebles)};
    return std::nullopt;
}

bool PreferenciaEnUso(int codigo)
{
    return !db::ReadValue(
                dm->datos, dm->transacion,
                QStringLiteral("SELECT FIRST 1 CODIGO FROM ALQ_INMUEBLES WHERE COD_PREFERENCIA_PAGO = :CODIGO"),
                {{QStringLiteral("CODIGO"), codigo}})
                .isNull();
}
