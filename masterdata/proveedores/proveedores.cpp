#include "masterdata/proveedores/proveedores.h"

#include "core/base/moduloDatos.h"
#include "core/base/textos.h"
#include "db/dataset.h"

const std::vector<CampoFicha> &CamposProveedor()
{
    static const std::vector<CampoFicha> campos = {
        {"CODIGO", QStringLiteral("Código"), Editor::Entero, SoloLectura},
        CampoTexto("NOMBRECOMERCIAL", "Nombre comercial"),
        CampoTexto("NOMBREFISCAL", "Nombre Fiscal"),
        CampoTexto("CIF", "C.I.F."),
        CampoTexto("EMAIL", "Mail", Ninguna),
        CampoTexto("CONTACTO", "Persona de contacto", Ninguna),
        CampoTexto("DOMICILIO", "Calle", Ninguna),
        CampoTexto("POBLACION", "Población"),
        CampoTexto("CODPOSTAL", "C.P."),
        CampoTexto("PROVINCIA", "Provincia"),
        CampoTexto("TELEFONO1", "Teléfono 1", Ninguna),
        CampoTexto("TELEFONO2", "Teléfono 2", Ninguna),
        CampoTexto("FAX", "Fax", Ninguna),
        {"CODACTIVIDAD", QStringLiteral("Actividad"), Editor::Consulta, DespliegaAlTeclear, 30, {}, {},
         "SELECT CODIGO, DESCRIPCION FROM ACTIVIDADES ORDER BY CODIGO"},
        // The percentage itself is both the key and the text: the supplier keeps 21, not the code of
        // the 21 % row.
        {"PORCENTAJE_IVA", QStringLiteral("%IVA"), Editor::Consulta, DespliegaAlTeclear, 6, {}, {},
         "SELECT PORCENTAJE, PORCENTAJE AS TEXTO FROM COMUN_IVA ORDER BY CODIGO"},
        {"PORCENTAJE_IRPF", QStringLiteral("%Ret."), Editor::Consulta, DespliegaAlTeclear, 6, {}, {},
         "SELECT PORCENTAJE, PORCENTAJE AS TEXTO FROM COMUN_IRPF ORDER BY CODIGO"},
        {"WWW", {}, Editor::Ninguno},
        {"OBERVACIONES", {}, Editor::Notas},
    };
    return campos;
}

const std::vector<PaginaFicha> &PaginasProveedor()
{
    static const std::vector<PaginaFicha> paginas = {
        {QStringLiteral("Datos Generales"),
         {{"CODIGO"}, {"NOMBRECOMERCIAL"}, {"NOMBREFISCAL"}, {"CIF", "EMAIL"}, {"CONTACTO"}, {"DOMICILIO"},
          {"POBLACION", "CODPOSTAL"}, {"PROVINCIA"}, {"TELEFONO1", "TELEFONO2", "FAX"},
          {"CODACTIVIDAD", "PORCENTAJE_IVA", "PORCENTAJE_IRPF"}},
         {},
         {{QStringLiteral("Tipo de servicios que presta"), {{"@SERVICIOS"}}},
          {QStringLiteral("Observaciones"), {{"OBERVACIONES"}}}}},
    };
    return paginas;
}

std::optional<TRechazo> CompruebaProveedor(const TDatosProveedor &datos)
{
    if (Recorta(datos.nombreComercial).isEmpty())
        return TRechazo{QStringLiteral("NOMBRECOMERCIAL"), QString::fromUtf8(TextoFaltaNombreComercial)};
    if (Recorta(datos.nombreFiscal).isEmpty())
        return TRechazo{QStringLiteral("NOMBREFISCAL"), QString::fromUtf8(TextoFaltaNombreFiscal)};
    if (Recorta(datos.cif).isEmpty())
        return TRechazo{QStringLiteral("CIF"), QString::fromUtf8(TextoFaltaCif)};
    return std::nullopt;
}

int NuevoCodigoProveedor()
{
    return db::VariantToInteger(
        db::ExecProcedure(dm->datos, dm->transacion, QStringLiteral("CODCODPROVEEDOR"), {}, QStringLiteral("CODIGO")));
}

int NuevoCodigoServicioAsociado()
{
    return db::VariantToInteger(db::ExecProcedure(
        dm->datos, dm->transacion, QStringLiteral("SP_GEN_PROVEEDORES_SERVASOC_ID"), {}, QStringLiteral("ID")));
}

std::optional<QString> ImpideBorrarProveedor(int codigo)
{
    if (db::VariantToInteger(db::ReadValue(
            dm->datos, dm->transacion,
            QStringLiteral("SELECT (SELECT COUNT(*) FROM ALQ_GASTOSINGRESOS WHERE CODPROVEEDOR = :CODIGO) + "
                           "(SELECT COUNT(*) FROM LIQUIDACION_ALQ_GASTOSINGRESOS WHERE CODPROVEEDOR = :CODIGO) "
                           "FROM RDB$DATABASE"),
            {{QStringLiteral("CODIGO"), codigo}}))
        > 0)
        return QStringLiteral("No se puede eliminar el proveedor porque tiene gastos registrados a su nombre, "
                              "pendientes o ya liquidados.");
    return std::nullopt;
}
