#include "settlements/gastos/gastos.h"

#include <vector>

#include <QDateTime>

#include "core/base/moduloDatos.h"
#include "core/comun/fechas.h"
#include "core/comun/importes.h"
#include "core/comun/puntoSalvado.h"
#include "db/dataset.h"
#include "db/field.h"
#include "db/statements.h"
#include "masterdata/comun/documentos.h"

namespace {

// n / d (d > 0) rounded to a whole number, halves away from zero.
qint64 DivideRedondeando(qint64 n, qint64 d)
{
    const qint64 cociente = n / d;
    const qint64 resto = n % d;
    if (2 * (resto < 0 ? -resto : resto) >= d)
        return cociente + (n < 0 ? -1 : 1);
    return cociente;
}

// A percentage with two decimals times a base in cents: cents, rounded once.
qint64 PartePorcentual(qint64 baseCentimos, double porcentaje)
{
    return DivideRedondeando(baseCentimos * Centimos(porcentaje), 10000);
}

// A unit's address parts, each trimmed, joined with single blanks (an empty part adds none).
QString NombreInmuebleSql(const QString &alias)
{
    QStringList partes;
    for (const char *parte : {"DIRSIGLA", "DIR", "DIRNUM", "DIRPISO", "DIRLETRA"})
        partes << QStringLiteral("TRIM(COALESCE(%1%2, ''))").arg(alias, QLatin1String(parte));
    QString nombre = partes.join(QStringLiteral(" || ' ' || "));
    // Up to four blanks in a row where parts are empty: each pass halves a run.
    for (int i = 0; i < 3; ++i)
        nombre = QStringLiteral("REPLACE(%1, '  ', ' ')").arg(nombre);
    return QStringLiteral("CAST(TRIM(%1) AS VARCHAR(100))").arg(nombre);
}

QDateTime Hoy() { return QDateTime(QDate::currentDate(), QTime(0, 0)); }

} // namespace

TImportesGasto calculaImporte(double base, double porcentajeIva, double porcentajeIrpf)
{
    const qint64 centimos = Centimos(base);
    TImportesGasto importes;
    importes.iva = PartePorcentual(centimos, porcentajeIva);
    importes.irpf = PartePorcentual(centimos, porcentajeIrpf);
    importes.total = centimos + importes.iva - importes.irpf;
    return importes;
}

TImportesGasto calculaImporteDe(db::Dataset &fila)
{
    return calculaImporte(fila.FieldByName(QStringLiteral("EUROPRINCIPAL")).AsFloat(),
                          fila.FieldByName(QStringLiteral("PORCENTAJEIVA")).AsFloat(),
                          fila.FieldByName(QStringLiteral("PORCENTAJEIRPF")).AsFloat());
}

std::optional<TRechazo> CompruebaGasto(const TDatosGasto &datos)
{
    if (datos.tipo.trimmed().isEmpty())
        return TRechazo{QStringLiteral("TIPO"), QStringLiteral("Debe indicar si es gastos o ingreso")};
    if (datos.descripcion.trimmed().isEmpty())
        return TRechazo{QStringLiteral("DESCRIPCION"), QStringLiteral("Debe indicar la descripción")};
    // A credit note's withholding is negative: it names no supplier of its own.
    if (calculaImporte(datos.base, 0, datos.porcentajeIrpf).irpf > 0 && datos.codproveedor == 0)
        return TRechazo{QStringLiteral("CODPROVEEDOR"), QStringLiteral("Esta factura incluye IRPF, debe indicar el proveedor")};
    if (datos.cuenta.trimmed().isEmpty())
        return TRechazo{QStringLiteral("CUENTACONTABLE"), QStringLiteral("Debe indicar la cuenta contable")};
    if (Centimos(datos.base) == 0)
        return TRechazo{QStringLiteral("EUROPRINCIPAL"), QStringLiteral("Debe indicar la base imponible")};
    return std::nullopt;
}

bool GastoPagado(double pagado) { return Centimos(pagado) != 0; }

bool GastoAmortizado(double importe, double pagado)
{
    return qAbs(Centimos(importe)) <= qAbs(Centimos(pagado));
}

bool GastoConPagos(int codgasto)
{
    const QVariant pagado = db::ReadValue(
        dm->datos, dm->transacion,
        QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM ALQ_GASTOS_COBRO_BASE_MVTO WHERE CODIGOGASTO = :CODIGO) "
                       "THEN 1 ELSE REDONDEA_UNIDADES(COALESCE(AEUROIMPORTE, 0) * 100) END "
                       "FROM ALQ_GASTOSINGRESOS WHERE CODIGO = :CODIGO"),
        {{QStringLiteral("CODIGO"), codgasto}});
    return !pagado.isNull() && db::VariantToFloat(pagado) != 0;
}

QString SqlGastos()
{
    // A derived table: the search adds its condition on the list's own column names.
    return QStringLiteral(
               "SELECT * FROM (SELECT G.*, P.NOMBRECOMERCIAL AS NOMBREPROVEEDOR, I.DIRSIGLA, I.DIR, I.DIRNUM, "
               "I.DIRPISO, I.DIRLETRA, %1 AS NOMBREINMUEBLE FROM ALQ_GASTOSINGRESOS G "
               "LEFT JOIN PROVEEDORES P ON P.CODIGO = G.CODPROVEEDOR "
               "LEFT JOIN ALQ_INMUEBLES I ON I.CODIGO = G.CODINMUEBLE) "
               "WHERE CODFINCA = :CODFINCA ORDER BY CODIGO DESC")
        .arg(NombreInmuebleSql(QStringLiteral("I.")));
}

QString SqlHistoricoGastos()
{
    return QStringLiteral(
        "SELECT * FROM (SELECT L.*, P.NOMBRECOMERCIAL AS NOMBREPROVEEDOR, Q.CODFINCA AS FINCALIQUIDACION, "
        "Q.CERRADA FROM LIQUIDACION_ALQ_GASTOSINGRESOS L JOIN LIQUIDACION Q ON Q.CODIGO = L.CODIGOLIQUIDACION "
        "LEFT JOIN PROVEEDORES P ON P.CODIGO = L.CODPROVEEDOR) X "
        "WHERE FINCALIQUIDACION = :CODFINCA AND CERRADA = 'S' AND NOT EXISTS (SELECT 1 FROM ALQ_GASTOSINGRESOS G "
        "WHERE G.CODIGO = X.CODIGO AND G.CODFINCA = :CODFINCA)");
}

QString SqlInmueblesGasto()
{
    return QStringLiteral("SELECT CODIGO, %1 AS NOMBREINMUEBLE FROM ALQ_INMUEBLES WHERE CODFINCA = :CODFINCA "
                          "ORDER BY CODIGO")
        .arg(NombreInmuebleSql(QString()));
}

QString SqlMovimientosGasto()
{
    return QStringLiteral("SELECT CODCOBROBASE_MVTO, CODIGOGASTO, TIPOMVTO, FECHAMVTO, EUROIMPORTE "
                          "FROM ALQ_GASTOS_COBRO_BASE_MVTO WHERE CODIGOGASTO = :CODIGO "
                          "ORDER BY CODCOBROBASE_MVTO DESC");
}

QStringList ColumnasGasto()
{
    return {QStringLiteral("CODIGO"), QStringLiteral("TIPO"), QStringLiteral("DESCRIPCION"), QStringLiteral("NUMFACTURA"),
            QStringLiteral("FECHAALTA"), QStringLiteral("EJERCICIO"), QStringLiteral("PERIODO"), QStringLiteral("CODFINCA"),
            QStringLiteral("CODINMUEBLE"), QStringLiteral("CODPROVEEDOR"), QStringLiteral("CUENTACONTABLE"),
            QStringLiteral("EUROPRINCIPAL"), QStringLiteral("PORCENTAJEIVA"), QStringLiteral("EUROIVA"),
            QStringLiteral("PORCENTAJEIRPF"), QStringLiteral("EUROIRPF"), QStringLiteral("EUROIMPORTE"),
            QStringLiteral("AEUROIMPORTE"), QStringLiteral("AEUROPRINCIPAL"), QStringLiteral("AEUROIVA"),
            QStringLiteral("AEUROIRPF"), QStringLiteral("FECHACOBRO"), QStringLiteral("CODIGOLIQUIDACION"),
            QStringLiteral("REMESA"), QStringLiteral("CODCUENTACOBRO"), QStringLiteral("COMENTARIOS")};
}

int NuevoCodigoGasto()
{
    return db::ExecProcedure(dm->datos, dm->transacion, QStringLiteral("COD_GASTOINGRESO"), {}, QStringLiteral("CODIGO"))
        .toInt();
}

void IniciaGasto(db::Dataset &lista, int codfinca)
{
    lista.FieldByName(QStringLiteral("CODIGO")) = NuevoCodigoGasto();
    lista.FieldByName(QStringLiteral("CODFINCA")) = codfinca;
    lista.FieldByName(QStringLiteral("TIPO")) = QStringLiteral("GASTO");
    lista.FieldByName(QStringLiteral("FECHAALTA")) = Hoy();
    for (const char *cero : {"AEUROIMPORTE", "EUROIRPF", "EUROIVA", "AEUROPRINCIPAL", "AEUROIVA", "AEUROIRPF",
                             "EUROPRINCIPAL", "EUROIMPORTE"})
        lista.FieldByName(QLatin1String(cero)) = 0.0;
    lista.FieldByName(QStringLiteral("PORCENTAJEIVA")) = 21.0;
    lista.FieldByName(QStringLiteral("PORCENTAJEIRPF")) = 0.0;
}

int CompletaEjercicioPeriodo()
{
    struct Pendiente { int codigo; QDate fecha; };
    std::vector<Pendiente> pendientes;
    {
        db::Dataset sin(dm->datos, dm->transacion);
        sin.SetSQL(QStringLiteral("SELECT CODIGO, FECHAALTA FROM ALQ_GASTOSINGRESOS WHERE EJERCICIO IS NULL"));
        for (sin.Open(); !sin.Eof(); sin.Next())
            pendientes.push_back({sin.Fields(0).AsInteger(), sin.Fields(1).AsDateTime().date()});
    }
    // An entry without a date has no year to take: it stays as it is.
    PuntoSalvado punto("EJERCICIO_GASTOS");
    punto.Writes(QStringLiteral("ALQ_GASTOSINGRESOS"));
    int hechos = 0;
    for (const Pendiente &p : pendientes) {
        if (!p.fecha.isValid())
            continue;
        db::ExecSql(dm->datos, dm->transacion,
                    QStringLiteral("UPDATE ALQ_GASTOSINGRESOS SET EJERCICIO = :EJERCICIO, PERIODO = :PERIODO "
                                   "WHERE CODIGO = :CODIGO"),
                    {{QStringLiteral("EJERCICIO"), p.fecha.year()},
                     {QStringLiteral("PERIODO"), PeriodoCobro(p.fecha)},
                     {QStringLiteral("CODIGO"), p.codigo}});
        ++hechos;
    }
    punto.ConfirmaYGraba();
    return hechos;
}

int DuplicaGasto(int codigo)
{
    PuntoSalvado punto("DUPLICA_GASTO");
    const int nuevo = NuevoCodigoGasto();
    const QDate hoy = QDate::currentDate();
    const int copiadas = db::ExecSql(
        dm->datos, dm->transacion,
        QStringLiteral(
            "INSERT INTO ALQ_GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, NUMFACTURA, FECHAALTA, EJERCICIO, PERIODO, "
            "CODFINCA, CODINMUEBLE, CODPROVEEDOR, CUENTACONTABLE, EUROPRINCIPAL, PORCENTAJEIVA, EUROIVA, "
            "PORCENTAJEIRPF, EUROIRPF, EUROIMPORTE, AEUROIMPORTE, AEUROPRINCIPAL, AEUROIVA, AEUROIRPF, FECHACOBRO, "
            "CODIGOLIQUIDACION, REMESA, CODCUENTACOBRO, COMENTARIOS) "
            "SELECT CAST(:NUEVO AS INTEGER), TIPO, DESCRIPCION, NUMFACTURA, CAST(:HOY AS TIMESTAMP), "
            "CAST(:EJERCICIO AS INTEGER), CAST(:PERIODO AS VARCHAR(2)), CODFINCA, "
            "CASE WHEN CODINMUEBLE >= 1 THEN CODINMUEBLE END, CODPROVEEDOR, CUENTACONTABLE, EUROPRINCIPAL, "
            "PORCENTAJEIVA, EUROIVA, PORCENTAJEIRPF, EUROIRPF, EUROIMPORTE, 0, 0, 0, 0, NULL, NULL, REMESA, "
            "CODCUENTACOBRO, COMENTARIOS FROM ALQ_GASTOSINGRESOS WHERE CODIGO = :CODIGO"),
        {{QStringLiteral("NUEVO"), nuevo},
         {QStringLiteral("HOY"), QDateTime(hoy, QTime(0, 0))},
         {QStringLiteral("EJERCICIO"), hoy.year()},
         {QStringLiteral("PERIODO"), PeriodoCobro(hoy)},
         {QStringLiteral("CODIGO"), codigo}});
    if (copiadas == 0)
        return 0;
    punto.ConfirmaYGraba();
    return nuevo;
}

void EliminaCobroGasto(int codigo)
{
    PuntoSalvado punto("ANULA_PAGO_GASTO");
    db::ExecProcedure(dm->datos, dm->transacion, QStringLiteral("ALQ_ELIMINACOBROGASTO"),
                      {{QStringLiteral("CODGASTO"), codigo}});
    punto.ConfirmaYGraba();
}

QString CarpetaGasto(int codigo) { return CarpetaDocumentos(TTipoDocumentos::Gastos, {codigo}); }

std::optional<QString> CreaCarpetaGasto(int codigo) { return CreaEspacioCompartido(TTipoDocumentos::Gastos, {codigo}); }

QString PreguntaPagoGasto(const QString &tipo)
{
    if (tipo.trimmed() != QLatin1String("GASTO"))
        return QStringLiteral("¿Desea realizar el ingreso de la factura?");
    return QStringLiteral(" Desea hacer el pago de la factura? ");
}
