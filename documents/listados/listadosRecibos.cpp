#include "documents/listados/listadosRecibos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The live and the settled receipts of `select` (the receipt as V, its building as F), buildings
// and `columnaFecha` in their ranges.
TConsultaListado RecibosDeFincas(const QString &select, const TfrmListado::TParRango &fincas,
                                 const QString &columnaFecha, const TfrmListado::TParFechas &fechas)
{
    TConsultaListado c{select + QStringLiteral(" WHERE 1 = 1 "), {}};
    FiltraNombres(c, QStringLiteral("F.NOMBRE_FINCA"), QStringLiteral("FINCA"), TfrmListado::Limites(fincas));
    FiltraFechas(c, columnaFecha, QStringLiteral("FECHA"), TfrmListado::Limites(fechas));
    c.sql = ActualesYLiquidados(c.sql + QStringLiteral(" {PAGADO}"), kTablasRecibos, QStringLiteral("V"));
    return c;
}

} // namespace

void ListadoRecibos() { MuestraListado<TfrmListadoRecibos>(); }
void ListadoPendientes() { MuestraListado<TfrmListadoPendientes>(); }
void ListadoBajas() { MuestraListado<TfrmListadoBajas>(); }
void ListadoConceptosAgrupados() { MuestraListado<TfrmListadoAgrupado>(); }
void ListadoRecibosCobrados() { MuestraListado<TfrmListadoRecibosFecha>(); }
void ListadoHonorarios() { MuestraListado<TfrmListadoHonorarios>(); }

// Receipts.

TfrmListadoRecibos::TfrmListadoRecibos(QWidget *parent) : TfrmListado(QStringLiteral("Informe de Recibos"), parent)
{
    setObjectName(QStringLiteral("frmListadoRecibos"));
    Fincas = AnadeRango(QStringLiteral("Desde la finca"), QStringLiteral("Hasta la finca"), TRango::Fincas);
    Propietarios = AnadeRango(QStringLiteral("Desde el Propietario"), QStringLiteral("Hasta el Propietario"), TRango::Propietarios);
    Inquilinos = AnadeRango(QStringLiteral("Desde Inquilino"), QStringLiteral("Hasta el Inquilino"), TRango::Inquilinos);
    Fechas = AnadeFechas(QStringLiteral("Desde fecha Emisión"), QStringLiteral("Hasta Fecha Emisión"));
    cbSerie = AnadeLista(QStringLiteral("Serie de Facturación"), QStringLiteral("SELECT * FROM SERIE_FACTURACION ORDER BY CODIGO"));
    Estado = AnadeEstadoRecibos();
}

TConsultaListado TfrmListadoRecibos::Consulta() const
{
    TConsultaListado c{QStringLiteral("SELECT V.PROPIETARIO, V.APEYNOM, V.FECHAEMISION, V.*, S.PREFIJO FROM {TABLA} V "
                                      "JOIN SERIE_FACTURACION S ON S.CODIGO = V.CODSERIE "
                                      "JOIN ALQ_FINCAS F ON F.CODIGO = V.CODFINCA WHERE 1 = 1 "),
                       {}};
    FiltraNombres(c, QStringLiteral("V.PROPIETARIO"), QStringLiteral("PROPIETARIO"), Limites(Propietarios));
    FiltraNombres(c, QStringLiteral("V.APEYNOM"), QStringLiteral("INQUILINO"), Limites(Inquilinos));
    FiltraNombres(c, QStringLiteral("F.NOMBRE_FINCA"), QStringLiteral("FINCA"), Limites(Fincas));
    FiltraFechas(c, QStringLiteral("V.FECHAEMISION"), QStringLiteral("EMISION"), Limites(Fechas));
    FiltraEstadoRecibos(c, Estado.Estado(), Clave(cbSerie));
    c.sql = ActualesYLiquidados(c.sql + QStringLiteral(" {PAGADO}"), kTablasRecibos, QStringLiteral("V")) +
            QStringLiteral(" ORDER BY 1, 2, 3");
    return c;
}

// Pending receipts.

TfrmListadoPendientes::TfrmListadoPendientes(QWidget *parent)
    : TfrmListado(QStringLiteral("Informe de Recibos pendientes"), parent)
{
    setObjectName(QStringLiteral("frmListadoPendientes"));
    Propietarios = AnadeRango(QStringLiteral("Desde el Propietario"), QStringLiteral("Hasta el Propietario"), TRango::Propietarios);
    edInquilino = AnadeNombre(QStringLiteral("Inquilino"), TRango::Inquilinos);
}

TConsultaListado TfrmListadoPendientes::Consulta() const
{
    TConsultaListado c{QStringLiteral("SELECT V.* FROM ALQ_VOLUNTA V WHERE V.FECHABAJA IS NULL AND ") +
                           CondicionPendiente(QStringLiteral("V")),
                       {}};
    FiltraNombres(c, QStringLiteral("V.PROPIETARIO"), QStringLiteral("PROPIETARIO"), Limites(Propietarios));
    FiltraNombres(c, QStringLiteral("V.APEYNOM"), QStringLiteral("INQUILINO"),
                  LimitesNombre(edInquilino->text(), edInquilino->text(), AnchoRango(TRango::Inquilinos)));
    c.sql += QStringLiteral(" ORDER BY V.PROPIETARIO, V.APEYNOM, V.FECHAEMISION");
    return c;
}

// Cancelled receipts.

TfrmListadoBajas::TfrmListadoBajas(QWidget *parent) : TfrmListado(QStringLiteral("Informe de Bajas"), parent)
{
    setObjectName(QStringLiteral("frmListadoBajas"));
    Propietarios = AnadeRango(QStringLiteral("Desde el Propietario"), QStringLiteral("Hasta el Propietario"), TRango::Propietarios);
    Fechas = AnadeFechas(QStringLiteral("Desde la Fecha"), QStringLiteral("Hasta la Fecha"));
}

TConsultaListado TfrmListadoBajas::Consulta() const
{
    TConsultaListado c{QStringLiteral("SELECT V.* FROM ALQ_VOLUNTA V WHERE V.FECHABAJA IS NOT NULL "), {}};
    FiltraNombres(c, QStringLiteral("V.PROPIETARIO"), QStringLiteral("PROPIETARIO"), Limites(Propietarios));
    FiltraFechas(c, QStringLiteral("V.FECHABAJA"), QStringLiteral("BAJA"), Limites(Fechas));
    c.sql += QStringLiteral(" ORDER BY V.PROPIETARIO, V.FECHABAJA");
    return c;
}

// Concepts between dates.

TfrmListadoAgrupado::TfrmListadoAgrupado(QWidget *parent)
    : TfrmListado(QStringLiteral("Informe de conceptos entre fechas"), parent)
{
    setObjectName(QStringLiteral("frmListadoAgrupado"));
    Fincas = AnadeRango(QStringLiteral("Desde la Finca"), QStringLiteral("Hasta la Finca"), TRango::Fincas);
    Fechas = AnadeFechas(QStringLiteral("Desde fecha Emisión"), QStringLiteral("Hasta Fecha Emisión"));
}

TConsultaListado TfrmListadoAgrupado::Consulta() const
{
    TConsultaListado c = RecibosDeFincas(QStringLiteral("SELECT F.NOMBRE_FINCA, V.FECHAEMISION, A.DESCONCEPTO, A.EUROBASE, "
                                                        "A.EUROIVA, A.EURORETENCION, A.EUROIMPORTE FROM ALQ_ATRIVAR_R A "
                                                        "JOIN {TABLA} V ON V.CODRECAUDACION = A.CODRECAUDACION "
                                                        "JOIN ALQ_FINCAS F ON F.CODIGO = V.CODFINCA"),
                                         Fincas, QStringLiteral("V.FECHAEMISION"), Fechas);
    // The sums run over every line, live and settled: a group in both parts is one row with its total.
    c.sql = QStringLiteral("SELECT NOMBRE_FINCA, FECHAEMISION, DESCONCEPTO, SUM(EUROBASE) AS BASEIMPONIBLE, "
                           "SUM(EUROIVA) AS IVA, SUM(EURORETENCION) AS IRPF, SUM(EUROIMPORTE) AS IMPORTE FROM (") +
            c.sql +
            QStringLiteral(") GROUP BY NOMBRE_FINCA, FECHAEMISION, DESCONCEPTO ORDER BY NOMBRE_FINCA, DESCONCEPTO, FECHAEMISION");
    return c;
}

// Collected invoices.

TfrmListadoRecibosFecha::TfrmListadoRecibosFecha(QWidget *parent)
    : TfrmListado(QStringLiteral("Listado de facturas cobradas entre fechas"), parent)
{
    setObjectName(QStringLiteral("frmListadoRecibosFecha"));
    Fincas = AnadeRango(QStringLiteral("Desde la Finca"), QStringLiteral("Hasta la Finca"), TRango::Fincas);
    Fechas = AnadeFechas(QStringLiteral("Desde fecha de pago"), QStringLiteral("Hasta Fecha de pago"));
}

TConsultaListado TfrmListadoRecibosFecha::Consulta() const
{
    // Two equal partial payments of a receipt are two rows.
    TConsultaListado c = RecibosDeFincas(QStringLiteral("SELECT V.REFRECIBO, V.APEYNOM, F.CODIGO AS CODFINCA, F.NOMBRE_FINCA, "
                                                        "V.INMUEBLE, C.FECHACOBRO, V.EUROIMPORTE AS IMPORTERECIBO, "
                                                        "C.EUROIMPORTE AS IMPORTEPAGADO FROM ALQ_COBRO_BASE C "
                                                        "JOIN {TABLA} V ON V.CODRECAUDACION = C.CODRECAUDACION "
                                                        "JOIN ALQ_FINCAS F ON F.CODIGO = V.CODFINCA"),
                                         Fincas, QStringLiteral("C.FECHACOBRO"), Fechas);
    c.sql += QStringLiteral(" ORDER BY 2, 6");
    return c;
}

// Fee invoices.

TfrmListadoHonorarios::TfrmListadoHonorarios(QWidget *parent)
    : TfrmListado(QStringLiteral("Factura de honorarios entre fechas"), parent)
{
    setObjectName(QStringLiteral("frmListadoHonorarios"));
    Fincas = AnadeRango(QStringLiteral("Desde la Finca"), QStringLiteral("Hasta la Finca"), TRango::Fincas);
    Propietarios = AnadeRango(QStringLiteral("Desde el Propietario"), QStringLiteral("Hasta el Propietario"), TRango::Propietarios);
    Fechas = AnadeFechas(QStringLiteral("Desde fecha Emisión"), QStringLiteral("Hasta Fecha Emisión"));
    chkDetallar = AnadeOpcion(QStringLiteral("Detallar el nombre de los propietarios"));
    chkAgrupar = AnadeOpcion(QStringLiteral("Agrupar datos por fincas"));
}

TConsultaListado TfrmListadoHonorarios::Consulta() const
{
    TConsultaListado c{QStringLiteral("SELECT P.NIF AS PROPIETARIO_NIF, P.APEYNOM AS PROPIETARIO_NOMBRE, L.CODFINCA, "
                                      "F.NOMBRE_FINCA, H.FACTURA_FECHA, H.FACTURA_NUMERO, H.RESULTADO_PRINCIPAL, "
                                      "H.RESULTADO_IVA, H.RESULTADO_IRPF, H.RESULTADO_IMPORTE "
                                      "FROM LIQUIDACION_HONORARIOS H JOIN LIQUIDACION L ON L.CODIGO = H.CODIGO "
                                      "JOIN ALQ_FINCAS F ON F.CODIGO = L.CODFINCA "
                                      "JOIN ALQ_PROPIETARIOS P ON P.CODIGO = H.CODPROPIETARIO WHERE 1 = 1 "),
                       {}};
    FiltraNombres(c, QStringLiteral("F.NOMBRE_FINCA"), QStringLiteral("FINCA"), Limites(Fincas));
    FiltraNombres(c, QStringLiteral("P.APEYNOM"), QStringLiteral("PROPIETARIO"), Limites(Propietarios));
    FiltraFechas(c, QStringLiteral("H.FACTURA_FECHA"), QStringLiteral("FACTURA"), Limites(Fechas));
    // Invoice numbers are digits kept as text: 9 comes before 10.
    const QString numero = QStringLiteral("LPAD(TRIM(H.FACTURA_NUMERO), 10, '0')");
    c.sql += chkAgrupar->isChecked() ? QStringLiteral(" ORDER BY F.NOMBRE_FINCA, H.FACTURA_FECHA, ") + numero
                                     : QStringLiteral(" ORDER BY H.FACTURA_FECHA, ") + numero + QStringLiteral(", F.NOMBRE_FINCA");
    return c;
}

QString TfrmListadoHonorarios::Plantilla() const
{
    if (chkAgrupar->isChecked())
        return QStringLiteral("alq_honorarios_agr");
    return chkDetallar->isChecked() ? QStringLiteral("alq_honorariosD") : QStringLiteral("alq_honorarios");
}
