#include "receipts/transferencias/uRemesaCSB34.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/base/moduloDatos.h"
#include "core/comun/ficheros.h"
#include "core/comun/formularios.h"
#include "core/comun/umensajes.h"
#include "core/informes/hojaRejilla.h"
#include "core/ventanas/ficha.h"
#include "receipts/transferencias/transferencias.h"
#include "receipts/transferencias/uAltaRemesaCSB34.h"
#include "ui/errors.h"

void AbreTransferencias()
{
    TfrmRemesaCSB34 ventana;
    if (!ui::Guarded([&] { ventana.Abre(); }))
        return;
    ventana.exec();
}

TfrmRemesaCSB34::TfrmRemesaCSB34(QWidget *parent) : TwndMantenimiento2SQL(parent)
{
    setObjectName(QStringLiteral("frmRemesaCSB34"));
    setWindowTitle(QStringLiteral("Generar fichero de transferencias"));
    resize(1000, 700);

    qryDatos->SetSQL(QStringLiteral("SELECT * FROM REMESACSB34 ORDER BY CODREMESA DESC"));
    // The batch's lines go with it (the table's cascade).
    IBUpdateSQL1.SetDeleteSQL(QStringLiteral("DELETE FROM REMESACSB34 WHERE CODREMESA = :OLD_CODREMESA"));
    grTabla->SetColumns({{QStringLiteral("FECHAINICIO"), QStringLiteral("Fecha Inicio")},
                         {QStringLiteral("FECHAFIN"), QStringLiteral("Fecha Fin")},
                         {QStringLiteral("TEXTO"), QStringLiteral("Texto de la remesa")},
                         {QStringLiteral("IBAN"), QStringLiteral("Iban")},
                         {QStringLiteral("BANCO"), QStringLiteral("Banco")},
                         {QStringLiteral("SUCURSAL"), QStringLiteral("Sucursal")},
                         {QStringLiteral("DC"), QStringLiteral("Dc")},
                         {QStringLiteral("CUENTA"), QStringLiteral("Cuenta")},
                         {QStringLiteral("FECHAEMISION"), QStringLiteral("Fecha Emision")},
                         {QStringLiteral("FECHACARGO"), QStringLiteral("Fecha Envio")}});
    Campos[0] = {QStringLiteral("TEXTO"), QStringLiteral("Texto de la remesa")};

    qryDatos2->SetSQL(QStringLiteral("SELECT * FROM CSB34 WHERE CODREMESA = :CODREMESA ORDER BY ORDEN, CODPROPIETARIO"));
    grTabla2->SetColumns({{QStringLiteral("CODPROPIETARIO"), QStringLiteral("Codigo")},
                          {QStringLiteral("APEYNOM"), QStringLiteral("Propietario")},
                          {QStringLiteral("BANCO"), QStringLiteral("Banco")},
                          {QStringLiteral("SUCURSAL"), QStringLiteral("Sucursal")},
                          {QStringLiteral("DC"), QStringLiteral("Dc")},
                          {QStringLiteral("CUENTA"), QStringLiteral("Cuenta")},
                          {QStringLiteral("IMPORTE"), QStringLiteral("Importe"), 0, ui::Summary::Sum, true}});
    grTabla2->SetFooterVisible(true);
    lblLineas = new QLabel(QStringLiteral("  Relación de registros incluidos en la remesa"), Panel2);
    lblLineas->setObjectName(QStringLiteral("lblLineas"));
    static_cast<QVBoxLayout *>(Panel2->layout())->insertWidget(0, lblLineas);
    btnAlta2->hide();
    btnModi2->hide();
    btnBorrar2->setText(QStringLiteral("Elimina el registro seleccionado"));
    disconnect(btnBorrar2, &QToolButton::clicked, this, nullptr);
    ui::Enlaza(btnBorrar2, [this] { btnEliminaLineaClick(); });

    // Not offered here; kept disabled too, so that their keys (F3 for Modificar) do nothing.
    for (ui::BarItem *sobra : {dxBarLargeButton2, dxBarLargeButton7, dxBarLargeButton8}) {
        sobra->SetVisibility(ui::BarItem::Visibility::Never);
        sobra->KeepDisabled();
    }
    dxBarLargeButton1->OnClick = [this] { btnNuevoClick(); };
    dxBarLargeButton9->OnClick = [this] { btnImprimirClick(); };
}

void TfrmRemesaCSB34::Abre()
{
    qryDatos->Open();
    qryDatos2->Open();
}

int TfrmRemesaCSB34::remesaActual() const
{
    if (!qryDatos->HasCurrentRow())
        return 0;
    return qryDatos->FieldByName(QStringLiteral("CODREMESA")).AsInteger();
}

void TfrmRemesaCSB34::btnNuevoClick()
{
    AltaRemesaTransferencias();
    // The new batch has the highest code: it is the first row.
    qryDatos->Reopen();
}

void TfrmRemesaCSB34::btnEliminaLineaClick()
{
    if (!qryDatos2->HasCurrentRow())
        return;
    if (MostrarMensaje(QStringLiteral("¿Está seguro de eliminar el registro seleccionado?"), kConfirmacion, kBotonesSiNo) != kSi)
        return;
    BorraLineaTransferencia(remesaActual(), qryDatos2->FieldByName(QStringLiteral("CODPROPIETARIO")).AsInteger());
    RefrescarConservandoPosicion(*qryDatos2);
}

QString TfrmRemesaCSB34::btnImprimirClick()
{
    if (!remesaActual())
        return {};
    const QString fichero = FicheroTemporal(QStringLiteral("xlsx"));
    if (fichero.isEmpty())
        return {};
    if (!ExportaRejilla(*grTabla2->View(), fichero))
        return {};
    AbreHoja(fichero);
    return fichero;
}
