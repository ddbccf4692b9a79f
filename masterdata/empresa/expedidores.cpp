#include "masterdata/empresa/expedidores.h"

#include "core/base/moduloDatos.h"
#include "core/base/textos.h"
#include "db/dataset.h"

const std::vector<CampoFicha> &CamposExpedidor()
{
    static const std::vector<CampoFicha> campos = {
        {"CODIGO", "Código", Editor::Entero, SoloLectura},
        CampoTexto("NOMBRE", "Nombre"),
        CampoTexto("LINEA1", "Línea 1"),
        CampoTexto("LINEA2", "Línea 2"),
        CampoTexto("LINEA3", "Línea 3"),
        CampoTexto("LINEA4", "Línea 4"),
        CampoTexto("POBLACION_EXPEDICION", "Población de expedición"),
        CampoTexto("NOMBRE_FISCAL", "Nombre fiscal"),
        CampoTexto("NIF", "Nif"),
        CampoTexto("FACTURA_GLOBAL", "Ultimo nº factura   Global"),
        CampoTexto("FACTURA_VERTICAL", "Vertical"),
        CampoTexto("FACTURA_HORIZONTAL", "Horizontal"),
        CampoTexto("FACTURA_OTROS", "Otros"),
        CampoTexto("RECIBO_GLOBAL", "Ultimo nº recibo   Global"),
        CampoTexto("RECIBO_VERTICAL", "Vertical"),
        CampoTexto("RECIBO_HORIZONTAL", "Horizontal"),
        CampoTexto("RECIBO_OTROS", "Otros"),
        CampoTexto("REP_APELLIDOS", "Apellidos"),
        CampoTexto("REP_NOMBRE", "Nombre"),
        CampoTexto("REP_SIGLA", "Sigla"),
        CampoTexto("REP_DIR", "Dirección"),
        CampoTexto("REP_DIRNUM", "Num./Bloq./Port./Esc."),
        CampoTexto("REP_DIRPISO", "Piso"),
        CampoTexto("REP_DIRLETRA", "Letra"),
        CampoTexto("REP_CP", "C.P."),
        CampoTexto("REP_POB", "Población"),
        CampoTexto("REP_PROVINCIA", "Provincia"),
        CampoTexto("REP_TELEFONO", "Teléfono"),
        {"REP_PERSONA", "Persona", Editor::Lista, Ninguna, 0, {"Jurídica", "Física"}, {"Jurídica", "Física"}},
        {"REP_ADMHACIENDA", "Administración de Hacienda", Editor::Consulta, Ninguna, 0, {}, {}, SqlOficinasHacienda},
        CampoTexto("REP_DELHACIENDA", "Delegación de Hacienda"),
        CampoTexto("REP_TELCONTACTO", "Teléfono de contacto"),
        CampoTexto("REP_APELLIDOSCONTACTO", "Apellidos del contacto"),
        CampoTexto("REP_NOMBRECONTACTO", "Nombre del contacto"),
        CampoTexto("FIANZA_APELLIDOS", "Apellidos"),
        CampoTexto("FIANZA_NOMBRE", "Nombre"),
        CampoTexto("FIANZA_DIRSIGLA", "Sigla"),
        CampoTexto("FIANZA_DIR", "Dirección"),
        CampoTexto("FIANZA_DIRNUM", "Num./Bloq./Port./Esc."),
        CampoTexto("FIANZA_DIRPISO", "Piso"),
        CampoTexto("FIANZA_DIRLETRA", "Letra"),
        CampoTexto("FIANZA_CP", "C.P."),
        CampoTexto("FIANZA_POB", "Población"),
        CampoTexto("FIANZA_PROVINCIA", "Provincia"),
        CampoTexto("FIANZA_NUMCOLEGIADO", "Nº colegio territorial"),
        CampoTexto("FIANZA_NUMCONCIERTO", "Nº concierto"),
    };
    return campos;
}

const std::vector<PaginaFicha> &PaginasExpedidor()
{
    static const std::vector<PaginaFicha> paginas = {
        {QStringLiteral("Datos generales"),
         {{"CODIGO"}, {"NOMBRE"}, {"LINEA1"}, {"LINEA2"}, {"LINEA3"}, {"LINEA4"}, {"POBLACION_EXPEDICION"},
          {"NOMBRE_FISCAL"}, {"NIF"}},
         {{QStringLiteral("Numeración de las facturas de honorarios "),
           {{"FACTURA_GLOBAL", "FACTURA_VERTICAL", "FACTURA_HORIZONTAL", "FACTURA_OTROS"},
            {"RECIBO_GLOBAL", "RECIBO_VERTICAL", "RECIBO_HORIZONTAL", "RECIBO_OTROS"}}}}},
        {QStringLiteral("Representante"),
         {{"REP_APELLIDOS", "REP_NOMBRE"}, {"REP_SIGLA", "REP_DIR"}, {"REP_DIRNUM", "REP_DIRPISO", "REP_DIRLETRA"},
          {"REP_CP", "REP_POB"}, {"REP_PROVINCIA", "REP_TELEFONO"}, {"REP_PERSONA"}, {"REP_ADMHACIENDA"},
          {"REP_DELHACIENDA"}, {"REP_TELCONTACTO"}, {"REP_APELLIDOSCONTACTO", "REP_NOMBRECONTACTO"}}},
        {QStringLiteral("Fianzas"),
         {{"FIANZA_APELLIDOS", "FIANZA_NOMBRE"}, {"FIANZA_DIRSIGLA", "FIANZA_DIR"},
          {"FIANZA_DIRNUM", "FIANZA_DIRPISO", "FIANZA_DIRLETRA"}, {"FIANZA_CP", "FIANZA_POB"}, {"FIANZA_PROVINCIA"},
          {"FIANZA_NUMCOLEGIADO", "FIANZA_NUMCONCIERTO"}}},
    };
    return paginas;
}

int NuevoCodigoExpedidor()
{
    return db::VariantToInteger(
        db::ExecProcedure(dm->datos, dm->transacion, QStringLiteral("ALQ_CODEXPEDIDOR"), {}, QStringLiteral("CODIGO")));
}

std::optional<TRechazo> CompruebaExpedidor(const QString &nombre)
{
    if (Recorta(nombre).isEmpty())
        return TRechazo{QStringLiteral("NOMBRE"), QStringLiteral("Debe indicar el nombre del expedidor")};
    return std::nullopt;
}
