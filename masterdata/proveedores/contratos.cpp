#include "masterdata/proveedores/contratos.h"

#include <QStringList>

#include "core/base/moduloDatos.h"
#include "core/comun/puntoSalvado.h"
#include "core/comun/fechas.h"
#include "core/base/textos.h"
#include "db/dataset.h"
#include "masterdata/comun/sectores.h"

namespace {

// The unit's address parts, each trimmed; an empty part (a unit without a street type) gives no
// leading blank and NULL parts no NULL text.
#define TEXTO_INMUEBLE(a)                                                                                          \
    "trim(trim(coalesce(" a ".dirsigla, '')) || ' ' || trim(coalesce(" a ".dir, '')) || ' ' || trim(coalesce(" a \
    ".dirnum, '')) || ' ' || trim(coalesce(" a ".dirpiso, '')) || ' ' || trim(coalesce(" a ".dirletra, '')))"

constexpr char kDesdeContratos[] =
    " from contratos c"
    " left join alq_inmuebles i on i.codfinca = c.codfinca and i.codigo = c.codinmueble"
    " inner join alq_fincas co on co.codigo = c.codfinca"
    " inner join proveedores_servicios s on s.codigo = c.codtipo_servicio"
    " inner join proveedores p on p.codigo = c.codproveedor"
    " where co.nombre_finca between :DESDE_COMUNIDAD and :HASTA_COMUNIDAD"
    " and p.nombrecomercial between :DESDE_PROVEEDOR and :HASTA_PROVEEDOR"
    " and c.fecha_vencimiento <= :FECHA_VENCIMIENTO";

constexpr int kAnchoLimite = 50;
const QChar kTopeLimite(0x00DA);    // Ú: above every upper-case name

bool ServicioElegido(const TFiltroContratos &f)
{
    const QString tipo = f.tipoServicio.trimmed();
    return !tipo.isEmpty() && tipo != u"Todas";
}

// The conditions of the filters; the values go in by BindeaFiltro, never into the text.
QString CondicionesContratos(const TFiltroContratos &f)
{
    QString sql = QLatin1String(kDesdeContratos);
    if (ServicioElegido(f))
        sql += QLatin1String(" and c.codtipo_servicio = (select first 1 codigo from proveedores_servicios"
                             " where descripcion = :TIPO_SERVICIO order by codigo)");
    if (f.estado == TEstadoContrato::EnVigor)
        sql += QLatin1String(" and c.fecha_vencimiento >= :AHORA");
    else if (f.estado == TEstadoContrato::Vencidos)
        sql += QLatin1String(" and c.fecha_vencimiento < :AHORA");
    if (!f.poliza.trimmed().isEmpty())
        sql += QLatin1String(" and c.numero_poliza = :POLIZA");
    return sql;
}

void BindeaFiltro(db::Dataset &q, const TFiltroContratos &f, const QDateTime &ahora)
{
    const TRangoNombres fincas = RangoNombres(f.desdeFinca, f.hastaFinca, kAnchoLimite);
    q.ParamByName(QStringLiteral("DESDE_COMUNIDAD")) = fincas.desde;
    q.ParamByName(QStringLiteral("HASTA_COMUNIDAD")) = fincas.hasta;
    q.ParamByName(QStringLiteral("DESDE_PROVEEDOR")) = RellenaDerecha(f.desdeProveedor, kAnchoLimite, u' ');
    q.ParamByName(QStringLiteral("HASTA_PROVEEDOR")) = RellenaDerecha(f.hastaProveedor, kAnchoLimite, kTopeLimite);
    q.ParamByName(QStringLiteral("FECHA_VENCIMIENTO")) =
        QDateTime(f.vencimientoAntes.isValid() ? f.vencimientoAntes : QDate(9000, 1, 1), QTime(0, 0));
    if (ServicioElegido(f))
        q.ParamByName(QStringLiteral("TIPO_SERVICIO")) = f.tipoServicio.trimmed();
    if (f.estado != TEstadoContrato::Todos)
        q.ParamByName(QStringLiteral("AHORA")) = ahora;
    if (!f.poliza.trimmed().isEmpty())
        q.ParamByName(QStringLiteral("POLIZA")) = f.poliza.trimmed();
}

} // namespace

std::vector<CampoFicha> CamposContrato(int finca)
{
    const QString n = QString::number(finca);
    return {
        {"CODIGO", {}, Editor::Ninguno},
        {"CODFINCA", "Finca", Editor::Consulta, SoloLectura, 40, {}, {},
         QStringLiteral("select codigo, nombre_finca from alq_fincas where codigo = %1").arg(n)},
        {"CODINMUEBLE", "Inmueble", Editor::Consulta, Ninguna, 40, {}, {},
         QStringLiteral("select i.codigo, " TEXTO_INMUEBLE("i") " as inmueble from alq_inmuebles i"
                        " where i.codfinca = %1 order by i.codigo").arg(n)},
        {"CODPROVEEDOR", "Proveedor", Editor::Consulta, RetrocesoVacia, 40, {}, {},
         QStringLiteral("select codigo, nombrecomercial from proveedores order by nombrecomercial")},
        {"CODTIPO_SERVICIO", "Tipo de Servicio", Editor::Consulta, RetrocesoVacia, 35, {}, {},
         QStringLiteral("select codigo, descripcion from proveedores_servicios order by descripcion")},
        {"TITULO", "Descripcion", Editor::Texto, Mayusculas, 60},
        {"NUMERO_POLIZA", "Numero de Póliza", Editor::Texto, Mayusculas},
        {"FECHA_ALTA", "Fecha Alta", Editor::Fecha},
        {"FECHA_VENCIMIENTO", "Fecha Vencimiento", Editor::Fecha},
        {"FECHA_PRE_AVISO", "Fecha de preaviso", Editor::Fecha},
        {"DESCRIPCION", {}, Editor::Notas},
    };
}

const std::vector<PaginaFicha> &PaginasContrato()
{
    static const std::vector<PaginaFicha> paginas = {
        {QStringLiteral("Datos del contrato"),
         {{"CODFINCA"}, {"CODINMUEBLE"}, {"CODPROVEEDOR"}, {"CODTIPO_SERVICIO"}, {"TITULO"}, {"NUMERO_POLIZA"},
          {"FECHA_ALTA", "FECHA_VENCIMIENTO", "FECHA_PRE_AVISO"}}},
        {QStringLiteral("Detalles y observaciones del contrato"), {{"DESCRIPCION"}}},
    };
    return paginas;
}

int NuevoCodigoContrato()
{
    return db::VariantToInteger(
        db::ExecProcedure(dm->datos, dm->transacion, QStringLiteral("SPCODCONTRATO"), {}, QStringLiteral("CODIGO")));
}

std::optional<TRechazo> CompruebaContrato(const TDatosContrato &d)
{
    if (d.inmueble <= 0)
        return TRechazo{QStringLiteral("CODINMUEBLE"), QStringLiteral("Debe indicar el inmueble")};
    if (d.proveedor <= 0)
        return TRechazo{QStringLiteral("CODPROVEEDOR"), QStringLiteral("Debe indicar el proveedor")};
    if (d.tipoServicio <= 0)
        return TRechazo{QStringLiteral("CODTIPO_SERVICIO"), QStringLiteral("Debe indicar el tipo de servicio")};
    if (d.titulo.trimmed().isEmpty())
        return TRechazo{QStringLiteral("TITULO"), QStringLiteral("Debe indicar la descripción del contrato")};
    if (FechaVacia(d.fechaAlta))
        return TRechazo{QStringLiteral("FECHA_ALTA"), QStringLiteral("Debe indicar la fecha de alta")};
    if (FechaVacia(d.fechaVencimiento))
        return TRechazo{QStringLiteral("FECHA_VENCIMIENTO"), QStringLiteral("Debe indicar la fecha de vencimiento")};
    return std::nullopt;
}

std::pair<QDate, QDate> FechasNuevoContrato(const QDate &hoy) { return {hoy, hoy.addDays(360)}; }

QDate PreAvisoPropuesto(const QDate &vencimiento) { return vencimiento.addDays(-30); }

QString CaptionAvisoContrato(const QString &finca, const QString &inmueble)
{
    return QStringLiteral("Contrato a punto de vencer, finca : ") + finca + QStringLiteral(" ( ") + inmueble +
           QStringLiteral(" ) ");
}

QDateTime InicioAviso(const QDate &dia) { return QDateTime(dia, QTime(9, 36)); }

void GrabaAvisoContrato(const TAvisoContrato &aviso)
{
    if (!aviso.preAviso.isValid() || FechaVacia(aviso.preAviso.startOfDay()))
        return;
    const QDateTime inicio = InicioAviso(aviso.preAviso);
    const bool existe = db::VariantToInteger(db::ReadValue(
                            dm->datos, dm->transacion,
                            QStringLiteral("select count(*) from agendax where cod_contrato = :COD_CONTRATO"),
                            {{QStringLiteral("COD_CONTRATO"), aviso.contrato}}))
                        > 0;

    PuntoSalvado punto("AVISO_CONTRATO");
    punto.Writes(QStringLiteral("AGENDAX"));
    db::Dataset q(dm->datos, dm->transacion);
    if (existe) {
        // Rows already on the new start are left as they are (an edit the user made in the agenda stays).
        q.SetSQL(QStringLiteral(
            "update agendax set parentid = null, tipe = 0, inicio = :INICIO, finish = :INICIO, options = 6,"
            " caption = :CAPTION, recurrenceindex = -1, recurrenceinfo = null, resourceid = null, location = null,"
            " mensage = :MENSAGE, reminderdate = :REMINDERDATE, reminderminutes = 15, state = 2,"
            " labelcolor = 536870912, actualstart = :INICIO, actualfinish = :INICIO, syncidfield = null,"
            " codcliente = null, actdemo = null, codactuacion = null, codusuario = :CODUSUARIO"
            " where cod_contrato = :COD_CONTRATO and (inicio is null or inicio <> :INICIO)"));
    } else {
        q.SetSQL(QStringLiteral(
            "insert into agendax (id, parentid, tipe, inicio, finish, options, caption, recurrenceindex, recurrenceinfo,"
            " resourceid, location, mensage, reminderdate, reminderminutes, state, labelcolor, actualstart, actualfinish,"
            " syncidfield, codcliente, actdemo, codactuacion, codusuario, cod_contrato)"
            " values (:ID, null, 0, :INICIO, :INICIO, 6, :CAPTION, -1, null, null, null, :MENSAGE, :REMINDERDATE, 15, 2,"
            " 536870912, :INICIO, :INICIO, null, null, null, null, :CODUSUARIO, :COD_CONTRATO)"));
        q.ParamByName(QStringLiteral("ID")) = db::VariantToInteger(
            db::ExecProcedure(dm->datos, dm->transacion, QStringLiteral("SPCODAGENDA"), {}, QStringLiteral("CODIGO")));
    }
    // The agenda keeps 200 characters of a subject; a message takes its whole column (3000), which
    // any title holds.
    q.ParamByName(QStringLiteral("INICIO")) = inicio;
    q.ParamByName(QStringLiteral("CAPTION")) = CaptionAvisoContrato(aviso.finca, aviso.inmueble).left(200);
    q.ParamByName(QStringLiteral("MENSAGE")) = aviso.titulo.left(3000);
    q.ParamByName(QStringLiteral("REMINDERDATE")) = QDateTime(aviso.preAviso, QTime(0, 0));
    q.ParamByName(QStringLiteral("CODUSUARIO")) = aviso.usuario.trimmed();
    q.ParamByName(QStringLiteral("COD_CONTRATO")) = aviso.contrato;
    q.ExecSQL();
    punto.Confirma();
}

void AbreConsultaContratos(db::Dataset &lista, const TFiltroContratos &filtro, const QDateTime &ahora)
{
    lista.Close();
    lista.SetSQL(QStringLiteral("select c.codigo, " TEXTO_INMUEBLE("i") " as inmueble, c.fecha_pre_aviso, c.codfinca,"
                                " co.nombre_finca as finca_nombre, c.numero_poliza, s.descripcion as tipo_servicio,"
                                " p.nombrecomercial as proveedor, c.fecha_alta, c.fecha_vencimiento, c.titulo") +
                 CondicionesContratos(filtro) + QStringLiteral(" order by c.fecha_vencimiento, c.codigo"));
    BindeaFiltro(lista, filtro, ahora);
    lista.Open();
}

std::vector<std::pair<QString, int>> CuentaContratosProveedor(const TFiltroContratos &filtro, const QDateTime &ahora)
{
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(QStringLiteral("select count(*) as cuantos, p.nombrecomercial as descripcion") + CondicionesContratos(filtro) +
             QStringLiteral(" group by p.nombrecomercial order by p.nombrecomercial"));
    BindeaFiltro(q, filtro, ahora);
    q.Open();
    return CuentasSectores(q);
}

bool ContratoVencido(const QDateTime &vencimiento, const QDate &hoy)
{
    return !FechaVacia(vencimiento) && vencimiento.date() < hoy;
}

void BorraContrato(int codigo)
{
    PuntoSalvado punto("BORRA_CONTRATO");
    punto.Writes(QStringLiteral("CONTRATOS"), codigo);
    db::ExecSql(dm->datos, dm->transacion, QStringLiteral("delete from contratos where codigo = :CODIGO"),
                {{QStringLiteral("CODIGO"), codigo}});
    punto.Confirma();
}
