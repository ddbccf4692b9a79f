/*
 * Runs two modal lists about one receipt: its concept lines and its payment movements. Each entry
 * function builds its dialog on the stack, has Abre load the rows under ui::Guarded, and calls
 * exec() only if that succeeded. The constructors create the dataset and the grid without running
 * a query, so Abre has to come before the dialog is shown. Movements are only read; in the lines
 * the one thing that can change is LIQUIDABLE, written through CambiaLiquidable and then read back
 * into the grid.
 */
#include "receipts/caja/uDetalleRecibo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/base/moduloDatos.h"
#include "core/comun/formularios.h"
#include "core/ventanas/rejilla.h"
#include "db/dataset.h"
#include "receipts/caja/cobros.h"
#include "ui/connect.h"
#include "ui/dbgrid.h"
#include "ui/errors.h"

void DetalleRecibo(int codrecaudacion)
{
    // The dialog lives for this call only, and its dataset, grid and button go with it as its Qt
    // children.
    TfrmDetalleRecibo dialogo;
    // A failed load ends here, so that it does not show up as a receipt without lines.
    if (!ui::Guarded([&] { dialogo.Abre(codrecaudacion); }))
        return;
    dialogo.exec();
}

void VerMovimientosRecibo(int codrecaudacion)
{
    TfrmMovimientosRecibo dialogo;
    if (!ui::Guarded([&] { dialogo.Abre(codrecaudacion); }))
        return;
    dialogo.exec();
}

QString SqlLineasRecibo()
{
    // CODTRIVAR_R gets no grid column: it is fetched because CambiaLiquidableActual needs it to
    // name the line to change.
    return QStringLiteral("SELECT CODTRIVAR_R, DESCONCEPTO, EUROBASE, EUROIVA, EURORETENCION, EUROIMPORTE, LIQUIDABLE "
                          "FROM ALQ_ATRIVAR_R WHERE CODRECAUDACION = :COD ORDER BY DESCONCEPTO");
}

QString SqlMovimientosRecibo()
{
    // Sorted by the movement's code, highest first, and not by FECHAMVTO; the code itself is
    // fetched but not shown.
    return QStringLiteral("SELECT CODCOBROBASE_MVTO, TIPOMVTO, FECHAMVTO, EUROIMPORTE FROM ALQ_COBRO_BASE_MVTO "
                          "WHERE CODRECAUDACION = :COD ORDER BY CODCOBROBASE_MVTO DESC");
}

TfrmDetalleRecibo::TfrmDetalleRecibo(QWidget *parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmDetalleRecibo"));
    setWindowTitle(QStringLiteral("Detalle de los Recibos / Facturas"));
    qryLineas = new db::Dataset(dm->datos, dm->transacion, this);
    grLineas = new ui::DBGrid(this);
    // Every cell read only: the flag is turned over by CambiaLiquidableActual, which writes it at once.
    new TEditoresRejilla(grLineas, {{"DESCONCEPTO", "Concepto", Editor::Texto, SoloLectura},
                                    {"EUROBASE", "Base", Editor::Importe, SoloLectura},
                                    {"EUROIVA", "Iva", Editor::Importe, SoloLectura},
                                    {"EURORETENCION", "Irpf", Editor::Importe, SoloLectura},
                                    {"EUROIMPORTE", "Importe", Editor::Importe, SoloLectura},
                                    {"LIQUIDABLE", "Liquidable", Editor::Casilla, SoloLectura}});
    btnCerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    auto *barra = new QHBoxLayout;
    barra->addWidget(btnCerrar);
    barra->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(barra);
    layout->addWidget(new QLabel(QStringLiteral("Detalle de los conceptos del Recibo / Factura"), this));
    layout->addWidget(grLineas, 1);
    connect(btnCerrar, &QPushButton::clicked, this, &QWidget::close);
    ui::Enlaza(grLineas, &ui::DBGrid::doubleClicked, this, [this] { CambiaLiquidableActual(); });
    // Space counts only while the grid's view has the focus, so it can still press Cerrar when
    // that button has it. Setting `key`, a reference, to 0 uses the stroke up before the change is
    // tried.
    OnKeyDown = [this](int &key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Space && grLineas->View()->hasFocus()) {
            key = 0;
            ui::Guarded([this] { CambiaLiquidableActual(); });
        }
    };
}

TfrmDetalleRecibo::~TfrmDetalleRecibo() = default;

void TfrmDetalleRecibo::Abre(int codrecaudacion)
{
    // The SQL goes in first because it brings the COD parameter, which must hold its value before
    // Open().
    qryLineas->SetSQL(SqlLineasRecibo());
    qryLineas->ParamByName(QStringLiteral("COD")) = codrecaudacion;
    qryLineas->Open();
    grLineas->SetDataset(qryLineas);
}

void TfrmDetalleRecibo::CambiaLiquidableActual()
{
    if (qryLineas->IsEmpty())
        return;
    // Only S counts as set, once the blanks around it are trimmed. A line with "S " goes to false;
    // one with "N" or an empty text goes to true.
    const bool liquidable = qryLineas->FieldByName(QStringLiteral("LIQUIDABLE")).AsString().trimmed() == u"S";
    CambiaLiquidable(qryLineas->FieldByName(QStringLiteral("CODTRIVAR_R")).AsInteger(), !liquidable);
    // CambiaLiquidable gets only the line's code and the new value, not the dataset, so the rows
    // are read again for the grid to show the change.
    RefrescarConservandoPosicion(*qryLineas);
}

TfrmMovimientosRecibo::TfrmMovimientosRecibo(QWidget *parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmMovimientosRecibo"));
    setWindowTitle(QStringLiteral("Histórico de movimientos del Recibo"));
    qryMovimientos = new db::Dataset(dm->datos, dm->transacion, this);
    grMovimientos = new ui::DBGrid(this);
    grMovimientos->SetColumns({{QStringLiteral("TIPOMVTO"), QStringLiteral("Tipo Movimiento")},
                               {QStringLiteral("FECHAMVTO"), QStringLiteral("Fecha Movimiento")},
                               {QStringLiteral("EUROIMPORTE"), QStringLiteral("Importe"), 0, ui::Summary::None, true}});
    btnSalir = new QPushButton(QStringLiteral("&Salir"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grMovimientos, 1);
    layout->addWidget(btnSalir, 0, Qt::AlignRight);
    connect(btnSalir, &QPushButton::clicked, this, &QWidget::close);
}

TfrmMovimientosRecibo::~TfrmMovimientosRecibo() = default;

void TfrmMovimientosRecibo::Abre(int codrecaudacion)
{
    qryMovimientos->SetSQL(SqlMovimientosRecibo());
    qryMovimientos->ParamByName(QStringLiteral("COD")) = codrecaudacion;
    qryMovimientos->Open();
    grMovimientos->SetDataset(qryMovimientos);
}
