#include "documents/listados/listadosRegistros.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QGridLayout>
#include <QLineEdit>

#include "core/base/moduloDatos.h"
#include "ui/formats.h"

namespace {

// The dialog's statement over one building, printed without showing the dialog.
template <class T>
bool ImprimeSinDialogo(const TConsultaListado &consulta, TSalidaListado salida, const QString &ficheroPdf)
{
    T frm;
    frm.AbreDatos(consulta);
    return ImprimeDatos(&frm, frm.qryDatos, frm.Plantilla(), salida, ficheroPdf);
}

// The statement so far with the range of `par` over `columna`.
TConsultaListado ConRango(const QString &sql, const QString &columna, const TfrmListado::TParRango &par)
{
    TConsultaListado c{sql, {}};
    FiltraNombres(c, columna, QStringLiteral("NOMBRE"), TfrmListado::Limites(par));
    return c;
}

bool Primera(const QButtonGroup *grupo) { return grupo->checkedId() <= 0; }

void PonHoy(QLineEdit *caja) { caja->setText(ui::FormatDate(QDateTime::currentDateTime())); }

const char kConceptos[] =
    "SELECT F.NOMBRE_FINCA, U.CODIGOINMUEBLE, U.CODIGO, U.CODFINCA, U.DIRSIGLA, U.DIR, U.DIRPISO, U.DIRLETRA, "
    "C.DESCRIPCION, C.EUROIMPORTE, C.IVA, C.RETENCION, C.IPC, C.LIQUIDABLE "
    "FROM ALQ_CONCEPTOS C JOIN ALQ_INMUEBLES U ON U.CODIGO = C.CODINMUEBLE "
    "JOIN ALQ_FINCAS F ON F.CODIGO = U.CODFINCA ";

const char kRentas[] =
    "SELECT F.NOMBRE_FINCA, T.DESCRIPCION, I.APEYNOM, I.TEL, U.* "
    "FROM ALQ_INMUEBLES U JOIN ALQ_FINCAS F ON F.CODIGO = U.CODFINCA "
    "JOIN CONTRATO_TIPOREVISION T ON T.CODIGO = U.CODTIPOREVISION "
    "JOIN ALQ_INQUILINOS I ON I.CODIGO = U.CODINQUILINO1 "
    "WHERE U.FECHAPROXREVISION < :FECHA ";

} // namespace

void ListadoPropietarios() { MuestraListado<TfrmListadoPropi>(); }
void ListadoInquilinos() { MuestraListado<TfrmListadoCliente>(); }
void ListadoFincas() { MuestraListado<TfrmListadoFincas>(); }
void ListadoInmuebles() { MuestraListado<TfrmListadoInmuebles>(); }
void ListadoPropietariosFincas() { MuestraListado<TfrmListadoPropietarios>(); }
void ListadoDomiciliados() { MuestraListado<TfrmDomiciliados>(); }
void ListadoVacios() { MuestraListado<TfrmListadoVacios>(); }
void ListadoConceptos() { MuestraListado<TfrmListadoConceptos>(); }
void ListadoFianzas() { MuestraListado<TfrmListadoFianzas>(); }
void ListadoContratosVencidos() { MuestraListado<TfrmListadoContratosVencidos>(); }
void ListadoRentasPendientes()
{
    TfrmListadoRentas frm;
    PonHoy(frm.edFecha);
    frm.exec();
}

void ImprimeConceptosFinca(int codfinca)
{
    ImprimeSinDialogo<TfrmListadoConceptos>(TfrmListadoConceptos::ConsultaFinca(codfinca), TSalidaListado::VistaPrevia, {});
}

bool GuardaConceptosFinca(int codfinca, const QString &ficheroPdf)
{
    return ImprimeSinDialogo<TfrmListadoConceptos>(TfrmListadoConceptos::ConsultaFinca(codfinca), TSalidaListado::Pdf,
                                                   ficheroPdf);
}

void ImprimeRentasPendientesFinca(int codfinca, const QDate &fecha)
{
    ImprimeSinDialogo<TfrmListadoRentas>(TfrmListadoRentas::ConsultaFinca(codfinca, fecha), TSalidaListado::VistaPrevia, {});
}

bool GuardaRentasPendientesFinca(int codfinca, const QDate &fecha, const QString &ficheroPdf)
{
    return ImprimeSinDialogo<TfrmListadoRentas>(TfrmListadoRentas::ConsultaFinca(codfinca, fecha), TSalidaListado::Pdf,
                                                ficheroPdf);
}

// Owners.

TfrmListadoPropi::TfrmListadoPropi(QWidget *parent) : TfrmListado(QStringLiteral("Listado de propietarios"), parent)
{
    setObjectName(QStringLiteral("frmListadoPropi"));
    Propietarios = AnadeRango(QStringLiteral("Desde el Propietario"), QStringLiteral("Hasta el Propietario"), TRango::Propietarios);
    chkCuenta = AnadeOpcion(QStringLiteral("Imprimir cuenta bancaria"));
    Orden = AnadeOrden({QStringLiteral("Apellidos y nombre"), QStringLiteral("Código")});
}

TConsultaListado TfrmListadoPropi::Consulta() const
{
    TConsultaListado c = ConRango(QStringLiteral("SELECT P.* FROM ALQ_PROPIETARIOS P WHERE 1 = 1 "), QStringLiteral("P.APEYNOM"),
                                  Propietarios);
    // The visible code may hold letters: codes of digits sort as numbers, the rest after them.
    c.sql += Primera(Orden) ? QStringLiteral("ORDER BY P.APEYNOM")
                            : QStringLiteral("ORDER BY LPAD(TRIM(P.CODIGOPROPIETARIO), 10, '0'), P.APEYNOM");
    return c;
}

QString TfrmListadoPropi::Plantilla() const
{
    return chkCuenta->isChecked() ? QStringLiteral("alq_propietariosCuentas") : QStringLiteral("alq_propietarios");
}

// Tenants.

TfrmListadoCliente::TfrmListadoCliente(QWidget *parent) : TfrmListado(QStringLiteral("Informe de Inquilinos"), parent)
{
    setObjectName(QStringLiteral("frmListadoCliente"));
    Fincas = AnadeRango(QStringLiteral("Desde la Finca"), QStringLiteral("Hasta la Finca"), TRango::Fincas);
    Orden = AnadeOrden({QStringLiteral("Apellidos y nombre"), QStringLiteral("Código")});
}

TConsultaListado TfrmListadoCliente::Consulta() const
{
    TConsultaListado c = ConRango(QStringLiteral("SELECT I.*, F.* FROM ALQ_INQUILINOS I JOIN ALQ_FINCAS F ON F.CODIGO = I.CODFINCA "
                                                 "WHERE F.ACTIVA = 'S' "),
                                  QStringLiteral("F.NOMBRE_FINCA"), Fincas);
    c.sql += Primera(Orden) ? QStringLiteral("ORDER BY F.NOMBRE_FINCA, I.APEYNOM") : QStringLiteral("ORDER BY F.NOMBRE_FINCA, I.CODIGO");
    return c;
}

// Buildings.

TfrmListadoFincas::TfrmListadoFincas(QWidget *parent) : TfrmListado(QStringLiteral("Listado de fincas"), parent)
{
    setObjectName(QStringLiteral("frmListadoFincas"));
    Fincas = AnadeRango(QStringLiteral("Desde la finca"), QStringLiteral("Hasta la Finca"), TRango::Fincas);
    Estado = AnadeOrden({QStringLiteral("Solo fincas activas"), QStringLiteral("Solo fincas inactivas")},
                        QStringLiteral("Estado de las fincas "));
    Orden = AnadeOrden({QStringLiteral("Finca"), QStringLiteral("Propietarios")});
}

TConsultaListado TfrmListadoFincas::Consulta() const
{
    TConsultaListado c = ConRango(
        QStringLiteral("SELECT F.NOMBRE_FINCA, F.CODIGO AS CODIGOFINCA, F.EUROULTLIQUI, F.FECHAULTLIQUI, P.APEYNOM, "
                       "X.PARTICIPACION FROM ALQ_FINCAS F JOIN ALQ_INMUEBLES_INDIVISOS X ON X.CODFINCA = F.CODIGO "
                       "JOIN ALQ_PROPIETARIOS P ON P.CODIGO = X.CODPROPIETARIO WHERE F.ACTIVA = :ACTIVA "),
        QStringLiteral("F.NOMBRE_FINCA"), Fincas);
    c.parametros[QStringLiteral("ACTIVA")] = Primera(Estado) ? QStringLiteral("S") : QStringLiteral("N");
    c.sql += Primera(Orden) ? QStringLiteral("ORDER BY F.NOMBRE_FINCA, P.APEYNOM") : QStringLiteral("ORDER BY P.APEYNOM, F.NOMBRE_FINCA");
    return c;
}

// Units by owner.

TfrmListadoInmuebles::TfrmListadoInmuebles(QWidget *parent)
    : TfrmListado(QStringLiteral("Listado de Inmuebles por propietario"), parent)
{
    setObjectName(QStringLiteral("frmListadoInmuebles"));
    Propietarios = AnadeRango(QStringLiteral("Desde el Propietario"), QStringLiteral("Hasta el Propietario"), TRango::Propietarios);
}

TConsultaListado TfrmListadoInmuebles::Consulta() const
{
    TConsultaListado c = ConRango(
        QStringLiteral("SELECT P.CODIGO AS CODPROPIETARIO, P.APEYNOM, F.CODIGO AS CODIGOFINCA, F.NOMBRE_FINCA, "
                       "F.FORMALIQUIDACION, U.DIRNUM, U.DIRSIGLA, U.DIR, U.DIRPISO, U.DIRLETRA, U.RENTA, X.PARTICIPACION "
                       "FROM ALQ_INMUEBLES_INDIVISOS X JOIN ALQ_FINCAS F ON F.CODIGO = X.CODFINCA "
                       "JOIN ALQ_PROPIETARIOS P ON P.CODIGO = X.CODPROPIETARIO "
                       "JOIN ALQ_INMUEBLES U ON U.CODFINCA = F.CODIGO WHERE F.ACTIVA = 'S' "),
        QStringLiteral("P.APEYNOM"), Propietarios);
    c.sql += QStringLiteral("ORDER BY P.APEYNOM, F.NOMBRE_FINCA, U.DIRPISO, U.DIRLETRA");
    return c;
}

// Owners and their buildings.

TfrmListadoPropietarios::TfrmListadoPropietarios(QWidget *parent)
    : TfrmListado(QStringLiteral("Listado de propietarios y fincas"), parent)
{
    setObjectName(QStringLiteral("frmListadoPropietarios"));
    Propietarios = AnadeRango(QStringLiteral("Desde el Propietario"), QStringLiteral("Hasta el Propietario"), TRango::Propietarios);
    Orden = AnadeOrden({QStringLiteral("Apellidos y nombre"), QStringLiteral("Código")});
}

TConsultaListado TfrmListadoPropietarios::Consulta() const
{
    TConsultaListado c = ConRango(QStringLiteral("SELECT P.*, X.*, F.* FROM ALQ_PROPIETARIOS P "
                                                 "JOIN ALQ_INMUEBLES_INDIVISOS X ON X.CODPROPIETARIO = P.CODIGO "
                                                 "JOIN ALQ_FINCAS F ON F.CODIGO = X.CODFINCA WHERE F.ACTIVA = 'S' "),
                                  QStringLiteral("P.APEYNOM"), Propietarios);
    c.sql += Primera(Orden) ? QStringLiteral("ORDER BY P.APEYNOM, F.NOMBRE_FINCA") : QStringLiteral("ORDER BY P.CODIGO, F.NOMBRE_FINCA");
    return c;
}

// Domiciled tenants.

TfrmDomiciliados::TfrmDomiciliados(QWidget *parent) : TfrmListado(QStringLiteral("Listado de domiciliados"), parent)
{
    setObjectName(QStringLiteral("frmDomiciliados"));
    Fincas = AnadeRango(QStringLiteral("Desde la finca"), QStringLiteral("Hasta la Finca"), TRango::Fincas);
    Orden = AnadeOrden({QStringLiteral("Apellidos y Nombre"), QStringLiteral("Ordena por Banco")});
}

TConsultaListado TfrmDomiciliados::Consulta() const
{
    // An empty bank is a tenant who is not domiciled, as much as one whose bank was never set.
    TConsultaListado c = ConRango(QStringLiteral("SELECT I.*, F.NOMBRE_FINCA FROM ALQ_INQUILINOS I "
                                                 "JOIN ALQ_FINCAS F ON F.CODIGO = I.CODFINCA "
                                                 "WHERE COALESCE(TRIM(I.BANCO), '') <> '' AND F.ACTIVA = 'S' "),
                                  QStringLiteral("F.NOMBRE_FINCA"), Fincas);
    c.sql += Primera(Orden) ? QStringLiteral("ORDER BY F.NOMBRE_FINCA, I.APEYNOM")
                            : QStringLiteral("ORDER BY F.NOMBRE_FINCA, I.BANCO, I.SUCURSAL, I.DC, I.CUENTA");
    return c;
}

// Vacant units.

TfrmListadoVacios::TfrmListadoVacios(QWidget *parent) : TfrmListado(QStringLiteral("Listado de inmuebles vacios"), parent)
{
    setObjectName(QStringLiteral("frmListadoVacios"));
    Fincas = AnadeRango(QStringLiteral("Desde la finca"), QStringLiteral("Hasta la finca"), TRango::Fincas);
}

TConsultaListado TfrmListadoVacios::Consulta() const
{
    TConsultaListado c = ConRango(QStringLiteral("SELECT F.NOMBRE_FINCA, U.DIRNUM, U.DIRPISO, U.DIRLETRA, U.LOCAL, "
                                                 "U.FECHA_1ER_RECIBO, U.FECHA_ULT_RECIBO FROM ALQ_INMUEBLES U "
                                                 "JOIN ALQ_FINCAS F ON F.CODIGO = U.CODFINCA "
                                                 "WHERE (U.VACIO = 'S' OR U.CODINQUILINO1 IS NULL) AND F.ACTIVA = 'S' "),
                                  QStringLiteral("F.NOMBRE_FINCA"), Fincas);
    c.sql += QStringLiteral("ORDER BY F.NOMBRE_FINCA, U.DIRPISO, U.DIRLETRA");
    return c;
}

// Billing concepts.

TfrmListadoConceptos::TfrmListadoConceptos(QWidget *parent)
    : TfrmListado(QStringLiteral("Listado de conceptos a pagar por recibo"), parent)
{
    setObjectName(QStringLiteral("frmListadoConceptos"));
    Fincas = AnadeRango(QStringLiteral("Desde la finca"), QStringLiteral("Hasta la finca"), TRango::Fincas);
    Orden = AnadeOrden({QStringLiteral("Por nombre de finca"), QStringLiteral("Por codigo de finca, e inmueble")});
}

TConsultaListado TfrmListadoConceptos::Consulta() const
{
    TConsultaListado c = ConRango(QLatin1String(kConceptos) + QStringLiteral("WHERE F.ACTIVA = 'S' "), QStringLiteral("F.NOMBRE_FINCA"), Fincas);
    c.sql += Primera(Orden) ? QStringLiteral("ORDER BY F.NOMBRE_FINCA, U.DIRPISO, U.DIRLETRA, U.CODIGO, C.CODIGO, F.CODIGO")
                            : QStringLiteral("ORDER BY F.CODIGO, U.CODIGOINMUEBLE, U.DIRPISO, U.DIRLETRA, U.CODIGO, C.CODIGO");
    return c;
}

TConsultaListado TfrmListadoConceptos::ConsultaFinca(int codfinca)
{
    return {QLatin1String(kConceptos) +
                QStringLiteral("WHERE U.CODFINCA = :CODFINCA ORDER BY U.CODIGOINMUEBLE, U.CODIGO, U.DIRPISO, U.DIRLETRA"),
            {{QStringLiteral("CODFINCA"), codfinca}}};
}

// Deposits.

TfrmListadoFianzas::TfrmListadoFianzas(QWidget *parent) : TfrmListado(QStringLiteral("Listado de fianzas"), parent)
{
    setObjectName(QStringLiteral("frmListadoFianzas"));
    Fincas = AnadeRango(QStringLiteral("Desde la finca"), QStringLiteral("Hasta la Finca"), TRango::Fincas);
    cbEstado = AnadeLista(QStringLiteral("Estado de la fianza"),
                          QStringLiteral("SELECT * FROM FIANZA_ESTADOS ORDER BY DESCRIPCION"));
}

TConsultaListado TfrmListadoFianzas::Consulta() const
{
    TConsultaListado c = ConRango(
        QStringLiteral("SELECT P.APEYNOM AS PROPIETARIO, U.NUMEROCONTRATO, F.NOMBRE_FINCA, U.DIRPISO, U.DIRLETRA, "
                       "U.FIANZA_NUMREGISTO, U.FIANZA_NUMEROFIANZA, U.FIANZA_IMPORTE, E.DESCRIPCION "
                       "FROM ALQ_INMUEBLES U JOIN ALQ_FINCAS F ON F.CODIGO = U.CODFINCA "
                       "JOIN ALQ_PROPIETARIOS P ON P.CODIGO = F.CODPROPIETARIO "
                       "LEFT JOIN FIANZA_ESTADOS E ON E.CODIGO = U.FIANZA_CODESTADO "
                       "WHERE U.FIANZA_IMPORTE > 0 AND F.ACTIVA = 'S' "),
        QStringLiteral("F.NOMBRE_FINCA"), Fincas);
    if (const QVariant estado = Clave(cbEstado); !estado.isNull()) {
        c.sql += QStringLiteral("AND U.FIANZA_CODESTADO = :ESTADO ");
        c.parametros[QStringLiteral("ESTADO")] = estado;
    }
    c.sql += QStringLiteral("ORDER BY F.NOMBRE_FINCA");
    return c;
}

// Expiring contracts.

TfrmListadoContratosVencidos::TfrmListadoContratosVencidos(QWidget *parent)
    : TfrmListado(QStringLiteral("Listado de contratos"), parent)
{
    setObjectName(QStringLiteral("frmListadoContratosVencidos"));
    Fincas = AnadeRango(QStringLiteral("Desde la Finca"), QStringLiteral("Hasta la Finca"), TRango::Fincas);
    edFecha = AnadeFecha(QStringLiteral("Fecha Vencimiento"));
    OnShow = [this] { PonHoy(edFecha); };
}

TConsultaListado TfrmListadoContratosVencidos::Consulta() const
{
    TConsultaListado c = ConRango(
        QStringLiteral("SELECT U.CODIGO, F.NOMBRE_FINCA, U.DIRPISO, U.DIRLETRA, I.APEYNOM AS NOMBREINQUILINO, "
                       "U.FECHAINICIO, U.FECHAVENCIMIENTO FROM ALQ_INMUEBLES U "
                       "JOIN ALQ_FINCAS F ON F.CODIGO = U.CODFINCA JOIN ALQ_INQUILINOS I ON I.CODIGO = U.CODINQUILINO1 "
                       "WHERE U.FECHAVENCIMIENTO IS NOT NULL AND U.FECHAVENCIMIENTO < :FECHA AND U.VACIO <> 'S' "
                       "AND F.ACTIVA = 'S' "),
        QStringLiteral("F.NOMBRE_FINCA"), Fincas);
    c.parametros[QStringLiteral("FECHA")] = FechaHasta(Fecha(edFecha));
    c.sql += QStringLiteral("ORDER BY U.FECHAVENCIMIENTO, F.NOMBRE_FINCA");
    return c;
}

// Rents due for review.

TfrmListadoRentas::TfrmListadoRentas(QWidget *parent)
    : TfrmListado(QStringLiteral("Listado de rentas pendientes de actualizar"), parent)
{
    setObjectName(QStringLiteral("frmListadoRentas"));
    Fincas = AnadeRango(QStringLiteral("Desde la finca"), QStringLiteral("Hasta la Finca"), TRango::Fincas);
    edFecha = AnadeFecha(QStringLiteral("Fecha"));
}

TConsultaListado TfrmListadoRentas::Consulta() const
{
    TConsultaListado c = ConRango(QLatin1String(kRentas) + QStringLiteral("AND U.VACIO <> 'S' AND F.ACTIVA = 'S' "),
                                  QStringLiteral("F.NOMBRE_FINCA"), Fincas);
    c.parametros[QStringLiteral("FECHA")] = FechaHasta(Fecha(edFecha));
    c.sql += QStringLiteral("ORDER BY U.FECHAPROXREVISION");
    return c;
}

TConsultaListado TfrmListadoRentas::ConsultaFinca(int codfinca, const QDate &fecha)
{
    return {QLatin1String(kRentas) + QStringLiteral("AND U.CODFINCA = :CODFINCA ORDER BY U.FECHAPROXREVISION"),
            {{QStringLiteral("CODFINCA"), codfinca}, {QStringLiteral("FECHA"), FechaHasta(fecha)}}};
}
