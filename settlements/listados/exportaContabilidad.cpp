#include "settlements/listados/exportaContabilidad.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

#include "core/base/moduloDatos.h"
#include "core/comun/ficheros.h"
#include "core/comun/umensajes.h"
#include "core/informes/hojaRejilla.h"
#include "core/ventanas/ficha.h"

namespace {

// A cell as the sheet keeps it: a number, a date or a text.
QStandardItem *Celda(const QVariant &valor)
{
    auto *item = new QStandardItem;
    item->setData(valor, Qt::EditRole);
    return item;
}

QVariant Texto(const db::Field &campo) { return campo.AsString().trimmed(); }
QVariant Importe(const db::Field &campo) { return campo.AsFloat(); }
QVariant FechaCelda(const db::Field &campo) { return campo.IsNull() ? QVariant() : QVariant(campo.AsDateTime()); }

constexpr int kLineasExportadas = 10;

} // namespace

void ExportaFacturasContabilidad() { MuestraListado<Tfrmexportarecibos>(); }
void ExportaGastosContabilidad() { MuestraListado<Tfrmexportargastos>(); }

TfrmExportaContable::TfrmExportaContable(QWidget *parent)
    : TfrmListado(QStringLiteral("Exportar a formato contable"), parent), bExportar(bImprimir)
{
    bExportar->setText(QStringLiteral("&Exportar"));
    bExportar->disconnect();
    ui::Enlaza(bExportar, [this] { bExportarClick(); });
    Modelo = new QStandardItemModel(this);
    Rejilla = new QTableView(this);
    Rejilla->setModel(Modelo);
    Rejilla->hide();
}

bool TfrmExportaContable::bExportarClick()
{
    if (!FechasValidas() || !FechasEnOrden())
        return false;
    AbreDatos(Consulta());
    if (qryDatos.Eof()) {
        MostrarMensaje(TextoSinRegistros(), kConfirmacion, kBotonOk);
        return false;
    }
    Modelo->clear();
    Modelo->setHorizontalHeaderLabels(Cabeceras());
    for (qryDatos.First(); !qryDatos.Eof(); qryDatos.Next()) {
        QList<QStandardItem *> celdas;
        for (const QVariant &v : Fila())
            celdas.append(Celda(v));
        Modelo->appendRow(celdas);
    }
    // Each export a new file of its own.
    UltimoFichero = FicheroTemporal(QStringLiteral("xlsx"));
    if (UltimoFichero.isEmpty()) {
        MostrarMensaje(QStringLiteral("No se ha podido crear el fichero temporal"), kError, kBotonOk);
        return false;
    }
    if (!ExportaRejilla(*Rejilla, UltimoFichero))
        return false;
    return !AbrirHoja || AbreHoja(UltimoFichero);
}

// Issued invoices.

Tfrmexportarecibos::Tfrmexportarecibos(QWidget *parent) : TfrmExportaContable(parent)
{
    setObjectName(QStringLiteral("frmexportarecibos"));
    Propietarios = AnadeRango(QStringLiteral("Desde el Propietario"), QStringLiteral("Hasta el Propietario"), TRango::Propietarios);
    Inquilinos = AnadeRango(QStringLiteral("Desde Inquilino"), QStringLiteral("Hasta el Inquilino"), TRango::Inquilinos);
    Fechas = AnadeFechas(QStringLiteral("Desde fecha Emisión"), QStringLiteral("Hasta Fecha Emisión"));
    cbSerie = AnadeLista(QStringLiteral("Serie de Facturación"), QStringLiteral("SELECT * FROM SERIE_FACTURACION ORDER BY CODIGO"));
    Estado = AnadeEstadoRecibos();
}

TConsultaListado Tfrmexportarecibos::Consulta() const
{
    TConsultaListado c{QStringLiteral("SELECT TRIM(COALESCE(S.PREFIJO, '')) || TRIM(COALESCE(V.ULTFACTURA, '')) AS FACTURA, "
                                      "V.PROPIETARIO, V.APEYNOM, V.FECHAEMISION, V.*, S.PREFIJO FROM {TABLA} V JOIN SERIE_FACTURACION S ON S.CODIGO = V.CODSERIE WHERE 1 = 1 "),
                       {}};
    FiltraNombres(c, QStringLiteral("V.PROPIETARIO"), QStringLiteral("PROPIETARIO"), Limites(Propietarios));
    FiltraNombres(c, QStringLiteral("V.APEYNOM"), QStringLiteral("INQUILINO"), Limites(Inquilinos));
    FiltraFechas(c, QStringLiteral("V.FECHAEMISION"), QStringLiteral("EMISION"), Limites(Fechas));
    FiltraEstadoRecibos(c, Estado.Estado(), Clave(cbSerie));
    // The invoice leads, then owner, payer and issue date.
    c.sql = ActualesYLiquidados(c.sql + QStringLiteral(" {PAGADO}"), kTablasRecibos, QStringLiteral("V")) +
            QStringLiteral(" ORDER BY 1, 2, 3, 4");
    return c;
}

QStringList Tfrmexportarecibos::Cabeceras() const
{
    QStringList c{QStringLiteral("Factura"), QStringLiteral("Recibo"), QStringLiteral("Fecha"), QStringLiteral("Nif"),
                  QStringLiteral("Pagador"), QStringLiteral("Propietario"), QStringLiteral("Codigo_inmueble"),
                  QStringLiteral("Inmueble")};
    for (int n = 1; n <= kLineasExportadas; ++n)
        c << (n == 1 ? QStringLiteral("Concepto 1") : QStringLiteral("concepto %1").arg(n))
          << QStringLiteral("importe_concepto %1").arg(n);
    c << QStringLiteral("Total_Base") << QStringLiteral("Total_iva") << QStringLiteral("Total_irpf")
      << QStringLiteral("Total_recibo") << QStringLiteral("Total_cobrado");
    return c;
}

QVariantList Tfrmexportarecibos::Fila()
{
    auto campo = [this](const char *nombre) -> db::Field & { return qryDatos.FieldByName(QString::fromLatin1(nombre)); };
    QVariantList fila{Texto(campo("FACTURA")), Texto(campo("REFRECIBO")), FechaCelda(campo("FECHAEMISION")), Texto(campo("NIF")),
                      Texto(campo("APEYNOM")), Texto(campo("PROPIETARIO")), campo("CODINMUEBLE").Value(),
                      Texto(campo("INMUEBLE"))};
    db::Dataset lineas(dm->datos, dm->transacion);
    lineas.SetSQL(QStringLiteral("SELECT DESCONCEPTO, EUROBASE FROM ALQ_ATRIVAR_R WHERE CODRECAUDACION = :RECIBO "
                                 "ORDER BY CODCONCEPTO, CODTRIVAR_R"));
    lineas.ParamByName(QStringLiteral("RECIBO")) = campo("CODRECAUDACION").Value();
    lineas.Open();
    lineas.First();
    for (int n = 1; n <= kLineasExportadas; ++n) {
        if (lineas.Eof()) {
            fila << QString() << 0.0;
            continue;
        }
        fila << Texto(lineas.FieldByName(QStringLiteral("DESCONCEPTO"))) << Importe(lineas.FieldByName(QStringLiteral("EUROBASE")));
        lineas.Next();
    }
    fila << Importe(campo("EUROPRINCIPAL")) << Importe(campo("EUROIVA")) << Importe(campo("EUROIRPF"))
         << Importe(campo("EUROIMPORTE")) << Importe(campo("AEUROIMPORTE"));
    return fila;
}

// Expenses.

Tfrmexportargastos::Tfrmexportargastos(QWidget *parent) : TfrmExportaContable(parent)
{
    setObjectName(QStringLiteral("frmexportargastos"));
    Fincas = AnadeRango(QStringLiteral("Desde la finca"), QStringLiteral("Hasta la finca"), TRango::Fincas);
    Fechas = AnadeFechas(QStringLiteral("Desde Fecha Alta"), QStringLiteral("Hasta Fecha Alta"));
    const QList<QCheckBox *> estado = AnadeCasillas(QStringLiteral("Estado de los gastos"),
                                                    {QStringLiteral("Facturas Cobradas"), QStringLiteral("Facturas Pendientes")});
    chkCobradas = estado[0];
    chkPendientes = estado[1];
    GuardaPar(chkCobradas, chkPendientes);
    GuardaPar(chkPendientes, chkCobradas);
}

TConsultaListado Tfrmexportargastos::Consulta() const
{
    TConsultaListado c{QStringLiteral("SELECT F.NOMBRE_FINCA, G.FECHAALTA, S.NOMBREFISCAL, G.TIPO, G.CUENTACONTABLE, "
                                      "G.DESCRIPCION, G.EUROIMPORTE, G.AEUROIMPORTE, G.EUROPRINCIPAL, G.EUROIVA, I.DIR, "
                                      "I.DIRNUM, I.DIRPISO, I.DIRLETRA, G.EUROIRPF, G.CODINMUEBLE, G.PORCENTAJEIVA, "
                                      "G.PORCENTAJEIRPF, G.NUMFACTURA FROM {TABLA} G JOIN ALQ_FINCAS F ON F.CODIGO = G.CODFINCA "
                                      "LEFT JOIN PROVEEDORES S ON S.CODIGO = G.CODPROVEEDOR "
                                      "LEFT JOIN ALQ_INMUEBLES I ON I.CODIGO = G.CODINMUEBLE WHERE 1 = 1 "),
                       {}};
    FiltraNombres(c, QStringLiteral("F.NOMBRE_FINCA"), QStringLiteral("FINCA"), Limites(Fincas));
    FiltraFechas(c, QStringLiteral("G.FECHAALTA"), QStringLiteral("ALTA"), Limites(Fechas));
    if (chkCobradas->isChecked() != chkPendientes->isChecked())
        c.sql += QStringLiteral(" AND ") +
                 (chkCobradas->isChecked() ? CondicionPagado(QStringLiteral("G")) : CondicionPendiente(QStringLiteral("G")));
    c.sql = ActualesYLiquidados(c.sql + QStringLiteral(" {PAGADO}"), kTablasGastos, QStringLiteral("G")) +
            QStringLiteral(" ORDER BY 1, 2");
    return c;
}

QStringList Tfrmexportargastos::Cabeceras() const
{
    return {QStringLiteral("Nombre finca"), QStringLiteral("Inmueble"), QStringLiteral("Fecha Alta"), QStringLiteral("Proveedor"),
            QStringLiteral("Tipo"), QStringLiteral("Descripcion"), QStringLiteral("Cuenta contable"), QStringLiteral("EuroTotal"),
            QStringLiteral("Pagado"), QStringLiteral("Base"), QStringLiteral("Iva"), QStringLiteral("Irpf"),
            QStringLiteral("%Iva"), QStringLiteral("%Irpf"), QStringLiteral("Numero factura")};
}

QVariantList Tfrmexportargastos::Fila()
{
    auto campo = [this](const char *nombre) -> db::Field & { return qryDatos.FieldByName(QString::fromLatin1(nombre)); };
    const QString inmueble = QStringList{campo("DIR").AsString().trimmed(), campo("DIRNUM").AsString().trimmed(),
                                         campo("DIRPISO").AsString().trimmed(), campo("DIRLETRA").AsString().trimmed()}
                                 .join(u' ');
    return {Texto(campo("NOMBRE_FINCA")), inmueble.left(100), FechaCelda(campo("FECHAALTA")), Texto(campo("NOMBREFISCAL")),
            Texto(campo("TIPO")), Texto(campo("DESCRIPCION")), Texto(campo("CUENTACONTABLE")), Importe(campo("EUROIMPORTE")),
            Importe(campo("AEUROIMPORTE")), Importe(campo("EUROPRINCIPAL")), Importe(campo("EUROIVA")),
            Importe(campo("EUROIRPF")), Importe(campo("PORCENTAJEIVA")), Importe(campo("PORCENTAJEIRPF")),
            Texto(campo("NUMFACTURA"))};
}
