#include "receipts/domiciliados/uBaseDomiciliados.h"

#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include "core/base/moduloDatos.h"
#include "core/comun/errores.h"
#include "core/comun/formularios.h"
#include "core/comun/umensajes.h"
#include "core/informes/uImprimir.h"
#include "db/error.h"
#include "receipts/domiciliados/aplicaDomiciliados.h"
#include "receipts/domiciliados/ficheroCsb58.h"
#include "receipts/domiciliados/ficheroSepa.h"
#include "report/reportdataset.h"
#include "ui/connect.h"
#include "ui/errors.h"
#include "ui/icons.h"

QString SqlRecibosDomiciliados(TTipoFichero tipo, TOrdenDomiciliados orden)
{
    const QString condicion = tipo == TTipoFichero::RemesaBancaria ? QStringLiteral("V.CODREMESA_BANCARIA = :CODIGO")
                                                                   : QStringLiteral("V.CODREMESAS = :CODREMESAS");
    return QStringLiteral("SELECT V.*, F.NOMBRE_FINCA FROM ALQ_VOLUNTA V JOIN ALQ_FINCAS F ON V.CODFINCA = F.CODIGO"
                          " WHERE %1 AND COALESCE(TRIM(V.BANCO), '') <> '' ORDER BY V.PROPIETARIO, %2")
        .arg(condicion, orden == TOrdenDomiciliados::PorInmueble ? QStringLiteral("V.INMUEBLE") : QStringLiteral("V.APEYNOM"));
}

TfrmBaseDomiciliados::TfrmBaseDomiciliados(TTipoFichero tipo, std::function<bool(int)> aplica, QWidget *parent)
    : TwndMantenimiento2SQL(parent), tipo_(tipo), aplica_(std::move(aplica))
{
    setWindowTitle(QStringLiteral("Fichero de domiciliados"));
    resize(1000, 700);

    qryDatos2->SetSQL(SqlRecibosDomiciliados(tipo, TOrdenDomiciliados::PorInquilino));
    grTabla2->SetColumns({{QStringLiteral("APEYNOM"), QStringLiteral("Apellidos y Nombre")},
                          {QStringLiteral("INMUEBLE"), QStringLiteral("Inmueble")},
                          {QStringLiteral("REFRECIBO"), QStringLiteral("Ref.Recibo")},
                          {QStringLiteral("EUROIMPORTE"), QStringLiteral("Importe"), 0, ui::Summary::None, true},
                          {QStringLiteral("AEUROIMPORTE"), QStringLiteral("Cobrado"), 0, ui::Summary::None, true}});
    Campos2[0] = {QStringLiteral("APEYNOM"), QStringLiteral("Apellidos y Nombre")};
    // The receipts are changed where they are made, never from here.
    for (QToolButton *b : {btnAlta2, btnModi2, btnBorrar2})
        b->hide();
    lbRecibos = new QLabel(QStringLiteral("    Recibos domiciliados que pertenecen al fichero"), Panel2);
    lbRecibos->setObjectName(QStringLiteral("lbRecibos"));
    static_cast<QVBoxLayout *>(Panel2->layout())->insertWidget(0, lbRecibos);

    tbEmpresa = new db::Table(dm->datos, dm->transacion, this);
    tbEmpresa->setObjectName(QStringLiteral("tbEmpresa"));
    tbEmpresa->SetTableName(QStringLiteral("EMPRESA"));
    fsDatos = new report::ReportDataset(QStringLiteral("fsDatos"), qryDatos, this);
    fsvolunta = new report::ReportDataset(QStringLiteral("fsvolunta"), qryDatos2, this);
    fsEmpresa = new report::ReportDataset(QStringLiteral("fsEmpresa"), tbEmpresa, this);

    menuGenerar = new QMenu(this);
    GenerarCsb58 = menuGenerar->addAction(QStringLiteral("Generar fichero según norma csb 58"));
    GenerarSepa = menuGenerar->addAction(QStringLiteral("Generar fichero según norma Sepa XML"));
    ui::Enlaza(GenerarCsb58, &QAction::triggered, this, [this] { generaFichero(&generaDomiciliados58); });
    ui::Enlaza(GenerarSepa, &QAction::triggered, this, [this] { generaFichero(&generaSepa_xml); });
}

void TfrmBaseDomiciliados::Prepara(ui::BarItem *item, const QString &texto, const char *icono, std::function<void()> alPulsar)
{
    item->setText(texto);
    item->setIcon(ui::ThemeIcon(QString::fromLatin1(icono)));
    item->OnClick = std::move(alPulsar);
}

void TfrmBaseDomiciliados::Abre()
{
    qryDatos->Open();
    qryDatos2->Open();
    tbEmpresa->Open();
}

int TfrmBaseDomiciliados::Actual() const
{
    if (!qryDatos->HasCurrentRow())
        return 0;
    return qryDatos->Fields(0).AsInteger();
}

TOrigenFichero TfrmBaseDomiciliados::Origen() const
{
    TOrigenFichero origen;
    origen.tipo = tipo_;
    origen.codigo = Actual();
    return origen;
}

void TfrmBaseDomiciliados::reabre()
{
    RefrescarConservandoPosicion(*qryDatos);
}

void TfrmBaseDomiciliados::btnGenerarClick()
{
    if (Actual())
        menuGenerar->popup(QCursor::pos());
}

void TfrmBaseDomiciliados::generaFichero(const std::function<bool(const TOrigenFichero &)> &escribe)
{
    if (!Actual())
        return;
    escribe(Origen());
    tbEmpresa->Reopen();
    reabre();
}

void TfrmBaseDomiciliados::btnPagosClick()
{
    const int codigo = Actual();
    if (!codigo)
        return;
    bool aplicada = false;
    try {
        aplicada = aplica_(codigo);
    } catch (const db::Error &error) {
        // What was committed before the failure is shown before the failure is told.
        reabre();
        MostrarMensaje(TextoError(error), kError, kBotonOk);
        return;
    }
    if (!aplicada)
        return;
    reabre();
    MostrarMensaje(QString::fromUtf8(TextoCobrosAplicados), kInformacion, kBotonOk);
}

bool TfrmBaseDomiciliados::ImprimeListado(const QString &plantilla, TOrdenDomiciliados orden, const QString &pdf)
{
    if (!Actual())
        return false;
    // The list keeps the order it was printed in.
    const PartesSql partes = SeparaOrden(SqlRecibosDomiciliados(tipo_, orden));
    CadenaSql2 = partes.CadenaSql;
    CadenaOrden2 = partes.CadenaOrden;
    qryDatos2->Close();
    qryDatos2->SetSQL(SqlRecibosDomiciliados(tipo_, orden));
    qryDatos2->Open();
    TfrmImprimir host;
    if (!host.CargaInforme(plantilla))
        return false;
    return pdf.isEmpty() ? host.Previsualiza() : host.ExportaPDF(pdf);
}
