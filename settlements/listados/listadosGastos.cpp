#include "settlements/listados/listadosGastos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "core/base/moduloDatos.h"
#include "core/base/textos.h"
#include "core/comun/umensajes.h"
#include "db/statements.h"

namespace {

// The supplier's tax identifier and name of an entry G that has one (CODPROVEEDOR above 0).
const char kProveedor[] = " LEFT JOIN PROVEEDORES S ON S.CODIGO = G.CODPROVEEDOR AND G.CODPROVEEDOR > 0 ";
const char kColumnasProveedor[] = ", S.CIF AS PROVEEDOR_CIF, S.NOMBREFISCAL AS PROVEEDOR_NOMBRE ";

// The unit of an entry G (I) and its first tenant (Q): the floor line is null when a part is.
const char kColumnasInmueble[] =
    "SELECT F.NOMBRE_FINCA, I.DIR || ' ' || I.DIRNUM || ' ' || I.DIRPISO AS INMUEBLE_PISO, "
    "I.DIRLETRA AS INMUEBLE_LETRA, G.FECHAALTA, G.*, Q.APEYNOM AS NOMBRE_INQUILINO, "
    "COALESCE(I.DIR || ' ' || I.DIRNUM || ' ' || I.DIRPISO || ' ' || I.DIRLETRA, '') AS PROPIEDAD";
const char kUnionInmueble[] = " FROM {TABLA} G JOIN ALQ_FINCAS F ON F.CODIGO = G.CODFINCA "
                              "LEFT JOIN ALQ_INMUEBLES I ON I.CODIGO = G.CODINMUEBLE "
                              "LEFT JOIN ALQ_INQUILINOS Q ON Q.CODIGO = I.CODINQUILINO1 ";

// `select` over the settled table only (the historic mode), or the live and the paid settled rows.
QString DeTablas(const QString &select, bool historico)
{
    if (!historico)
        return ActualesYLiquidados(select, kTablasGastos, QStringLiteral("G"));
    QString s = select;
    return s.replace(QLatin1String("{TABLA}"), QLatin1String(kTablasGastos.liquidada)).replace(QLatin1String("{PAGADO}"), QString());
}

} // namespace

void ListadoGastos(bool historico)
{
    TfrmListadoGastos frm;
    frm.lHistorico = historico;
    frm.exec();
}

void ListadoGastosInmuebles(bool historico)
{
    TfrmListadoGastosInmuebles frm;
    frm.lHistorico = historico;
    frm.exec();
}

void ListadoGastosPropietarios() { MuestraListado<TfrmListadoGastosPropietarios>(); }
void ListadoFacturasProveedor() { MuestraListado<Tfrm347>(); }
void ListadoModelo347() { MuestraListado<TfrmTrim347>(); }
void ListadoModelo347Inquilinos() { MuestraListado<Tfrm34>(); }
void ListadoRetencionesPropietarios() { MuestraListado<TfrmRetencionPropietarios>(); }
void ListadoRetencionesProveedores() { MuestraListado<TfrmRetencionProveedor>(); }
void ListadoIvaRepercutido() { MuestraListado<TfrmIvaRepercutido>(); }
void ListadoIvaSoportado() { MuestraListado<TfrmIvaSoportado>(); }

TFechasProcedimiento FechasProcedimiento(const TfrmListado::TParFechas &par, const QDate &desdeVacia)
{
    const QDate desde = TfrmListado::Fecha(par.desde), hasta = TfrmListado::Fecha(par.hasta);
    return {(FechaListadoVacia(desde) ? desdeVacia : desde).startOfDay(),
            (FechaListadoVacia(hasta) ? QDate::currentDate().addDays(18250) : hasta).startOfDay()};
}

// Expenses.

TfrmListadoGastosBase::TfrmListadoGastosBase(const QString &titulo, QWidget *parent) : TfrmListado(titulo, parent) {}

QString TfrmListadoGastosBase::ConDetalle(const QString &plantilla) const
{
    return chkProveedor->isChecked() ? plantilla + QStringLiteral("2") : plantilla;
}

TfrmListadoGastos::TfrmListadoGastos(QWidget *parent)
    : TfrmListadoGastosBase(QStringLiteral("Listado de Gastos / Ingresos"), parent)
{
    setObjectName(QStringLiteral("frmListadoGastos"));
    Fincas = AnadeRango(QStringLiteral("Desde la Finca"), QStringLiteral("Hasta la Finca"), TRango::Fincas);
    Fechas = AnadeFechas(QStringLiteral("Desde fecha Emisión"), QStringLiteral("Hasta Fecha Emisión"));
    chkProveedor = AnadeOpcion(QStringLiteral("Desglosar los datos del proveedor"));
}

TConsultaListado TfrmListadoGastos::Consulta() const
{
    TConsultaListado c{QStringLiteral("SELECT F.NOMBRE_FINCA, G.FECHAALTA, G.*") + kColumnasProveedor +
                           QStringLiteral(" FROM {TABLA} G JOIN ALQ_FINCAS F ON F.CODIGO = G.CODFINCA") + kProveedor +
                           QStringLiteral(" WHERE 1 = 1 "),
                       {}};
    FiltraNombres(c, QStringLiteral("F.NOMBRE_FINCA"), QStringLiteral("FINCA"), Limites(Fincas));
    FiltraFechas(c, QStringLiteral("G.FECHAALTA"), QStringLiteral("ALTA"), Limites(Fechas));
    c.sql = DeTablas(c.sql + QStringLiteral(" {PAGADO}"), lHistorico) + QStringLiteral(" ORDER BY 1, 2");
    return c;
}

TfrmListadoGastosInmuebles::TfrmListadoGastosInmuebles(QWidget *parent)
    : TfrmListadoGastosBase(QStringLiteral("Listado de gastos por inmueble"), parent)
{
    setObjectName(QStringLiteral("frmListadoGastosInmuebles"));
    Fincas = AnadeRango(QStringLiteral("Desde la Finca"), QStringLiteral("Hasta la Finca"), TRango::Fincas);
    Fechas = AnadeFechas(QStringLiteral("Desde fecha Emisión"), QStringLiteral("Hasta Fecha Emisión"));
    chkProveedor = AnadeOpcion(QStringLiteral("Desglosar los datos del proveedor"));
}

TConsultaListado TfrmListadoGastosInmuebles::Consulta() const
{
    TConsultaListado c{QString::fromUtf8(kColumnasInmueble) + kColumnasProveedor + kUnionInmueble + kProveedor +
                           QStringLiteral(" WHERE 1 = 1 "),
                       {}};
    FiltraNombres(c, QStringLiteral("F.NOMBRE_FINCA"), QStringLiteral("FINCA"), Limites(Fincas));
    FiltraFechas(c, QStringLiteral("G.FECHAALTA"), QStringLiteral("ALTA"), Limites(Fechas));
    // The settled copies alone go by the unit's floor and door; with the live ones, by the unit's line.
    c.sql = lHistorico ? DeTablas(c.sql, true) + QStringLiteral(" ORDER BY F.NOMBRE_FINCA, I.DIRPISO, I.DIRLETRA, G.FECHAALTA")
                       : DeTablas(c.sql + QStringLiteral(" {PAGADO}"), false) + QStringLiteral(" ORDER BY 1, 2, 3, 4");
    return c;
}

TfrmListadoGastosPropietarios::TfrmListadoGastosPropietarios(QWidget *parent)
    : TfrmListadoGastosBase(QStringLiteral("Listado de gastos por propietario"), parent)
{
    setObjectName(QStringLiteral("frmListadoGastosPropietarios"));
    edPropietario = AnadeNombre(QStringLiteral("Propietario"), TRango::Propietarios);
    Fechas = AnadeFechas(QStringLiteral("Desde fecha Emisión"), QStringLiteral("Hasta Fecha Emisión"));
    chkProveedor = AnadeOpcion(QStringLiteral("Desglosar los datos del proveedor"));
}

bool TfrmListadoGastosPropietarios::FechasEnOrden() const
{
    if (!TfrmListado::FechasEnOrden())
        return false;
    if (edPropietario->text().trimmed().isEmpty()) {
        MostrarMensaje(QStringLiteral("Debe elegir un propietario"), kError, kBotonOk);
        return false;
    }
    return true;
}

TConsultaListado TfrmListadoGastosPropietarios::Consulta() const
{
    // The building's owner must hold a share of it; EXISTS keeps one row per entry however many
    // shares he holds, and never merges two equal entries.
    TConsultaListado c{QString::fromUtf8(kColumnasInmueble) + kColumnasProveedor + QStringLiteral(", F.CODPROPIETARIO") +
                           kUnionInmueble + kProveedor +
                           QStringLiteral(" WHERE EXISTS (SELECT 1 FROM ALQ_INMUEBLES_INDIVISOS X WHERE X.CODFINCA = F.CODIGO "
                                          "AND X.CODPROPIETARIO = F.CODPROPIETARIO) "
                                          "AND F.CODIGO IN (SELECT X.CODFINCA FROM ALQ_INMUEBLES_INDIVISOS X "
                                          "JOIN ALQ_PROPIETARIOS P ON P.CODIGO = X.CODPROPIETARIO "
                                          "WHERE P.APEYNOM = :PROPIETARIO) "),
                       {}};
    // The whole name, blank-filled: the beginning of a name is no owner.
    c.parametros[QStringLiteral("PROPIETARIO")] = RellenaDerecha(edPropietario->text(), AnchoRango(TRango::Propietarios), u' ');
    FiltraFechas(c, QStringLiteral("G.FECHAALTA"), QStringLiteral("ALTA"), Limites(Fechas));
    c.sql = DeTablas(c.sql + QStringLiteral(" {PAGADO}"), false) + QStringLiteral(" ORDER BY 1, 2, 3, 4");
    return c;
}

// Form 347: suppliers.

Tfrm347::Tfrm347(QWidget *parent) : TfrmListado(QStringLiteral("Listado de Facturas por proveedor"), parent)
{
    setObjectName(QStringLiteral("frm347"));
    Fincas = AnadeRango(QStringLiteral("Desde la Finca"), QStringLiteral("Hasta la Finca"), TRango::Fincas);
    Fechas = AnadeFechas(QStringLiteral("Desde fecha Emisión"), QStringLiteral("Hasta Fecha Emisión"));
}

TConsultaListado Tfrm347::Consulta() const
{
    TConsultaListado c{QStringLiteral("SELECT S.CIF, S.NOMBREFISCAL, G.EUROPRINCIPAL, G.EUROIVA, G.EUROIRPF, G.EUROIMPORTE, "
                                      "G.AEUROIMPORTE FROM {TABLA} G JOIN ALQ_FINCAS F ON F.CODIGO = G.CODFINCA "
                                      "LEFT JOIN PROVEEDORES S ON S.CODIGO = G.CODPROVEEDOR WHERE 1 = 1 "),
                       {}};
    FiltraNombres(c, QStringLiteral("F.NOMBRE_FINCA"), QStringLiteral("FINCA"), Limites(Fincas));
    FiltraFechas(c, QStringLiteral("G.FECHAALTA"), QStringLiteral("ALTA"), Limites(Fechas));
    // One row per supplier over every entry, live and settled, paid or not.
    c.sql = QStringLiteral("SELECT CIF, NOMBREFISCAL, SUM(EUROPRINCIPAL) AS TOTALBASE, SUM(EUROIVA) AS TOTALIVA, "
                           "SUM(EUROIRPF) AS TOTALIRPF, SUM(EUROIMPORTE) AS TOTALFACTURA, SUM(AEUROIMPORTE) AS TOTALPAGADO "
                           "FROM (") +
            ActualesYLiquidados(c.sql + QStringLiteral(" {PAGADO}"), kTablasGastos, QStringLiteral("G"), false) +
            QStringLiteral(") GROUP BY CIF, NOMBREFISCAL ORDER BY NOMBREFISCAL, CIF");
    return c;
}

TfrmTrim347::TfrmTrim347(QWidget *parent) : TfrmListado(QStringLiteral("Listado modelo 347"), parent)
{
    setObjectName(QStringLiteral("frmTrim347"));
    Propietarios = AnadeRango(QStringLiteral("Desde el propietario"), QStringLiteral("Hasta el propietario"), TRango::Propietarios);
    Fincas = AnadeRango(QStringLiteral("Desde la Finca"), QStringLiteral("Hasta la Finca"), TRango::Fincas);
    Fechas = AnadeFechas(QStringLiteral("Desde fecha Emisión"), QStringLiteral("Hasta Fecha Emisión"));
}

TConsultaListado TfrmTrim347::Consulta() const
{
    TConsultaListado c{QStringLiteral("SELECT S.CIF, S.NOMBREFISCAL, G.PERIODO, G.EUROIMPORTE FROM {TABLA} G "
                                      "JOIN ALQ_FINCAS F ON F.CODIGO = G.CODFINCA "
                                      "JOIN ALQ_PROPIETARIOS P ON P.CODIGO = F.CODPROPIETARIO "
                                      "LEFT JOIN PROVEEDORES S ON S.CODIGO = G.CODPROVEEDOR "
                                      "WHERE G.CODPROVEEDOR IS NOT NULL "),
                       {}};
    FiltraNombres(c, QStringLiteral("P.APEYNOM"), QStringLiteral("PROPIETARIO"), Limites(Propietarios));
    FiltraNombres(c, QStringLiteral("F.NOMBRE_FINCA"), QStringLiteral("FINCA"), Limites(Fincas));
    FiltraFechas(c, QStringLiteral("G.FECHAALTA"), QStringLiteral("ALTA"), Limites(Fechas));
    c.sql = QStringLiteral("SELECT CIF, NOMBREFISCAL, PERIODO, SUM(EUROIMPORTE) AS TOTALFACTURA FROM (") +
            ActualesYLiquidados(c.sql + QStringLiteral(" {PAGADO}"), kTablasGastos, QStringLiteral("G"), false) +
            QStringLiteral(") GROUP BY CIF, NOMBREFISCAL, PERIODO ORDER BY NOMBREFISCAL, PERIODO");
    return c;
}

// Form 347: tenants.

Tfrm34::Tfrm34(QWidget *parent) : TfrmListado(QStringLiteral("Informe de importes ( modelo 347 )"), parent)
{
    setObjectName(QStringLiteral("frm34"));
    Fincas = AnadeRango(QStringLiteral("Desde la Finca"), QStringLiteral("Hasta la Finca"), TRango::Fincas);
    Inquilinos = AnadeRango(QStringLiteral("Desde Inquilino"), QStringLiteral("Hasta el Inquilino"), TRango::Inquilinos);
    Fechas = AnadeFechas(QStringLiteral("Desde fecha Emisión"), QStringLiteral("Hasta Fecha Emisión"));
}

TConsultaListado Tfrm34::Consulta() const
{
    // The work table is filled for this request first; it holds this request's rows only.
    const TFechasProcedimiento f = FechasProcedimiento(Fechas, QDate(2000, 1, 1));
    const TLimitesNombre fincas = Limites(Fincas), inquilinos = Limites(Inquilinos);
    db::ExecProcedure(dm->datos, dm->transacion, QStringLiteral("CALCULA347"),
                      {{QStringLiteral("DESDE"), fincas.desde},
                       {QStringLiteral("HASTA"), fincas.hasta},
                       {QStringLiteral("DESDEFECHA"), f.desde},
                       {QStringLiteral("HASTAFECHA"), f.hasta},
                       {QStringLiteral("DESDEAPEYNOM"), inquilinos.desde},
                       {QStringLiteral("HASTAAPEYNOM"), inquilinos.hasta}});
    // Each owner's declaration apart: whose each tenant's totals are.
    return {QStringLiteral("SELECT I.CODPROPIETARIO, TRIM(P.APEYNOM) AS PROPIETARIO, TRIM(P.NIF) AS PROPIETARIO_NIF, "
                           "TRIM(I.NIF) AS NIF, TRIM(I.APEYNOM) AS APEYNOM, I.TRIMESTRE, SUM(I.TOTALBASE) AS TOTALBASE, "
                           "SUM(I.TOTALIVA) AS TOTALIVA, SUM(I.TOTALIRPF) AS TOTALIRPF, SUM(I.TOTALFACTURA) AS TOTALFACTURA, "
                           "SUM(I.TOTALPAGADO) AS TOTALPAGADO FROM IMP347 I LEFT JOIN ALQ_PROPIETARIOS P ON P.CODIGO = I.CODPROPIETARIO "
                           "WHERE I.MAYOR3000 = 'S' GROUP BY I.CODPROPIETARIO, TRIM(P.APEYNOM), TRIM(P.NIF), TRIM(I.NIF), "
                           "TRIM(I.APEYNOM), I.TRIMESTRE ORDER BY 2, 1, 5, 4, 6"),
            {}};
}

// Withholdings.

TfrmRetencion::TfrmRetencion(const QString &titulo, bool porProveedor, QWidget *parent)
    : TfrmListado(titulo, parent), porProveedor_(porProveedor)
{
    Nombres = porProveedor ? AnadeRango(QStringLiteral("Desde el Proveedor"), QStringLiteral("Hasta el Proveedor"), TRango::Proveedores)
                           : AnadeRango(QStringLiteral("Desde el Propietario"), QStringLiteral("Hasta el Propietario"),
                                        TRango::Propietarios);
    Fechas = AnadeFechas(QStringLiteral("Desde la Fecha"), QStringLiteral("Hasta la Fecha"));
}

TConsultaListado TfrmRetencion::Consulta() const
{
    const TLimitesFechas fechas = Limites(Fechas, QDate(2005, 1, 1));
    // The live entries of the owners' buildings and the settled ones of closed settlements, paid in
    // full and no longer live, under the settlement's owner: the rows the withholding returns count,
    // a credit note's withholding with its sign.
    const QString columnas = QStringLiteral("G.FECHAALTA, G.DESCRIPCION, G.EUROPRINCIPAL, G.EUROIRPF, G.PORCENTAJEIRPF, "
                                            "G.NUMFACTURA, G.CODFINCA, G.FECHACOBRO, G.CODPROVEEDOR, G.CUENTACONTABLE, "
                                            "F.NOMBRE_FINCA, ");
    const QString entradas =
        QStringLiteral("SELECT ") + columnas +
        QStringLiteral("F.CODPROPIETARIO FROM ALQ_GASTOSINGRESOS G JOIN ALQ_FINCAS F ON F.CODIGO = G.CODFINCA "
                       "WHERE G.AEUROIRPF <> 0 UNION ALL SELECT ") +
        columnas +
        QStringLiteral("L.CODPROPIETARIO FROM LIQUIDACION_ALQ_GASTOSINGRESOS G "
                       "JOIN LIQUIDACION L ON L.CODIGO = G.CODIGOLIQUIDACION JOIN ALQ_FINCAS F ON F.CODIGO = G.CODFINCA "
                       "WHERE L.CERRADA = 'S' AND G.AEUROIRPF <> 0 AND ") +
        CondicionPagado(QStringLiteral("G")) +
        QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM ALQ_GASTOSINGRESOS V WHERE V.CODIGO = G.CODIGO)");
    TConsultaListado c{QStringLiteral("SELECT G.FECHAALTA, G.DESCRIPCION, G.EUROPRINCIPAL, G.EUROIRPF, G.PORCENTAJEIRPF, "
                                      "G.NUMFACTURA, G.CODFINCA, COALESCE(K.DESCRIPCION, '') AS DESCUENTA, G.NOMBRE_FINCA, "
                                      "G.CODPROPIETARIO, P.APEYNOM AS NOMBRE_PROPIETARIO, S.NOMBRECOMERCIAL AS NOMBRE_PROVEEDOR, "
                                      "CAST(:FECHADESDE AS TIMESTAMP) AS FECHADESDE, CAST(:FECHAHASTA AS TIMESTAMP) AS FECHAHASTA "
                                      "FROM (") +
                           entradas +
                           QStringLiteral(") G JOIN ALQ_PROPIETARIOS P ON P.CODIGO = G.CODPROPIETARIO "
                                          "LEFT JOIN CONTA_CUENTAS K ON K.CUENTA = G.CUENTACONTABLE ") +
                           (porProveedor_ ? QStringLiteral("JOIN") : QStringLiteral("LEFT JOIN")) +
                           QStringLiteral(" PROVEEDORES S ON S.CODIGO = G.CODPROVEEDOR WHERE 1 = 1 "),
                       {}};
    // The bounds the template shows: the first and the last day taken.
    c.parametros[QStringLiteral("FECHADESDE")] = fechas.desde;
    c.parametros[QStringLiteral("FECHAHASTA")] = fechas.antesDe.addDays(-1);
    FiltraNombres(c, porProveedor_ ? QStringLiteral("S.NOMBRECOMERCIAL") : QStringLiteral("P.APEYNOM"), QStringLiteral("NOMBRE"),
                  Limites(Nombres));
    FiltraFechas(c, QStringLiteral("G.FECHACOBRO"), QStringLiteral("COBRO"), fechas);
    c.sql += porProveedor_ ? QStringLiteral(" ORDER BY S.NOMBRECOMERCIAL, P.APEYNOM, G.FECHAALTA")
                           : QStringLiteral(" ORDER BY P.APEYNOM, S.NOMBRECOMERCIAL, G.FECHAALTA");
    return c;
}

TfrmRetencionPropietarios::TfrmRetencionPropietarios(QWidget *parent)
    : TfrmRetencion(QStringLiteral("Retenciones efectuadas por Propietarios"), false, parent)
{
    setObjectName(QStringLiteral("frmRetencionPropietarios"));
}

TfrmRetencionProveedor::TfrmRetencionProveedor(QWidget *parent)
    : TfrmRetencion(QStringLiteral("Retenciones efectuadas a proveedores"), true, parent)
{
    setObjectName(QStringLiteral("frmRetencionProveedor"));
}

// VAT books.

TfrmIvaRepercutido::TfrmIvaRepercutido(QWidget *parent) : TfrmListado(QStringLiteral("Listado de IVA Repercutido"), parent)
{
    setObjectName(QStringLiteral("frmIvaRepercutido"));
    Propietarios = AnadeRango(QStringLiteral("Desde el Propietario"), QStringLiteral("Hasta el Propietario"), TRango::Propietarios);
    Fechas = AnadeFechas(QStringLiteral("Desde fecha Emisión"), QStringLiteral("Hasta Fecha Emisión"));
    cbSerie = AnadeLista(QStringLiteral("Serie de Facturación"), QStringLiteral("SELECT * FROM SERIE_FACTURACION ORDER BY CODIGO"));
}

TConsultaListado TfrmIvaRepercutido::Consulta() const
{
    // An empty "Desde" leaves the period without a lower limit.
    const TFechasProcedimiento f = FechasProcedimiento(Fechas, QDate(1899, 12, 30));
    const QVariant serie = Clave(cbSerie);
    db::ExecProcedure(dm->datos, dm->transacion, QStringLiteral("SP_RELLENA_TMPREPERCUTIDO"),
                      {{QStringLiteral("FECHADESDE"), f.desde},
                       {QStringLiteral("FECHAHASTA"), f.hasta},
                       {QStringLiteral("CODSERIE"), serie.isNull() ? 0 : serie.toInt()}});
    TConsultaListado c{QStringLiteral("SELECT T.*, TRIM(CAST(T.CODINMUEBLE AS VARCHAR(11))) || TRIM(COALESCE(T.INQUILINO, '')) "
                                      "AS CADENA FROM TMP_REPERCUTIDO T WHERE 1 = 1 "),
                       {}};
    FiltraNombres(c, QStringLiteral("T.PROPIETARIO"), QStringLiteral("PROPIETARIO"), Limites(Propietarios));
    c.sql += QStringLiteral(" ORDER BY T.PROPIETARIO, T.INMUEBLE, T.INQUILINO, T.ULT_FACTURA, T.FECHAEMISION");
    return c;
}

TfrmIvaSoportado::TfrmIvaSoportado(QWidget *parent) : TfrmListado(QStringLiteral("Listado Iva Soportado"), parent)
{
    setObjectName(QStringLiteral("frmIvaSoportado"));
    Propietarios = AnadeRango(QStringLiteral("Desde el Propietario"), QStringLiteral("Hasta el Propietario"), TRango::Propietarios);
    Fechas = AnadeFechas(QStringLiteral("Desde fecha Emisión"), QStringLiteral("Hasta Fecha Emisión"));
}

TConsultaListado TfrmIvaSoportado::Consulta() const
{
    const TFechasProcedimiento f = FechasProcedimiento(Fechas, QDate(1899, 12, 30));
    db::ExecProcedure(dm->datos, dm->transacion, QStringLiteral("SP_RELLENA_TMPSOPORTADO"),
                      {{QStringLiteral("FECHADESDE"), f.desde}, {QStringLiteral("FECHAHASTA"), f.hasta}});
    // A paid credit note is in the book with its sign, as in the return.
    TConsultaListado c{QStringLiteral("SELECT T.* FROM TMP_SOPORTADO T WHERE T.AEUROPRINCIPAL <> 0 "), {}};
    FiltraNombres(c, QStringLiteral("T.PROPIETARIO"), QStringLiteral("PROPIETARIO"), Limites(Propietarios));
    c.sql += QStringLiteral(" ORDER BY T.PROPIETARIO, T.FECHAALTA");
    return c;
}
