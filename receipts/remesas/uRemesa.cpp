#include "receipts/remesas/uRemesa.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMenu>

#include "core/base/moduloDatos.h"
#include "core/comun/formularios.h"
#include "core/comun/umensajes.h"
#include "core/comun/uproceso.h"
#include "core/ventanas/ficha.h"
#include "receipts/remesas/borradoRecibos.h"
#include "receipts/remesas/listadosRemesa.h"
#include "receipts/remesas/uAltaRemesa.h"
#include "receipts/impresion/uImprimirRecibos.h"
#include "receipts/remesas/uModificaRemesa.h"
#include "ui/errors.h"
#include "ui/icons.h"

void AbreRemesas()
{
    TfrmRemesa ventana;
    ventana.Abre();
    ventana.exec();
}

TfrmRemesa::TfrmRemesa(QWidget *parent) : TwndMantenimiento2SQL(parent)
{
    setObjectName(QStringLiteral("frmRemesa"));
    setWindowTitle(QStringLiteral("Remesas"));
    resize(1000, 700);

    qryDatos->SetSQL(QStringLiteral("SELECT * FROM ALQ_REMESAS ORDER BY CODREMESAS DESC"));
    IBUpdateSQL1.SetDeleteSQL(QStringLiteral("DELETE FROM ALQ_REMESAS WHERE CODREMESAS = :OLD_CODREMESAS"));
    // The batch's receipts go with it.
    qryDatos->SetAnnouncedWrites({}, {QStringLiteral("ALQ_VOLUNTA")});
    grTabla->SetColumns({{QStringLiteral("TEXTOREMESA"), QStringLiteral("Texto de la remesa")},
                         {QStringLiteral("FECHAEMISION"), QStringLiteral("Fecha Emision")},
                         {QStringLiteral("FECHACARGO"), QStringLiteral("Fecha cargo")},
                         {QStringLiteral("NUMERORECIBOS"), QStringLiteral("Registros")},
                         {QStringLiteral("EUROTOTAL"), QStringLiteral("Total"), 0, ui::Summary::None, true},
                         {QStringLiteral("FALTA"), QStringLiteral("Generacion")}});
    Campos[0] = {QStringLiteral("TEXTOREMESA"), QStringLiteral("Texto de la remesa")};

    // A receipt whose series is missing is not listed: every receipt is made with one.
    qryDatos2->SetSQL(QStringLiteral(
        "SELECT V.*, F.NOMBRE_FINCA, S.DESCRIPCION FROM ALQ_VOLUNTA V"
        " JOIN ALQ_FINCAS F ON V.CODFINCA = F.CODIGO JOIN SERIE_FACTURACION S ON V.CODSERIE = S.CODIGO"
        " WHERE V.CODREMESAS = :CODREMESAS ORDER BY V.CODFINCA, V.PROPIETARIO, V.INMUEBLE"));
    grTabla2->SetColumns({{QStringLiteral("NOMBRE_FINCA"), QStringLiteral("Finca")},
                          {QStringLiteral("PROPIETARIO"), QStringLiteral("Propietario")},
                          {QStringLiteral("APEYNOM"), QStringLiteral("Pagador")},
                          {QStringLiteral("EUROIMPORTE"), QStringLiteral("Importe"), 0, ui::Summary::None, true},
                          {QStringLiteral("INMUEBLE"), QStringLiteral("Inmueble")},
                          {QStringLiteral("REFRECIBO"), QStringLiteral("Referencia")}});
    Campos2[0] = {QStringLiteral("NOMBRE_FINCA"), QStringLiteral("Nombre de la finca")};
    Campos2[1] = {QStringLiteral("PROPIETARIO"), QStringLiteral("Propietario")};
    Campos2[2] = {QStringLiteral("APEYNOM"), QStringLiteral("Pagador")};
    btnAlta2->hide();
    btnModi2->hide();
    // The receipt delete is this window's own: the shared guard, then the batch's totals again.
    disconnect(btnBorrar2, &QToolButton::clicked, this, nullptr);
    ui::Enlaza(btnBorrar2, [this] { btnBorrarReciboClick(); });

    qryAtrivar_r = new db::Dataset(dm->datos, dm->transacion, this);
    qryAtrivar_r->setObjectName(QStringLiteral("qryAtrivar_r"));
    qryAtrivar_r->SetSQL(QStringLiteral("SELECT * FROM ALQ_ATRIVAR_R WHERE CODRECAUDACION = :CODRECAUDACION ORDER BY DESCONCEPTO"));
    qryAtrivar_r->SetDataSource(qryDatos2);
    grLineas = new ui::DBGrid(this);
    grLineas->setObjectName(QStringLiteral("grLineas"));
    grLineas->SetDataset(qryAtrivar_r);
    grLineas->SetColumns({{QStringLiteral("DESCONCEPTO"), QStringLiteral("Concepto")},
                          {QStringLiteral("EUROBASE"), QStringLiteral("Base"), 0, ui::Summary::None, true},
                          {QStringLiteral("EUROIVA"), QStringLiteral("Iva"), 0, ui::Summary::None, true},
                          {QStringLiteral("EURORETENCION"), QStringLiteral("Irpf"), 0, ui::Summary::None, true},
                          {QStringLiteral("EUROIMPORTE"), QStringLiteral("Total"), 0, ui::Summary::None, true}});
    Splitter1->addWidget(grLineas);

    dxBarLargeButton2->setToolTip(QStringLiteral("Modifica el texto de la remesa"));
    dxBarLargeButton7->setText(QStringLiteral("Cambiar fecha"));
    dxBarLargeButton7->setIcon(ui::ThemeIcon(QStringLiteral("x-office-calendar")));
    dxBarLargeButton8->setText(QStringLiteral("Imprimir"));
    dxBarLargeButton8->setIcon(ui::ThemeIcon(QStringLiteral("document-print")));
    dxBarLargeButton9->setText(QStringLiteral("Enviar recibos por mail"));
    dxBarLargeButton9->setIcon(ui::ThemeIcon(QStringLiteral("mail-send")));
    // The documents subsystem, built above receipts, mails them: the button follows its service.
    SigueServicios(this, [this] { dxBarLargeButton9->setEnabled(ServicioRegistrado(ServicioEnviaRecibosMail)); });
    dxBarLargeButton9->OnClick = [this] { btnEnviarMailClick(); };
    dxBarLargeButton1->OnClick = [this] { btnNuevoClick(); };
    dxBarLargeButton2->OnClick = [this] { btnModificarClick(); };
    dxBarLargeButton3->OnClick = [this] { btnBorrarClick(); };
    dxBarLargeButton7->OnClick = [this] { btnCambiarFechaClick(); };
    dxBarLargeButton8->OnClick = [this] { btnImprimirClick(); };

    menuImprimir = new QMenu(this);
    ImprimirFacturas = menuImprimir->addAction(QStringLiteral("Imprimir las facturas"));
    ui::Enlaza(ImprimirFacturas, &QAction::triggered, this, [this] {
        if (remesaActual())
            ImprimeRecibosRemesa(remesaActual());
    });
    const auto padron = [this](const QString &titulo, TPadronRemesa cuales) {
        QMenu *sub = menuImprimir->addMenu(titulo);
        const std::pair<const char *, TOrdenPadron> ordenes[] = {{"Ordenado por propiedad", TOrdenPadron::PorInmueble},
                                                                 {"Ordenado por inquilino", TOrdenPadron::PorInquilino}};
        for (const auto &[texto, orden] : ordenes)
            ui::Enlaza(sub->addAction(QString::fromUtf8(texto)), &QAction::triggered, this, [this, cuales, orden = orden] {
                if (remesaActual())
                    ImprimePadronRemesa(remesaActual(), cuales, orden);
            });
    };
    padron(QStringLiteral("Imprimir informe de toda la remesa"), TPadronRemesa::Todos);
    padron(QStringLiteral("Imprimir informe de los domiciliados"), TPadronRemesa::Domiciliados);
    padron(QStringLiteral("Imprimir informe de los no domiciliados"), TPadronRemesa::NoDomiciliados);
    QMenu *exporta = menuImprimir->addMenu(QStringLiteral("Exportar remesa a Excel"));
    const std::pair<const char *, TExportacionRemesa> formatos[] = {
        {"Formato Extendido", TExportacionRemesa::Extendida},
        {"Formato Resumido", TExportacionRemesa::Resumida},
        {"Exportar a formato contable", TExportacionRemesa::Contable}};
    for (const auto &[texto, formato] : formatos)
        ui::Enlaza(exporta->addAction(QString::fromUtf8(texto)), &QAction::triggered, this, [this, formato = formato] {
            if (remesaActual())
                ExportaRemesa(remesaActual(), formato);
        });

    frmProceso = new TfrmProceso(this);
    frmProceso->setWindowModality(Qt::ApplicationModal);
}

void TfrmRemesa::Abre()
{
    qryDatos->Open();
    qryDatos2->Open();
    qryAtrivar_r->Open();
}

int TfrmRemesa::remesaActual() const
{
    if (!qryDatos->HasCurrentRow())
        return 0;
    return qryDatos->FieldByName(QStringLiteral("CODREMESAS")).AsInteger();
}

void TfrmRemesa::reabre()
{
    RefrescarConservandoPosicion(*qryDatos);
}

void TfrmRemesa::btnNuevoClick()
{
    TNuevaRemesa remesa;
    {
        db::Dataset codigo(dm->datos, dm->transacion);
        codigo.SetSQL(QStringLiteral("SELECT CODIGO FROM ALQ_CODREMESAS"));
        codigo.Open();
        remesa.codremesas = codigo.Fields(0).AsInteger();
    }
    remesa.emision = remesa.cargo = QDate::currentDate();
    TCriteriosRemesa criterios;
    if (!AltaRemesa(remesa, criterios))
        return;
    GrabaRecibos(remesa, criterios);
}

bool TfrmRemesa::GrabaRecibos(const TNuevaRemesa &remesa, const TCriteriosRemesa &criterios)
{
    frmProceso->Label1->setText(QStringLiteral("Espere un momento"));
    frmProceso->show();
    QCoreApplication::processEvents();
    bool hecho = true;
    int recibos = 0;
    try {
        recibos = GeneraRemesa(dm->datos, dm->transacion, remesa, criterios, [this](int hechos, int total) {
            frmProceso->Label1->setText(TextoProgreso(hechos, total));
            QCoreApplication::processEvents();
        });
    } catch (const db::Misuse &) {
        frmProceso->hide();
        throw;
    } catch (const db::Error &error) {
        hecho = false;
        frmProceso->hide();
        MostrarMensaje(MensajeErrorRemesa(error), kError, kBotonOk);
    }
    frmProceso->Label1->clear();
    frmProceso->hide();
    if (hecho && recibos == 0)
        MostrarMensaje(QStringLiteral("No existen recibos para generar con estos criterios"), kInformacion, kBotonOk);
    // The new batch has the highest code: it is the first row.
    qryDatos->Reopen();
    return hecho;
}

void TfrmRemesa::btnModificarClick()
{
    if (!remesaActual())
        return;
    if (ModificaTextoRemesa(remesaActual(), qryDatos->FieldByName(QStringLiteral("TEXTOREMESA")).AsString().trimmed()))
        reabre();
}

void TfrmRemesa::btnCambiarFechaClick()
{
    if (!remesaActual())
        return;
    if (ModificaFechasRemesa(remesaActual(), true, qryDatos->FieldByName(QStringLiteral("FECHAEMISION")).AsDateTime().date(),
                             qryDatos->FieldByName(QStringLiteral("FECHACARGO")).AsDateTime().date()))
        reabre();
}

void TfrmRemesa::btnImprimirClick()
{
    if (remesaActual())
        menuImprimir->popup(QCursor::pos());
}

void TfrmRemesa::btnEnviarMailClick()
{
    const auto envia = Servicio(ServicioEnviaRecibosMail);
    if (const int codigo = remesaActual(); envia && codigo)
        envia(codigo);
}

void TfrmRemesa::btnBorrarClick()
{
    const int codigo = remesaActual();
    if (!codigo)
        return;
    const QString motivo = MotivoNoBorrarRemesa(codigo);
    if (!motivo.isEmpty()) {
        MostrarMensaje(motivo, kError, kBotonOk);
        return;
    }
    if (MostrarMensaje(QStringLiteral("¿Está seguro que desea eliminar esta remesa y todos los \n"
                                      "recibos/facturas que están incluidas en ella?"),
                       kConfirmacion, kBotonesSiNo) != kSi)
        return;
    TwndMantenimientoSQL::btnBorrarClick();
    dm->transacion.CommitRetaining();
}

void TfrmRemesa::btnBorrarReciboClick()
{
    if (!qryDatos2->HasCurrentRow())
        return;
    const int recibo = qryDatos2->FieldByName(QStringLiteral("CODRECAUDACION")).AsInteger();
    const QString motivo = MotivoNoBorrarRecibo(recibo);
    if (!motivo.isEmpty()) {
        MostrarMensaje(motivo, kError, kBotonOk);
        return;
    }
    if (MostrarMensaje(QStringLiteral("¿Está seguro de eliminar el registro actual?"), kAtencion, kBotonesSiNo) != kSi)
        return;
    BorraReciboDeRemesa(recibo, remesaActual());
    reabre();
}
