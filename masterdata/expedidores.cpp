#include "masterdata/expedidores.h"

#include "core/arranque/moduloDatos.h"
#include "core/comun/textos.h"
#include "db/dataset.h"

namespace {
// Every text box of the window types in capitals.
CampoFicha Texto(const char *columna, const char *titulo) { return {columna, QString::fromUtf8(titulo), Editor::Texto, Mayusculas}; }
} // namespace

const std::vector<CampoFicha> &CamposExpedidor()
{
    static const std::vector<CampoFicha> campos = {
        {"CODIGO", "Código", Editor::Entero, SoloLectura},
        Texto("NOMBRE", "Nombre"),
        Texto("LINEA1", "Línea 1"),
        Texto("LINEA2", "Línea 2"),
        Texto("LINEA3", "Línea 3"),
        Texto("LINEA4", "Línea 4"),
        Texto("POBLACION_EXPEDICION", "Población de expedición"),
        Texto("NOMBRE_FISCAL", "Nombre fiscal"),
        Texto("NIF", "Nif"),
        Texto("FACTURA_GLOBAL", "Ultimo nº factura   Global"),
        Texto("FACTURA_VERTICAL", "Vertical"),
        Texto("FACTURA_HORIZONTAL", "Horizontal"),
        Texto("FACTURA_OTROS", "Otros"),
        Texto("RECIBO_GLOBAL", "Ultimo nº recibo   Global"),
        Texto("RECIBO_VERTICAL", "Vertical"),
        Texto("RECIBO_HORIZONTAL", "Horizontal"),
        Texto("RECIBO_OTROS", "Otros"),
        Texto("REP_APELLIDOS", "Apellidos"),
        Texto("REP_NOMBRE", "Nombre"),
        Texto("REP_SIGLA", "Sigla"),
        Texto("REP_DIR", "Dirección"),
        Texto("REP_DIRNUM", "Num./Bloq./Port./Esc."),
        Texto("REP_DIRPISO", "Piso"),
        Texto("REP_DIRLETRA", "Letra"),
        Texto("REP_CP", "C.P."),
        Texto("REP_POB", "Población"),
        Texto("REP_PROVINCIA", "Provincia"),
        Texto("REP_TELEFONO", "Teléfono"),
        {"REP_PERSONA", "Persona", Editor::Lista, Ninguna, 0, {"Jurídica", "Física"}, {"Jurídica", "Física"}},
        {"REP_ADMHACIENDA", "Administración de Hacienda", Editor::Consulta, Ninguna, 0, {}, {}, SqlOficinasHacienda},
        Texto("REP_DELHACIENDA", "Delegación de Hacienda"),
        Texto("REP_TELCONTACTO", "Teléfono de contacto"),
        Texto("REP_APELLIDOSCONTACTO", "Apellidos del contacto"),
        Texto("REP_NOMBRECONTACTO", "Nombre del contacto"),
        Texto("FIANZA_APELLIDOS", "Apellidos"),
        Texto("FIANZA_NOMBRE", "Nombre"),
        Texto("FIANZA_DIRSIGLA", "Sigla"),
        Texto("FIANZA_DIR", "Dirección"),
        Texto("FIANZA_DIRNUM", "Num./Bloq./Port./Esc."),
        Texto("FIANZA_DIRPISO", "Piso"),
        Texto("FIANZA_DIRLETRA", "Letra"),
        Texto("FIANZA_CP", "C.P."),
        Texto("FIANZA_POB", "Población"),
        Texto("FIANZA_PROVINCIA", "Provincia"),
        Texto("FIANZA_NUMCOLEGIADO", "Nº colegio territorial"),
        Texto("FIANZA_NUMCONCIERTO", "Nº concierto"),
    };
    return campos;
}

const std::vector<PaginaFicha> &PaginasExpedidor()
{
    static const std::vector<PaginaFicha> paginas = {
        {QStringLiteral("Datos generales"),
         {{"CODIGO"}, {"NOMBRE"}, {"LINEA1"}, {"LINEA2"}, {"LINEA3"}, {"LINEA4"}, {"POBLACION_EXPEDICION"},
          {"NOMBRE_FISCAL"}, {"NIF"},
          {"FACTURA_GLOBAL", "FACTURA_VERTICAL", "FACTURA_HORIZONTAL", "FACTURA_OTROS"},
          {"RECIBO_GLOBAL", "RECIBO_VERTICAL", "RECIBO_HORIZONTAL", "RECIBO_OTROS"}}},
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
    db::StoredProc codigo(dm->datos, dm->transacion);
    codigo.SetStoredProcName(QStringLiteral("ALQ_CODEXPEDIDOR"));
    codigo.ExecProc();
    return codigo.ParamByName(QStringLiteral("CODIGO")).AsInteger();
}

std::optional<TRechazo> CompruebaExpedidor(const QString &nombre)
{
    if (Recorta(nombre).isEmpty())
        return TRechazo{QStringLiteral("NOMBRE"), QStringLiteral("Debe indicar el nombre del expedidor")};
    return std::nullopt;
}
